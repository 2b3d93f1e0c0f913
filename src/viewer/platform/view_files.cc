// kstnview's files as both platforms have them, on the one File of the
// file layer: its input, its standard streams, and the replacement of an
// output file with its temporary's name, its retries and its clean-up,
// over each platform's calls (view_files_core.h).
#include "viewer/platform/view_files.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

#include "base/error_numbers.h"
#include "platform/file_system_core.h"
#include "platform/process.h"
#include "viewer/platform/view_files_core.h"

namespace kstn::platform {

namespace {

// The twins' calls, each after the plan of fault_injection.h: the one place
// kstnview's own file calls ask it.

template <typename Call>
auto asPlanned(FileOperation operation, const Call& call) -> decltype(call()) {
  if (const auto failure = plannedFailure(operation)) return *failure;
  return call();
}

OpenedToView openToView(const std::string& path) {
  if (const auto failure = plannedFailure(FileOperation::open)) {
    OpenedToView opened;
    opened.error = *failure;
    return opened;
  }
  return systemOpenToView(path);
}

Result<File> openDevice(const std::string& path) {
  return asPlanned(FileOperation::open, [&] { return systemOpenDevice(path); });
}

// A file with no name yet: made, a failure, or `unavailable` where unnamed
// files cannot be had here (the named way is taken then).
struct Unnamed {
  File file;
  Failure failure;
  bool unavailable = false;
};

Unnamed createUnnamed(const std::string& directory) {
  Unnamed unnamed;
  if (!makesUnnamedFiles()) {
    unnamed.unavailable = true;
    return unnamed;
  }
  Result<File> made =
      asPlanned(FileOperation::open, [&] { return systemCreateUnnamed(directory); });
  if (made.ok()) {
    unnamed.file = std::move(made.value());
  } else {
    unnamed.failure = made.failure();
    unnamed.unavailable = unnamedRefused(made.failure());
  }
  return unnamed;
}

Naming nameUnnamed(const File& file, const std::string& name) {
  if (const auto failure = plannedFailure(FileOperation::link)) return {*failure};
  return systemNameUnnamed(file, name);
}

Result<File> createExclusive(const std::string& name) {
  return asPlanned(FileOperation::open, [&] { return systemCreateExclusive(name); });
}

Failure prepareTemporary(const File& file, const OutputTarget& target) {
  return asPlanned(FileOperation::chmod, [&] { return systemPrepareTemporary(file, target); });
}

Failure syncFile(const File& file) {
  return asPlanned(FileOperation::sync, [&] { return systemSyncFile(file); });
}

Failure renameOver(const std::string& temporary, const std::string& target) {
  return asPlanned(FileOperation::rename, [&] { return systemRenameOver(temporary, target); });
}

Failure exchangeNames(const std::string& temporary, const std::string& target) {
  if (!exchangesNames()) return systemExchangeNames(temporary, target);
  return asPlanned(FileOperation::rename, [&] { return systemExchangeNames(temporary, target); });
}

Failure renameIfFree(const std::string& temporary, const std::string& target) {
  return asPlanned(FileOperation::rename, [&] { return systemRenameIfFree(temporary, target); });
}

// What the replacement makes of what is at OUT. A loop of links or a path
// that cannot be is refused before anything is made, and so is a link
// whose file has no name to be found: replacing the link itself instead
// would change what the user made. A file the user may not write is not
// replaced behind its back: the rename would need only the folder's
// permission.
OutputTarget examineOutput(const std::string& path) {
  const OutputFacts facts = describeOutput(path);
  OutputTarget out;
  out.target = facts.target;
  using Kind = OutputFacts::Kind;
  if (facts.kind == Kind::unlookable) {
    out.error = ViewError{facts.failure};
  } else if (facts.kind == Kind::device) {
    out.kind = OutputTarget::Kind::device;
  } else if (facts.target.empty()) {
    out.error = ViewError{facts.failure, ViewErrorKind::linkWithoutName};
  } else if (facts.kind == Kind::directory) {
    out.kind = OutputTarget::Kind::directory;
    out.error = ViewError{facts.failure};
  } else if (!facts.writable) {
    out.error = ViewError{facts.failure};
  } else {
    out.kind = OutputTarget::Kind::file;
    out.existed = facts.kind == Kind::file;
    out.permissions = facts.permissions;
    out.owner = facts.owner;
    out.group = facts.group;
  }
  return out;
}

}  // namespace

ViewInput openInput(const std::string& path) {
  ViewInput input;
  if (reachesClosedStandardStream(path)) {
    input.error = badFile();
    return input;
  }
  OpenedToView opened = openToView(path);
  input.file = std::move(opened.file);
  input.modified = opened.modified;
  input.error = std::move(opened.error);
  return input;
}

ViewInput standardInput() {
  ViewInput input;
  input.modified = today();
  input.file = File::standardInput();
  return input;
}

Failure readInput(const ViewInput& input, std::string& bytes, std::size_t most) {
  // A stream closed by the caller fails as a closed descriptor does, rather
  // than read its placeholder.
  return readAll(input.file, bytes, most);
}

std::string folderShown(const std::string& path, std::string_view separators) {
  const std::size_t last = path.find_last_of(separators);
  if (last == std::string::npos) return ".";
  // The root keeps its separator; a drive's "C:" is a folder of its own.
  const bool drives = separators.find(':') != std::string_view::npos;
  const bool root = last == 0 || (drives && last == 2 && path[1] == ':');
  if (root || path[last] == ':') return path.substr(0, last + 1);
  return path.substr(0, last);
}

Failure writeAllToStandardOutput(std::string_view bytes) {
  // A stream closed at the start is held by a placeholder: writing that
  // would report success for bytes that went nowhere.
  return writeShown(File::standardOutput(), bytes);
}

void writeStandardError(std::string_view bytes) { (void)writeShown(File::standardError(), bytes); }

namespace {

// What came of writing OUT through a standard stream: `through` when
// `path` is the file that standard output or standard error is on
// (/dev/stdout, a >>log.txt by its own name), and the bytes were written
// through that stream, at its position, or, for a stream closed at the
// start, nothing was written and `failure` is the closed stream's.
struct ThroughStream {
  bool through = false;
  Failure failure;
};

ThroughStream writeThroughStandardStream(const std::string& path, std::string_view bytes) {
  // A stream closed at the start is held by a placeholder (the null
  // device): /dev/stdout would write the output there and report success.
  if (reachesClosedStandardStream(path)) return {true, badFile()};
  switch (standardStreamAt(path)) {
    case StandardStream::output:
      return {true, writeShown(File::standardOutput(), bytes)};
    case StandardStream::error:
      return {true, writeShown(File::standardError(), bytes)};
    case StandardStream::none:
      break;
  }
  return {};
}

// A temporary's name beside the file it replaces: ".", as much of the
// file's name as fits, "." and six random letters or digits, never longer
// than the file's name or 16 bytes where that is shorter, so that a name
// the file system takes (up to its 255 bytes) always has a temporary it
// takes as well ("page.html" gives ".page.htm.x3kq9z"); shorter than 16
// where the platform bounds the whole path and the folder leaves less
// room. Letters of one case: some file systems do not tell cases apart.
constexpr std::size_t kShortestTemporary = 16;
constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
// Tries at a name not taken before the replacement gives up.
constexpr int kNameTries = 100;

std::string temporaryName(const std::string& target, const std::string& name) {
  const std::size_t least = kRandomLength + 2;
  const std::size_t length =
      std::max(std::max(std::min(kShortestTemporary, temporaryRoom(target, name.size())), least),
               name.size());
  const std::size_t room = length - least;
  std::size_t kept = 0;
  while (kept < name.size()) {
    const std::size_t step = characterBytes(name, kept);
    if (kept + step > room) break;
    kept += step;
  }
  std::string temporary(1, '.');
  temporary.append(name, 0, kept);
  temporary += '.';
  uint8_t random[kRandomLength] = {};
  randomBytes(random, sizeof random);
  for (const uint8_t byte : random) temporary += kAlphabet[byte % kAlphabet.size()];
  return temporary;
}

// The temporary that the clean-up removes while it has a name: a fixed
// buffer, read by a signal handler or the console's handler thread.
char pendingName[4096];
std::atomic<bool> pendingNamed{false};

void setPending(const std::string& name) {
  const std::size_t length = std::min(name.size(), sizeof pendingName - 1);
  std::memcpy(pendingName, name.data(), length);
  pendingName[length] = '\0';
  pendingNamed.store(true);
}

// The ending signals held back for as long as it lives (POSIX).
class EndingHeld {
 public:
  EndingHeld() { holdEnding(true); }
  ~EndingHeld() { holdEnding(false); }
  EndingHeld(const EndingHeld&) = delete;
  EndingHeld& operator=(const EndingHeld&) = delete;
};

// The folder and the name of `target`.
struct Place {
  std::string folder;  // with its closing separator, or empty
  std::string name;
};

Place placeOf(const std::string& target) {
  const std::size_t last = target.find_last_of(kPathSeparators);
  if (last == std::string::npos) return {{}, target};
  return {target.substr(0, last + 1), target.substr(last + 1)};
}

// Tries names beside the target with `take` until one is not taken yet;
// `temporary` is the last name tried.
template <typename Take>
Failure takeTemporaryName(const OutputTarget& target, std::string& temporary, const Take& take) {
  const Place place = placeOf(target.target);
  Failure failure;
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    temporary = place.folder + temporaryName(target.target, place.name);
    failure = take(temporary);
    if (!nameTaken(failure)) return failure;
  }
  return failure;
}

// The bytes into the temporary, with what it keeps of the target, on their
// way to the disk.
Failure fill(const File& file, const OutputTarget& target, std::string_view bytes) {
  Failure failure = prepareTemporary(file, target);
  if (failure.error == 0) failure = writeAll(file, bytes);
  if (failure.error == 0) failure = syncFile(file);
  return failure;
}

// A failure of making, naming or renaming the temporary: the folder's when
// the folder may not be written in.
ViewError replacementFailure(const Failure& failure, const OutputTarget& target, bool renaming) {
  ViewError refused{failure};
  if (isFolderRefusal(failure, renaming))
    refused.folder = folderShown(target.target, kPathSeparators);
  return refused;
}

// The replacement refused because its target is the input.
ViewError inputRefusal() {
  return ViewError{Failure{base::kAccessDenied, 0}, ViewErrorKind::isInput};
}

bool isInputFile(const Result<File>& opened, const File& input) {
  return opened.ok() && isSameFile(opened.value(), input, SameFileRule::anyFile);
}

// After the exchange: what the target was is under the temporary's name.
// Judged as opened, the link itself where it is a link; when it is the
// input, a directory put there meanwhile (which a rename would not have
// replaced), or cannot be judged, the two change back. The temporary's name
// is then removed with what it holds: the old file, as the rename would
// have removed it, or the new one.
ViewError judgeDisplaced(const std::string& temporary, const OutputTarget& target,
                         const File& input) {
  ViewError refused;
  {
    const Result<File> displaced = openEntry(temporary);  // closed before its name goes
    if (!displaced.ok()) {
      refused = ViewError{displaced.failure()};
    } else if (isInputFile(displaced, input)) {
      refused = inputRefusal();
    } else if (isDirectory(temporary)) {
      refused = ViewError{Failure{base::kAccessDenied, 0}, ViewErrorKind::isDirectory};
    }
  }
  if (!refused.failed()) {
    removeName(temporary);
    return ViewError{};
  }
  if (exchangeNames(temporary, target.target).error != 0 &&
      renameOver(temporary, target.target).error != 0) {
    // Neither way back: the old file stays under the temporary's name
    // rather than be lost, and the new one at the target.
    return refused;
  }
  removeName(temporary);
  return refused;
}

// Where names cannot be exchanged: what the rename is about to replace is
// judged right before it, the entry itself; and the input's names are
// counted right before and after it, so that an input renamed into the
// target's place in between is found out and told.
ViewError renameChecking(const std::string& temporary, const OutputTarget& target,
                         const File& input) {
  if (isInputFile(openEntry(target.target), input)) {
    removeName(temporary);
    return inputRefusal();
  }
  const uint64_t namesBefore = nameCount(input);
  const Failure renamed = renameOver(temporary, target.target);
  if (renamed.error != 0) {
    removeName(temporary);
    // An input held open cannot be replaced (Windows): the refusal is that.
    if (isInputFile(openEntry(target.target), input)) return inputRefusal();
    return replacementFailure(renamed, target, true);
  }
  if (nameCount(input) < namesBefore) {
    return ViewError{Failure{base::kAccessDenied, 0}, ViewErrorKind::inputRenamedHere};
  }
  return ViewError{};
}

// The complete, named temporary takes the target's place, unable to
// replace the input: see replaceFile.
ViewError install(const std::string& temporary, const OutputTarget& target, const File& input) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const Failure exchanged = exchangeNames(temporary, target.target);
    if (exchanged.error == 0) {
      // The temporary's name holds the old file now: the clean-up leaves it
      // alone (the ending signals are held meanwhile).
      pendingNamed.store(false);
      return judgeDisplaced(temporary, target, input);
    }
    if (exchangeRefused(exchanged)) break;
    if (!nameMissing(exchanged)) {
      removeName(temporary);
      return replacementFailure(exchanged, target, true);
    }
    // No file at the target: the temporary takes its name, unless another
    // took it meanwhile, which is then exchanged.
    const Failure placed = renameIfFree(temporary, target.target);
    if (placed.error == 0) return ViewError{};
    if (exchangeRefused(placed)) break;
    if (!nameTaken(placed)) {
      removeName(temporary);
      return replacementFailure(placed, target, true);
    }
  }
  return renameChecking(temporary, target, input);
}

// The way with an unnamed file: it gets a name only once complete, and at
// once loses it to the rename. None when unnamed files cannot be had here.
std::optional<ViewError> replaceThroughUnnamed(const OutputTarget& target, std::string_view bytes,
                                               const File& input) {
  const Unnamed unnamed = createUnnamed(placeOf(target.target).folder);
  if (unnamed.unavailable) return std::nullopt;
  if (unnamed.failure.error != 0) return replacementFailure(unnamed.failure, target, false);
  const File& file = unnamed.file;
  const Failure filled = fill(file, target, bytes);
  if (filled.error != 0) return ViewError{filled};
  const EndingHeld held;
  std::string temporary;
  bool unavailable = false;
  const Failure naming = takeTemporaryName(target, temporary, [&](const std::string& name) {
    const Naming given = nameUnnamed(file, name);
    unavailable = given.unavailable;
    return given.failure;
  });
  if (naming.error != 0) return replacementFailure(naming, target, false);
  if (unavailable) return std::nullopt;  // the named way, then
  return install(temporary, target, input);
}

// A named temporary from the start; the clean-up removes it should the
// program be ended meanwhile.
ViewError replaceThroughNamed(const OutputTarget& target, std::string_view bytes,
                              const File& input) {
  std::string temporary;
  File file;
  {
    const EndingHeld held;
    const Failure made = takeTemporaryName(target, temporary, [&](const std::string& name) {
      Result<File> created = createExclusive(name);
      if (created.ok()) file = std::move(created.value());
      return created.failure();
    });
    if (made.error != 0) return replacementFailure(made, target, false);
    setPending(temporary);
  }
  Failure failure = fill(file, target, bytes);
  const Failure closed = close(file);
  if (failure.error == 0) failure = closed;
  if (failure.error == 0) failure = finishTemporary(temporary, target);
  const EndingHeld held;
  ViewError result{failure};
  if (failure.error != 0) {
    removeName(temporary);
  } else {
    result = install(temporary, target, input);
  }
  pendingNamed.store(false);
  return result;
}

// Writes a device or a pipe named by the user in place, unless it is the
// input (a FIFO read and written).
ViewError writeInPlace(const std::string& path, std::string_view bytes, const File& input) {
  Result<File> device = openDevice(path);
  if (!device.ok()) return ViewError{device.failure()};
  if (isInputFile(device, input)) return inputRefusal();
  Failure failure = writeShown(device.value(), bytes);
  const Failure closed = close(device.value());
  // The first failure is the one told: a close after a failed write fails
  // too, for the same cause.
  if (failure.error == 0) failure = closed;
  return ViewError{failure};
}

}  // namespace

void removePendingTemporary() {
  if (pendingNamed.load()) removeName(pendingName);
}

ViewError replaceFile(const std::string& path, std::string_view bytes, const File& input) {
  if (namesPipeOnly(path)) return writeInPlace(path, bytes, input);
  // The file standard output or error is on is written through the stream,
  // at its position: a file opened with >> keeps what it held, and whatever
  // the caller writes after kstnview follows the output.
  if (const ThroughStream written = writeThroughStandardStream(path, bytes); written.through) {
    return ViewError{written.failure};
  }
  const OutputTarget target = examineOutput(path);
  switch (target.kind) {
    case OutputTarget::Kind::refused:
      return target.error;
    case OutputTarget::Kind::directory:
      return ViewError{target.error.failure, ViewErrorKind::isDirectory};
    case OutputTarget::Kind::device:
      return writeInPlace(path, bytes, input);
    case OutputTarget::Kind::file:
      break;
  }
  watchForEnding();
  if (std::optional<ViewError> unnamed = replaceThroughUnnamed(target, bytes, input)) {
    return *unnamed;
  }
  return replaceThroughNamed(target, bytes, input);
}

}  // namespace kstn::platform
