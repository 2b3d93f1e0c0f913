// The file layer as both platforms have it, over each one's system calls
// (file_system_core.h).
#include "platform/file_system.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/error_numbers.h"
#include "platform/file_system_core.h"

namespace kstn::platform {

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (owned_ && isOpen()) (void)closeHandle(handle_);
    handle_ = other.handle_;
    owned_ = other.owned_;
    other.handle_ = kNoHandle;
  }
  return *this;
}

File::~File() {
  if (owned_ && isOpen()) (void)closeHandle(handle_);
}

#ifdef KSTN_TEST_HOOKS
namespace {

// The plan of fault_injection.h, and the calls of each operation counted
// since it was made.
constexpr std::size_t kOperations = static_cast<std::size_t>(FileOperation::link) + 1;
std::vector<PlannedFault> plan;
std::array<uint32_t, kOperations> callsMade{};

}  // namespace

void planFaults(std::initializer_list<PlannedFault> faults) {
  plan.assign(faults.begin(), faults.end());
  callsMade.fill(0);
}

void clearFaults() { planFaults({}); }

uint32_t callsCounted(FileOperation operation) {
  return callsMade[static_cast<std::size_t>(operation)];
}

std::optional<Failure> plannedFailure(FileOperation operation, std::size_t* size) {
  if (plan.empty()) return std::nullopt;  // no plan, nothing counted
  const uint32_t call = ++callsMade[static_cast<std::size_t>(operation)];
  for (const PlannedFault& fault : plan) {
    if (fault.operation != operation) continue;
    if (call != fault.call && !(fault.onward && call > fault.call)) continue;
    if (fault.before != nullptr) {
      fault.before();
      continue;
    }
    if (fault.system != 0) return systemFailure(fault.system);
    if (size != nullptr) *size = std::min(*size, fault.shortTo);
  }
  return std::nullopt;
}
#endif  // KSTN_TEST_HOOKS

Result<File> openForReading(std::string_view path) {
  if (const auto failure = plannedFailure(FileOperation::open)) return *failure;
  return systemOpen(path, OpenMode::reading);
}

Result<File> openAside(std::string_view path) {
  if (const auto failure = plannedFailure(FileOperation::open)) return *failure;
  return systemOpen(path, OpenMode::readingAside);
}

Result<File> openForReadWrite(std::string_view path) {
  if (const auto failure = plannedFailure(FileOperation::open)) return *failure;
  return systemOpen(path, OpenMode::readWrite);
}

Result<File> openToEmpty(std::string_view path) {
  if (const auto failure = plannedFailure(FileOperation::open)) return *failure;
  return systemOpen(path, OpenMode::writeKeeping);
}

Result<File> openToIdentify(std::string_view path) {
  if (const auto failure = plannedFailure(FileOperation::open)) return *failure;
  return systemOpen(path, OpenMode::identify);
}

Result<File> openEntry(std::string_view path) {
  if (const auto failure = plannedFailure(FileOperation::open)) return *failure;
  return systemOpen(path, OpenMode::entry);
}

Failure emptyFile(const File& file) {
  if (!file.isOpen()) return badFile();
  if (kindOf(file) != FileKind::regular) return Failure{};
  if (const auto failure = plannedFailure(FileOperation::truncate)) return *failure;
  return systemTruncate(file);
}

Result<std::size_t> readSome(const File& file, uint8_t* buffer, std::size_t size) {
  if (!file.isOpen()) return badFile();
  if (const auto failure = plannedFailure(FileOperation::read, &size)) return *failure;
  return systemRead(file, buffer, size);
}

Result<uint64_t> sizeOf(const File& file) {
  if (!file.isOpen()) return badFile();
  if (const auto failure = plannedFailure(FileOperation::size)) return *failure;
  return systemSize(file);
}

Failure rewind(const File& file) {
  if (!file.isOpen()) return badFile();
  if (const auto failure = plannedFailure(FileOperation::rewind)) return *failure;
  return systemRewind(file);
}

Failure close(File& file) {
  if (!file.isOpen() || !FileAccess::owned(file)) return Failure{};
  // The descriptor is gone whatever the system says, so it is forgotten
  // first; a planned failure closes it all the same.
  const File::Handle handle = FileAccess::release(file);
  if (const auto failure = plannedFailure(FileOperation::close)) {
    (void)closeHandle(handle);
    return *failure;
  }
  return closeHandle(handle);
}

namespace {

// Which standard streams were closed, or missing, when the run started.
bool closedAtStart[3] = {false, false, false};

// True once standard output has been found to be a file the run reads.
bool standardOutputOff = false;

File standardStream(int stream) {
  return FileAccess::borrow(closedAtStart[stream] ? FileAccess::kNoHandle : standardHandle(stream));
}

}  // namespace

void holdClosedStandardStreams() {
  // All three are looked at before any is filled: a POSIX placeholder may
  // take two numbers at once.
  for (int stream = 0; stream <= 2; ++stream) closedAtStart[stream] = missingAtStart(stream);
  for (int stream = 0; stream <= 2; ++stream) {
    if (closedAtStart[stream]) holdSlot(stream);
  }
}

File File::standardInput() { return standardStream(0); }

File File::standardOutput() { return standardStream(1); }

File File::standardError() { return standardStream(2); }

void keepStandardOutputOff(const File& file) {
  if (isSameFile(File::standardOutput(), file, SameFileRule::anyFile)) standardOutputOff = true;
}

bool reachesClosedStandardStream(std::string_view path) {
  const int stream = standardStreamNamed(std::string(path));
  return stream >= 0 && closedAtStart[stream];
}

// A standard output closed when the run started comes back as a file that
// is not open.
bool standardOutputUsable() { return File::standardOutput().isOpen() && !standardOutputOff; }

Failure writeAll(const File& file, const uint8_t* bytes, std::size_t size) {
  if (!file.isOpen()) return badFile();
  // A short write is taken up again: on a disk file the next try reports
  // the full disk (or the file-size limit), on a pipe it simply goes on.
  while (size > 0) {
    std::size_t offer = size;
    if (const auto failure = plannedFailure(FileOperation::write, &offer)) return *failure;
    const Result<std::size_t> put = systemWrite(file, bytes, offer);
    if (!put.ok()) return put.failure();
    if (put.value() == 0) return diskFull();
    bytes += put.value();
    size -= put.value();
  }
  return Failure{};
}

Failure readAll(const File& file, std::string& out, std::size_t most) {
  if (!file.isOpen()) return badFile();
  // A pipe or a device gets no reservation: its size says nothing.
  if (kindOf(file) == FileKind::regular) {
    const Result<uint64_t> known = sizeOf(file);
    if (known.ok() && known.value() > 0) {
      const uint64_t room = std::min<uint64_t>(known.value(), most - std::min(most, out.size()));
      out.reserve(out.size() + static_cast<std::size_t>(room));
    }
  }
  uint8_t buffer[65536];
  while (out.size() < most) {
    const Result<std::size_t> got =
        readSome(file, buffer, std::min(sizeof buffer, most - out.size()));
    if (!got.ok()) return got.failure();
    if (got.value() == 0) break;
    out.append(reinterpret_cast<const char*>(buffer), got.value());
  }
  return Failure{};
}

void writeStandardOutput(std::string_view text) {
  // Standard output closed by the caller: the message is lost, as it would
  // have been on the closed stream; its placeholder is not written. Nor is a
  // standard output that is kstn.cfg or the user file.
  if (standardOutputUsable()) (void)writeAll(File::standardOutput(), text);
}

bool sameFile(const FileIdentity& first, const FileIdentity& second, SameFileRule rule) {
  using Kind = FileIdentity::Kind;
  if (first.kind == Kind::none || second.kind == Kind::none) return false;
  if (rule == SameFileRule::diskFilesOnly && (first.pipe || second.pipe)) return false;
  if (first.kind == Kind::unknown || second.kind == Kind::unknown) return true;
  const bool volumesTold = first.volume != 0 && second.volume != 0;
  if (volumesTold && first.volume != second.volume) return false;
  if (first.fileHigh == second.fileHigh && first.fileLow == second.fileLow) return true;
  // One file under two numbers, one a spelling (exFAT through FUSE).
  if (!volumesTold || !spelledAlike(first.spelling, second.spelling)) return false;
  const bool alike = first.size == second.size && first.modified == second.modified &&
                     first.changed == second.changed;
  return alike || foldsLetterCase(first.spelling, second.spelling);
}

bool spelledAlike(std::string_view first, std::string_view second) {
  if (first.empty() || first.size() != second.size() || first == second) return false;
  const auto folded = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (folded(first[i]) != folded(second[i])) return false;
  }
  return true;
}

bool namesSameFile(std::string_view path, const File& file, SameFileRule rule) {
  const FileIdentity open = identify(file);
  if (open.kind == FileIdentity::Kind::none) return false;
  return sameFile(open, identifyPath(path), rule);
}

StandardStream standardStreamAt(const std::string& path) {
  // A pipe counts: an OUT that is the pipe standard output is on is written
  // through it.
  const FileIdentity named = identifyPath(path);
  if (sameFile(identify(File::standardOutput()), named, SameFileRule::anyFile)) {
    return StandardStream::output;
  }
  if (sameFile(identify(File::standardError()), named, SameFileRule::anyFile)) {
    return StandardStream::error;
  }
  return StandardStream::none;
}

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char otherCase(char c) { return static_cast<char>(c ^ 0x20); }

// The first part of `path` (between separators, or to its end) at or
// after `from`: where it starts and how long it is.
std::pair<std::size_t, std::size_t> partAt(const std::string& path, std::size_t from) {
  const std::size_t before = path.rfind('/', from);
  const std::size_t start = before == std::string::npos ? 0 : before + 1;
  const std::size_t end = path.find('/', from);
  return {start, (end == std::string::npos ? path.size() : end) - start};
}

}  // namespace

bool foldsLetterCase(const std::string& first, const std::string& second) {
  std::size_t differs = 0;
  while (differs < first.size() && first[differs] == second[differs]) ++differs;
  if (differs == first.size()) return false;
  const auto [start, length] = partAt(first, differs);
  // Every letter of the part in the other case, else one letter: the first
  // spelling of these that is neither of the two.
  std::string variant = first;
  for (std::size_t i = start; i < start + length; ++i) {
    if (isLetter(variant[i])) variant[i] = otherCase(variant[i]);
  }
  for (std::size_t letter = start; variant == first || variant == second; ++letter) {
    while (letter < start + length && !isLetter(first[letter])) ++letter;
    if (letter == start + length) return false;  // a part of one letter: no third spelling
    variant = first;
    variant[letter] = otherCase(variant[letter]);
  }
  return entryExists(variant);
}

bool isSameFile(const File& first, const File& second, SameFileRule rule) {
  return sameFile(identify(first), identify(second), rule);
}

std::string folderOf(const std::string& path, std::string_view separators) {
  const std::size_t last = path.find_last_of(separators);
  if (last == std::string::npos) return ".";
  return last == 0 ? path.substr(0, 1) : path.substr(0, last);
}

uint16_t missingNameError(const std::string& path, std::string_view separators) {
  if (path.find_last_of(separators) == std::string::npos) return base::kFileNotFound;
  return isDirectory(folderOf(path, separators)) ? base::kFileNotFound : base::kPathNotFound;
}

PathEntry inspectPath(std::string_view path) {
  const std::string name(path);
  PathEntry entry = inspectEntry(name);
  switch (entry.kind) {
    case PathEntry::Kind::directory:
      entry.writeError = base::kAccessDenied;  // a folder is no file to write
      return entry;
    case PathEntry::Kind::missing:
      break;
    case PathEntry::Kind::regular:
    case PathEntry::Kind::fifo:
    case PathEntry::Kind::characterDevice:
    case PathEntry::Kind::other:
      return entry;
  }
  // A name the system says is missing from a folder that exists (2) would
  // be created there: the folder decides. 3 (a folder on the way missing)
  // and 5 (one that may not be searched) stand as they are.
  if (entry.writeError != base::kFileNotFound) return entry;
  const PathEntry folder = inspectEntry(folderOf(name, pathSeparators()));
  entry.writeError =
      folder.kind == PathEntry::Kind::directory ? folder.writeError : base::kPathNotFound;
  return entry;
}

bool pathsNameSameFile(std::string_view first, std::string_view second, SameFileRule rule) {
  const std::string one(first);
  const std::string other(second);
  if (inspectEntry(one).kind != PathEntry::Kind::missing ||
      inspectEntry(other).kind != PathEntry::Kind::missing) {
    return sameFile(identifyPath(one), identifyPath(other), rule);
  }
  const std::string_view separators = pathSeparators();
  const auto lastPart = [separators](const std::string& path) {
    const std::size_t last = path.find_last_of(separators);
    return last == std::string::npos ? path : path.substr(last + 1);
  };
  return sameEntryName(lastPart(one), lastPart(other)) &&
         sameFile(identifyPath(folderOf(one, separators)),
                  identifyPath(folderOf(other, separators)), SameFileRule::anyFile);
}

}  // namespace kstn::platform
