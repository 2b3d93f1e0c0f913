// A pager in front of standard output, as the user's shell would start it:
// while it runs, standard output is a pipe to the pager's input and the
// pager writes to what standard output was. The command is the user's own
// setting and is run through the system's command interpreter.
#pragma once

#include <string>
#include <string_view>

namespace kstn::platform {

// The pager used when the user names none: "less" where one is part of
// the system, empty where there is none (Windows).
std::string systemPager();

// Sets `name` to `value` for this program and what it starts, unless the
// variable is set already (to anything, the empty text included).
void setEnvironmentDefault(const std::string& name, const std::string& value);

// Starts `command` with a pipe as its standard input and this program's
// standard output as its own, then points standard output at the pipe.
// False when that could not be done (no pipe, no process); standard output
// is then unchanged.
bool startPager(const std::string& command);

enum class PagerEnd {
  shown,      // the pager ran, however it ended (quitting early included)
  notStarted  // the command interpreter could not find or start it
};

// Gives standard output back, closes the pipe so that the pager sees the
// end of its input, and waits for the pager to end. Writes to the pipe that
// failed in between failed because the pager had quit: that is no error
// (the broken-pipe signal is ignored while the pager runs).
PagerEnd finishPager();

}  // namespace kstn::platform
