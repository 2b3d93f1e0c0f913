// What kstnview needs of the system: whole files read with their
// modification date, today's date, standard output and standard error, and
// an output file replaced in one step. Failures come back as the system's
// own reason in words ("No such file or directory"), never as an exception;
// the caller names the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/calendar_date.h"

namespace kstn::platform {

using base::CalendarDate;

struct WholeFile {
  std::string bytes;
  CalendarDate modified;  // the file's last change, local time
  std::string error;      // empty when the file was read
};

// Reads the file at `path` to its end, but never more than `most` bytes:
// of a longer file (or an endless device such as /dev/zero) only the first
// `most` are read, so a caller that passes its limit plus one can tell a
// file past the limit without reading the rest.
WholeFile readWholeFile(const std::string& path, std::size_t most);

// Reads standard input the same way; `modified` is today (todaysDate).
WholeFile readWholeStandardInput(std::size_t most);

CalendarDate todaysDate();

bool standardOutputIsTerminal();

// True when `path` names a terminal device (e.g. /dev/tty).
bool namesTerminal(const std::string& path);

// Writes all of the bytes; returns the reason when that fails, else empty.
std::string writeAllToStandardOutput(std::string_view bytes);

// Best effort: nothing can be done when standard error fails.
void writeStandardError(std::string_view bytes);

// Puts `bytes` in the file at `path` so that the name never shows a
// half-written file: they go to a new file beside it, which is then renamed
// over it. An existing file keeps its permission bits (a new one gets the
// usual ones for the user's umask); a symbolic link is followed, through a
// chain of links, so the file it points at is the one replaced, or (POSIX)
// created when missing; a loop of links is a failure. A path that names a device or
// a pipe is written directly, since it cannot be replaced, and the file
// that standard output or standard error is on (/dev/stdout, /dev/fd/2, a
// >>log.txt by its own name) is written through that stream, at its
// position. Returns the reason when that fails, else empty; after a
// failure, or when the program is ended by a signal (POSIX: SIGHUP, SIGINT,
// SIGTERM) or by the console (Windows: Ctrl-C, Ctrl-Break, closing it), the
// old file is as it was and no temporary is left behind.
std::string replaceFile(const std::string& path, std::string_view bytes);

}  // namespace kstn::platform
