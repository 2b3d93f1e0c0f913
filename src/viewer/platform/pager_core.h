// What each platform's part of the pager gives the part written once above
// it (pager.cc): the system calls, and the platform's facts as data.
// Included only by the pager's files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "viewer/platform/pager.h"

namespace kstn::platform {

// The command interpreter's special characters: a command with none of
// them is a program and its arguments (POSIX sh: quoting, expansions,
// redirections, lists, globs, comments and assignments; cmd: its
// operators, escape, variables and quotes).
extern const std::string_view kInterpreterSpecial;
// True where a pager can be ended by a signal, told apart from an exit
// (POSIX); false where any end but success may have been one (Windows).
extern const bool kPagerEndsBySignal;

// How a command is started, as the shared part decides it.
struct PagerLaunch {
  bool throughInterpreter = false;  // sh -c COMMAND; cmd /d /s /c "COMMAND"
  std::string command;              // as given to the interpreter; else from its first non-blank
  std::vector<std::string> words;   // the command split on blanks
};

// Starts the pager as `launch` says, with a pipe as its standard input,
// then points standard output at the pipe; the terminal's settings (the
// console's modes) from before are kept. False when nothing was started.
bool systemStartPager(const PagerLaunch& launch);
// Gives standard output back, closes the pipe and waits for the pager.
PagerEnd systemWaitForPager();
// The terminal's settings kept at the start put back; and let go of.
void restoreTerminal();
void releaseTerminal();

}  // namespace kstn::platform
