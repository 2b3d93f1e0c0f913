#include "platform/file_system_common.h"

#include "base/error_numbers.h"
#include "platform/file_system.h"

namespace kstn::platform {

bool sameFile(const FileIdentity& first, const FileIdentity& second) {
  using Kind = FileIdentity::Kind;
  if (first.kind == Kind::none || second.kind == Kind::none) return false;
  if (first.kind == Kind::unknown || second.kind == Kind::unknown) return true;
  if (first.fileHigh != second.fileHigh || first.fileLow != second.fileLow) return false;
  return first.volume == 0 || second.volume == 0 || first.volume == second.volume;
}

namespace {
bool standardOutputOff = false;
}  // namespace

void keepStandardOutputOff(const File& file) {
  if (isSameFile(File::standardOutput(), file)) standardOutputOff = true;
}

// A standard output closed when the run started comes back as a file that
// is not open.
bool standardOutputUsable() { return File::standardOutput().isOpen() && !standardOutputOff; }

std::string systemPath(std::string_view path) {
  // A NUL byte inside a configured path ends the name, as it would for any
  // program handing the path to the system.
  return std::string(path.substr(0, kMaxPathBytes));
}

bool namesSameFile(std::string_view path, const File& file) {
  const FileIdentity open = identify(file);
  if (open.kind == FileIdentity::Kind::none) return false;
  return sameFile(open, identifyPath(systemPath(path)));
}

StandardStream standardStreamAt(const std::string& path) {
  const FileIdentity named = identifyPath(path);
  if (sameFile(identify(File::standardOutput()), named)) return StandardStream::output;
  if (sameFile(identify(File::standardError()), named)) return StandardStream::error;
  return StandardStream::none;
}

bool isSameFile(const File& first, const File& second) {
  return sameFile(identify(first), identify(second));
}

uint16_t missingNameError(const std::string& path, std::string_view separators) {
  const std::size_t last = path.find_last_of(separators);
  if (last == std::string::npos) return base::kFileNotFound;
  const std::string directory = last == 0 ? path.substr(0, 1) : path.substr(0, last);
  return isDirectory(directory) ? base::kFileNotFound : base::kPathNotFound;
}

}  // namespace kstn::platform
