// What the run needs of its own process: the date, standard output for the
// failure message, the operator's break request and the way out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/calendar_date.h"

namespace kstn::platform {

// Today's date in the local calendar: the lister's year and month, and the
// date kstnview gives what has no date of its own (standard input).
base::CalendarDate today();

// Sets up the process once at the start of a run, before anything is
// opened (the closed standard streams are already held): Ctrl-C (SIGINT) becomes a held break
// request instead of killing the run; a write past a file-size limit or to a closed pipe fails with
// an error number instead of a signal.
void prepareProcess();

// A write past the file-size limit (ulimit -f) fails with the system's
// "File too large" instead of ending the program by a signal (POSIX;
// nothing to do on Windows). Part of prepareProcess; kstnview calls it
// alone.
void failWritesPastSizeLimit();

// True once the operator has pressed Ctrl-C.
bool breakRequested();

// Who the process runs as, for a message that says who may not write a
// file: "uid 65534 (nobody)" on POSIX (the name as /etc/passwd gives it,
// the number alone when it is not there), the user's name on Windows.
std::string currentUser();

// The program's arguments (without its name) as names of files: on POSIX
// argv's bytes; on Windows the wide command line's, as UTF-8, and from then
// on every name of the process is taken as UTF-8 (kstnview), so that a name
// outside the ANSI code page can be given. kstnlist takes no names from its
// arguments and keeps the ANSI code page of its kstn.cfg.
std::vector<std::string> argumentsAsNames(int argc, const char* const* argv);

// Ends the process at once with `status`: no destructor runs and no buffer of
// the program is flushed.
[[noreturn]] void endProcess(int status);

}  // namespace kstn::platform
