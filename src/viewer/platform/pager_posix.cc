// POSIX implementation of the pager: the program itself, or `sh -c
// COMMAND`, fed through a pipe.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "viewer/platform/pager.h"
#include "viewer/platform/pager_core.h"

namespace kstn::platform {

namespace {

// The running pager: its process, the standard output it writes to (kept
// here while ours is the pipe), our signal actions from before it, and the
// terminal's settings from before it (when standard output is one).
pid_t pagerProcess = -1;
int savedOutput = -1;
struct sigaction savedPipeAction {};
struct sigaction savedInterruptAction {};
struct sigaction savedQuitAction {};
termios savedTerminal{};
bool terminalSaved = false;

// Ctrl-C and Ctrl-\ on the terminal are the pager's to handle while it
// runs, and a pager that quits early must not end this program with
// SIGPIPE; the pager itself starts with the default actions.
void ignoreWhilePaging() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &savedPipeAction);
  ::sigaction(SIGINT, &ignore, &savedInterruptAction);
  ::sigaction(SIGQUIT, &ignore, &savedQuitAction);
}

void restoreSignals() {
  ::sigaction(SIGPIPE, &savedPipeAction, nullptr);
  ::sigaction(SIGINT, &savedInterruptAction, nullptr);
  ::sigaction(SIGQUIT, &savedQuitAction, nullptr);
}

void waitFor(pid_t process, int& status) {
  while (::waitpid(process, &status, 0) < 0 && errno == EINTR) {
  }
}

// Starts the pager on `input` as its standard input; -1 when it could not
// be started. Whether the program could be executed is learnt from a pipe
// that closes on exec: the child writes its errno there when exec fails,
// so an end of file means the program is running.
pid_t spawnPager(const PagerLaunch& launch, int input) {
  if (launch.words.empty()) return -1;
  std::vector<std::string> words = launch.words;
  if (launch.throughInterpreter) words = {"sh", "-c", launch.command};
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t process = ::fork();
  if (process == 0) {
    // Only what is safe between fork and exec; the pipe's other end and
    // every other descriptor of ours close on exec.
    ::close(report[0]);
    if (::dup2(input, 0) >= 0) {
      ::signal(SIGPIPE, SIG_DFL);
      ::signal(SIGINT, SIG_DFL);
      ::signal(SIGQUIT, SIG_DFL);
      if (launch.throughInterpreter) {
        ::execv("/bin/sh", arguments.data());
      } else {
        ::execvp(arguments[0], arguments.data());
      }
    }
    const int error = errno;
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  if (process < 0) {
    ::close(report[0]);
    return -1;
  }
  int error = 0;
  ssize_t got = 0;
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got == 0) return process;
  int status = 0;
  waitFor(process, status);
  return -1;
}

}  // namespace

const std::string_view kInterpreterSpecial = "|&;<>()$`\\\"'*?[]#~=%!{}\n";
const bool kPagerEndsBySignal = true;

std::string systemPager() { return "less"; }

void setEnvironmentDefault(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 0);
}

bool systemStartPager(const PagerLaunch& launch) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  terminalSaved = ::tcgetattr(1, &savedTerminal) == 0;
  ignoreWhilePaging();
  const pid_t process = spawnPager(launch, ends[0]);
  ::close(ends[0]);
  const int output = process < 0 ? -1 : ::fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (output < 0 || ::dup2(ends[1], 1) < 0) {
    ::close(ends[1]);
    if (output >= 0) ::close(output);
    if (process >= 0) {
      int status = 0;
      waitFor(process, status);
    }
    restoreSignals();
    return false;
  }
  ::close(ends[1]);
  pagerProcess = process;
  savedOutput = output;
  return true;
}

PagerEnd systemWaitForPager() {
  // Putting standard output back closes our last end of the pipe.
  ::dup2(savedOutput, 1);
  ::close(savedOutput);
  savedOutput = -1;
  int status = 0;
  waitFor(pagerProcess, status);
  pagerProcess = -1;
  restoreSignals();
  if (WIFSIGNALED(status))
    return {PagerEnd::How::signalled, static_cast<uint32_t>(WTERMSIG(status))};
  return {PagerEnd::How::exited, static_cast<uint32_t>(WEXITSTATUS(status))};
}

// Puts the terminal's settings back. A process outside the terminal's
// foreground group would be stopped by SIGTTOU for changing them; blocked,
// the change is simply made.
void restoreTerminal() {
  if (!terminalSaved) return;
  sigset_t stopSignal;
  sigset_t before;
  sigemptyset(&stopSignal);
  sigaddset(&stopSignal, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &stopSignal, &before);
  while (::tcsetattr(1, TCSANOW, &savedTerminal) != 0 && errno == EINTR) {
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void releaseTerminal() { terminalSaved = false; }

}  // namespace kstn::platform
