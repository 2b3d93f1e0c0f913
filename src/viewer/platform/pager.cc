// The pager's rules as both platforms have them: when a command goes
// through the command interpreter, and when the terminal is put back after
// the pager's end; over each platform's calls (pager_core.h).
#include "viewer/platform/pager.h"

#include "viewer/platform/pager_core.h"

namespace kstn::platform {

namespace {

constexpr std::string_view kBlanks = " \t";

PagerLaunch launchOf(const std::string& command) {
  PagerLaunch launch;
  launch.throughInterpreter = command.find_first_of(kInterpreterSpecial) != std::string::npos;
  std::size_t start = command.find_first_not_of(kBlanks);
  if (launch.throughInterpreter) {
    launch.command = command;
  } else if (start != std::string::npos) {
    launch.command = command.substr(start);
  }
  while (start != std::string::npos) {
    const std::size_t end = command.find_first_of(kBlanks, start);
    launch.words.push_back(command.substr(start, end - start));
    start = end == std::string::npos ? end : command.find_first_not_of(kBlanks, end);
  }
  return launch;
}

}  // namespace

bool startPager(const std::string& command) { return systemStartPager(launchOf(command)); }

PagerEnd finishPager() {
  const PagerEnd end = systemWaitForPager();
  // A pager ended from outside (a signal, Ctrl-Break, the task manager) or
  // crashed had no chance to put the terminal back; where such an end
  // cannot be told from a failure, after any end but success.
  const bool signalled = end.how == PagerEnd::How::signalled;
  if (signalled || (!kPagerEndsBySignal && end.number != 0)) restoreTerminal();
  releaseTerminal();
  return end;
}

}  // namespace kstn::platform
