// A pager in front of standard output, as the user's shell would start it:
// while it runs, standard output is a pipe to the pager's input and the
// pager writes to what standard output was. The command is the user's own
// setting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kstn::platform {

// The pager used when the user names none: "less" where one is part of
// the system, empty where there is none (Windows).
std::string systemPager();

// Sets `name` to `value` for this program and what it starts, unless the
// variable is set already (to anything, the empty text included).
void setEnvironmentDefault(const std::string& name, const std::string& value);

// Starts `command` (not blanks only) with a pipe as its standard input and
// this program's standard output as its own, then points standard output
// at the pipe. A command without any of the command interpreter's special
// characters is a program and its arguments, split on blanks, and started
// directly: "less -R" runs less. Any other goes to the interpreter (sh -c;
// cmd /c on Windows): "less -R | cat", "LESS=S less". False when nothing
// was started: no pipe, no process, or the program (or the interpreter)
// could not be executed ("most" with no such program on the PATH, a file
// that is not executable); standard output is then unchanged. A command
// given to the interpreter counts as started even when the interpreter
// then finds nothing to run: only its end tells.
bool startPager(const std::string& command);

struct PagerEnd {
  enum class How : uint8_t {
    exited,     // `number` is its exit status; 0 is success
    signalled,  // ended by signal `number` (POSIX only)
  };
  How how = How::exited;
  uint32_t number = 0;
};

// Gives standard output back, closes the pipe so that the pager sees the
// end of its input, and waits for the pager to end. Writes to the pipe that
// failed in between failed because the pager had quit: that is no error
// (the broken-pipe signal is ignored while the pager runs). After an end by
// a signal, the terminal's settings from before the pager started are put
// back, since the pager had no chance to (on Windows: the console's modes,
// after any end but success).
PagerEnd finishPager();

}  // namespace kstn::platform
