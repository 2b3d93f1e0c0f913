// What kstnview needs of the system: whole files read with their
// modification date, standard output and standard error, and an output file
// replaced in one step. Failures come back as a ViewError (the system's
// failure, with what more there is to say of it), never as an exception;
// kstnview's message code words them and names the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/calendar_date.h"
#include "platform/file_system.h"
#include "viewer/platform/view_error.h"

namespace kstn::platform {

using base::CalendarDate;

// kstnview's failures, made here for its files.
using view::ViewError;
using view::ViewErrorKind;

// kstnview's input, open for as long as the run goes on, so that an output
// can be told apart from it by identity (isSameFile) up to the moment the
// output takes its place.
struct ViewInput {
  File file;
  CalendarDate modified;  // the file's last change, local time; today for standard input
  ViewError error;        // none when it is open
};

// The file at `path`, open for reading. A path that reaches a standard
// stream closed when the program started (/dev/stdin after <&-) fails as
// the stream itself would ("Bad file descriptor").
ViewInput openInput(const std::string& path);

// Standard input; a stream closed by the caller fails when it is read.
ViewInput standardInput();

// Appends `input` to `bytes` to its end, but never more than `most` bytes:
// of a longer file (or an endless device such as /dev/zero) only the first
// `most` are read, so a caller that passes its limit plus one can tell a
// file past the limit without reading the rest.
Failure readInput(const ViewInput& input, std::string& bytes, std::size_t most);

bool standardOutputIsTerminal();

// True when `path` names a terminal device (e.g. /dev/tty).
bool namesTerminal(const std::string& path);

// Writes all of the bytes.
Failure writeAllToStandardOutput(std::string_view bytes);

// Best effort: nothing can be done when standard error fails.
void writeStandardError(std::string_view bytes);

// Puts `bytes` in the file at `path` so that the name never shows a
// half-written file: they go to a new file beside it, which is then renamed
// over it. An existing file keeps its permission bits (a new one gets the
// usual ones for the user's umask); one the user may not write (POSIX: no
// write permission for the effective user, so root may; Windows: the
// read-only attribute) is refused and left as it is. A symbolic link is
// followed, through a chain of links, so the file it points at is the one
// replaced, or (POSIX) created when missing; a loop of links, or a link
// whose file has no name to be found (a descriptor's entry of a deleted
// file), is a failure and the link stays. A path that names a device or a
// pipe is written directly, since it cannot be replaced, and the file that
// standard output or standard error is on (/dev/stdout, /dev/fd/2, a
// >>log.txt by its own name) is written through that stream, at its
// position; a path to a stream that was closed when the program started
// fails as the stream would. After a failure, or when the program is ended
// by a signal (POSIX: any signal that ends a program and can be caught) or
// by the console (Windows: Ctrl-C, Ctrl-Break, closing it), the old file is
// as it was and no temporary is left behind.
//
// Whatever is renamed or linked meanwhile, `input` (kstnview's input, open)
// is never what is replaced: the file that the new one displaces is judged
// as opened. On Linux the two change places in one step (an exchange of
// names), and when what came out is the input they are changed back and
// the replacement is refused (ViewErrorKind::isInput). Where the file system
// cannot exchange names (FUSE file systems, some network ones) and on
// Windows, what the rename is about to replace is judged right before it,
// and the input's names are counted right before and after it: an input
// renamed to the output's name in between is replaced, and that is told
// (ViewErrorKind::inputRenamedHere). On Windows the input is moreover held
// open without delete sharing, so that, unless another program held it
// open for deleting already, it cannot be renamed or replaced at all.
ViewError replaceFile(const std::string& path, std::string_view bytes, const File& input);

}  // namespace kstn::platform
