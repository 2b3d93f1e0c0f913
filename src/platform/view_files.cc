// kstnview's files as both platforms have them, on the one File of the
// file layer: its read-all and write-all loops and its same-file rule.
#include "platform/view_files.h"

#include "platform/file_system_core.h"
#include "platform/process.h"
#include "platform/view_files_core.h"

namespace kstn::platform {

std::string reasonFor(const Failure& failure) {
  return failure.error == 0 ? std::string() : reasonText(failure.system);
}

ViewInput openInput(const std::string& path) {
  ViewInput input;
  if (reachesClosedStandardStream(path)) {
    input.error = reasonFor(badFile());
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

std::string readInput(const ViewInput& input, std::string& bytes, std::size_t most) {
  // A stream closed by the caller fails as a closed descriptor does, rather
  // than read its placeholder.
  return reasonFor(readAll(input.file, bytes, most));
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

std::string writeAllToStandardOutput(std::string_view bytes) {
  // A stream closed at the start is held by a placeholder: writing that
  // would report success for bytes that went nowhere.
  return reasonFor(writeShown(File::standardOutput(), bytes));
}

void writeStandardError(std::string_view bytes) { (void)writeShown(File::standardError(), bytes); }

std::optional<std::string> writeThroughStandardStream(const std::string& path,
                                                      std::string_view bytes) {
  // A stream closed at the start is held by a placeholder (the null
  // device): /dev/stdout would write the output there and report success.
  if (reachesClosedStandardStream(path)) return reasonFor(badFile());
  switch (standardStreamAt(path)) {
    case StandardStream::output:
      return reasonFor(writeShown(File::standardOutput(), bytes));
    case StandardStream::error:
      return reasonFor(writeShown(File::standardError(), bytes));
    case StandardStream::none:
      break;
  }
  return std::nullopt;
}

}  // namespace kstn::platform
