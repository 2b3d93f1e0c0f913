// POSIX implementation of the pager: `sh -c COMMAND`, fed through a pipe.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/pager.h"

extern char** environ;

namespace kstn::platform {

namespace {

// What the shell exits with when it cannot execute a command (126) or
// cannot find it (127).
constexpr int kShellCannotExecute = 126;
constexpr int kShellNotFound = 127;

// The running pager: its process, the standard output it writes to (kept
// here while ours is the pipe), and our signal actions from before it.
pid_t pagerProcess = -1;
int savedOutput = -1;
struct sigaction savedPipeAction {};
struct sigaction savedInterruptAction {};
struct sigaction savedQuitAction {};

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

pid_t spawnShell(const std::string& command, int input) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (::posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (::posix_spawnattr_init(&attributes) != 0) {
    ::posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  std::string shell = "sh";
  std::string option = "-c";
  std::string text = command;
  char* arguments[] = {shell.data(), option.data(), text.data(), nullptr};
  pid_t process = -1;
  const bool ready = ::posix_spawn_file_actions_adddup2(&actions, input, 0) == 0 &&
                     ::posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
                     ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF) == 0;
  if (ready && ::posix_spawn(&process, "/bin/sh", &actions, &attributes, arguments, environ) != 0) {
    process = -1;
  }
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return ready ? process : -1;
}

}  // namespace

std::string systemPager() { return "less"; }

void setEnvironmentDefault(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 0);
}

bool startPager(const std::string& command) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  ignoreWhilePaging();
  const pid_t process = spawnShell(command, ends[0]);
  ::close(ends[0]);
  const int output = process < 0 ? -1 : ::fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (output < 0 || ::dup2(ends[1], 1) < 0) {
    ::close(ends[1]);
    if (output >= 0) ::close(output);
    if (process >= 0) {
      int status = 0;
      while (::waitpid(process, &status, 0) < 0 && errno == EINTR) {
      }
    }
    restoreSignals();
    return false;
  }
  ::close(ends[1]);
  pagerProcess = process;
  savedOutput = output;
  return true;
}

PagerEnd finishPager() {
  // Putting standard output back closes our last end of the pipe.
  ::dup2(savedOutput, 1);
  ::close(savedOutput);
  savedOutput = -1;
  int status = 0;
  while (::waitpid(pagerProcess, &status, 0) < 0 && errno == EINTR) {
  }
  pagerProcess = -1;
  restoreSignals();
  const bool notStarted = WIFEXITED(status) && (WEXITSTATUS(status) == kShellCannotExecute ||
                                                WEXITSTATUS(status) == kShellNotFound);
  return notStarted ? PagerEnd::notStarted : PagerEnd::shown;
}

}  // namespace kstn::platform
