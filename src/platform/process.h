// What the run needs of its own process: the date, standard output for the
// failure message, the operator's break request and the way out.
#pragma once

#include <cstdint>

namespace kstn::platform {

struct Today {
  uint16_t yearSince1900 = 0;  // 1996 gives 96, 2024 gives 124
  uint16_t month = 0;          // 1 to 12
};

Today today();

// Sets up the process once at the start of a run, before anything is
// opened (the closed standard streams are already held): Ctrl-C (SIGINT) becomes a held break
// request instead of killing the run; a write past a file-size limit or to a closed pipe fails with
// an error number instead of a signal.
void prepareProcess();

// True once the operator has pressed Ctrl-C.
bool breakRequested();

// Ends the process at once with `status`: no destructor runs and no buffer of
// the program is flushed.
[[noreturn]] void endProcess(int status);

}  // namespace kstn::platform
