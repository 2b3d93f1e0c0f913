// What each platform's part of kstnview's files gives the part written once
// above it (view_files.cc), and what that part gives back. Included only by
// the platform files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/view_files.h"

namespace kstn::platform {

// Each platform's own calls.

// The file at `path` opened to be read to its end, with the day of its last
// change (local time); or the reason it cannot be read as a file (a
// directory, say), and no file.
struct OpenedToView {
  File file;
  CalendarDate modified;
  std::string error;
};
OpenedToView openToView(const std::string& path);

// Writes all of the bytes to a stream or a device as it shows them: on
// POSIX the bytes as they are; a Windows console gets them as text.
Failure writeShown(const File& file, std::string_view bytes);

// Written once, above the platforms.

// The system's words for a failure; empty when there is none.
std::string reasonFor(const Failure& failure);

// The folder that `path` names a file in, as a message shows it: "." for a
// bare name, the root as it is ("/", "C:\\"), any other without its closing
// separator ("sub/page.html" gives "sub"). `separators` are the
// platform's ("/", or "\\/:").
std::string folderShown(const std::string& path, std::string_view separators);

// When `path` is the file that standard output or standard error is on
// (/dev/stdout, a >>log.txt by its own name), writes the bytes through that
// stream, at its position, and gives the reason of a failure (empty when
// none); when it reaches a stream closed at the start, gives the closed
// stream's reason and writes nothing; gives nothing when `path` is
// neither.
std::optional<std::string> writeThroughStandardStream(const std::string& path,
                                                      std::string_view bytes);

}  // namespace kstn::platform
