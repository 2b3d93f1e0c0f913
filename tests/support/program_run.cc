#include "support/program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "support/bytes.h"

namespace kstn::test {

namespace {

using Clock = std::chrono::steady_clock;

const char* fakeTimeLibrary() {
  static const char* const kCandidates[] = {
      "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
      "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
      "/usr/lib/arm-linux-gnueabihf/faketime/libfaketime.so.1",
      "/usr/lib/faketime/libfaketime.so.1",
  };
  for (const char* path : kCandidates) {
    if (::access(path, R_OK) == 0) return path;
  }
  return nullptr;
}

[[noreturn]] void childFail(const char* what) {
  const char* message = std::strerror(errno);
  (void)!::write(2, what, std::strlen(what));
  (void)!::write(2, ": ", 2);
  (void)!::write(2, message, std::strlen(message));
  ::_exit(127);
}

void readInto(int fd, std::string& out, bool& open) {
  char buffer[4096];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) {
    out.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || errno != EINTR) {
    open = false;  // the end, or nothing more for now on a drained master
  }
}

// Whether the child has ended, leaving it to be reaped: while it is a
// zombie its pid, and so its process group's id, cannot be taken by
// another process.
bool hasEnded(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// The processes in process group `group`, from /proc.
std::vector<pid_t> groupMembers(pid_t group) {
  std::vector<pid_t> members;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid pgrp ...: the name may hold spaces and ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    long parent = 0;
    long processGroup = 0;
    if (fields >> state >> parent >> processGroup && processGroup == group) {
      members.push_back(static_cast<pid_t>(std::stol(name)));
    }
  }
  return members;
}

// faketime's library keeps a semaphore and a shared memory segment in
// /dev/shm, named with the pid of the process that set them up, and leaves
// them behind when that process is killed (and for some processes on an
// ordinary exit too). Once a run is over they are nobody's.
void removeFakeTimeEntries(const std::vector<pid_t>& pids) {
  for (const pid_t pid : pids) {
    const std::string id = std::to_string(pid);
    ::unlink(("/dev/shm/faketime_shm_" + id).c_str());
    ::unlink(("/dev/shm/sem.faketime_sem_" + id).c_str());
  }
}

}  // namespace

std::string programPath() { return KSTN_BINARY; }

const std::vector<std::string>& emulatorCommand() {
  // Written by the build: the emulator's command as quoted items, empty
  // for a native build.
  static const std::vector<std::string> command = {
#include "emulator_command.inc"
  };
  return command;
}

bool haveFaketime() { return fakeTimeLibrary() != nullptr; }

ProgramResult runProgram(const ProgramRun& run) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  int err[2];
  if (::pipe(err) != 0) throw std::runtime_error("pipe");
  int in[2] = {-1, -1};
  if (run.stdinPipeBytes && ::pipe(in) != 0) throw std::runtime_error("pipe");

  int master = -1;
  std::string slaveName;
  if (run.withTerminal) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
      throw std::runtime_error("pseudo-terminal");
    }
    slaveName = ::ptsname(master);
  }
  // The test holds the slave open as well, so that reading the master never
  // ends before the program has opened it; the master is drained after the
  // program has exited.
  int heldSlave = -1;
  if (run.withTerminal) heldSlave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  if (run.withTerminal && run.rawTerminal) {
    termios mode{};
    ::tcgetattr(heldSlave, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(heldSlave, TCSANOW, &mode);
  }

  // A sanitizer build of the program must accept faketime's library in
  // front of its runtime; reports go to standard error, which is collected.
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "TZ=UTC",
                                          "ASAN_OPTIONS=verify_asan_link_order=0"};
  if (!run.fakeTime.empty()) {
    const char* library = fakeTimeLibrary();
    if (library == nullptr) throw std::runtime_error("faketime is not installed");
    environment.push_back(std::string("LD_PRELOAD=") + library);
    environment.push_back("FAKETIME=@" + run.fakeTime);
    environment.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    environment.push_back("NO_FAKE_STAT=1");
  }
  // The test's entries replace the runner's of the same name, so that the
  // program, and whatever it starts, sees one value of each.
  for (const std::string& entry : run.environment) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(environment, [&name](const std::string& had) { return had.rfind(name, 0) == 0; });
    environment.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string program = run.program.empty() ? programPath() : run.program;
  std::vector<std::string> command = run.launcher;
  if (!run.hostTool) {
    const std::vector<std::string>& emulator = emulatorCommand();
    command.insert(command.end(), emulator.begin(), emulator.end());
  }
  command.push_back(program);
  command.insert(command.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const auto started = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // A session of its own: no controlling terminal unless the pty below.
    if (::setsid() < 0) childFail("setsid");
    int slave = -1;
    if (run.withTerminal) {
      slave = ::open(slaveName.c_str(), O_RDWR);
      if (slave < 0) childFail("open pty");
      if (::ioctl(slave, TIOCSCTTY, 0) != 0) childFail("TIOCSCTTY");
      ::close(master);
      ::close(heldSlave);
    }
    if (::chdir(run.directory.c_str()) != 0) childFail("chdir");
    int input;
    if (run.stdinFromTerminal && slave >= 0) {
      input = ::dup(slave);
    } else if (run.stdinFile) {
      input = ::open(run.stdinFile->c_str(), O_RDONLY);
    } else if (run.stdinPipeBytes) {
      input = in[0];
      ::close(in[1]);
    } else if (run.stdinDescriptor) {
      input = *run.stdinDescriptor;
    } else {
      input = ::open("/dev/null", O_RDONLY);
    }
    if (input < 0) childFail("stdin");
    ::dup2(input, 0);
    int output = out[1];
    if (run.stdoutToTerminal && slave >= 0) {
      output = slave;
    } else if (run.stdoutDescriptor) {
      output = *run.stdoutDescriptor;
    } else if (run.stdoutFile) {
      output = ::open(run.stdoutFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (output < 0) childFail("stdout");
    }
    ::dup2(output, 1);
    ::dup2(run.stderrDescriptor.value_or(err[1]), 2);
    for (int fd = 3; fd < 256; ++fd) ::close(fd);
    // The ending signals as a sysop's shell leaves them, whatever the test's
    // own starter ignores (nohup's SIGHUP).
    ::signal(SIGHUP, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    for (const int ignored : run.ignoredSignals) ::signal(ignored, SIG_IGN);
    ::signal(SIGPIPE, SIG_DFL);
    if (run.ignoreFileSizeSignal) ::signal(SIGXFSZ, SIG_IGN);
    if (run.fileSizeLimit) {
      const rlimit limit{static_cast<rlim_t>(*run.fileSizeLimit),
                         static_cast<rlim_t>(*run.fileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) childFail("RLIMIT_FSIZE");
    }
    if (run.openFileLimit) {
      const rlimit limit{static_cast<rlim_t>(*run.openFileLimit),
                         static_cast<rlim_t>(*run.openFileLimit)};
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) childFail("RLIMIT_NOFILE");
    }
    if (run.asUser) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(*run.asUser) != 0 ||
          ::setuid(*run.asUser) != 0) {
        childFail("setuid");
      }
    }
    // Killed with the test, should the test itself be killed (by CTest at
    // its time limit); set last, since a change of user clears it.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) childFail("PR_SET_PDEATHSIG");
    ::execve(argv[0], argv.data(), envp.data());
    childFail("execve");
  }

  ::close(out[1]);
  ::close(err[1]);
  ProgramResult result;
  const auto deadline = started + std::chrono::duration<double>(run.timeoutSeconds);
  // The program and whatever it started, all in the session and process
  // group of its own the child made: ended together, at the time limit or
  // once the program itself has ended, so that nothing of a run outlives it.
  std::vector<pid_t> group;
  auto endGroup = [&] {
    for (pid_t member : groupMembers(pid)) group.push_back(member);
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);  // not yet in its own group when killed that early
  };
  auto killAtDeadline = [&] {
    if (result.timedOut || Clock::now() < deadline) return;
    endGroup();
    result.timedOut = true;
  };

  bool outOpen = true;
  bool errOpen = true;
  // The keys still to type, and where on the terminal the next is looked for.
  std::size_t typed = 0;
  std::size_t shownUpTo = 0;
  auto typeWhenShown = [&] {
    while (typed < run.typing.size() && master >= 0) {
      const ProgramRun::Keystrokes& next = run.typing[typed];
      const std::size_t at = result.terminal.find(next.after, shownUpTo);
      if (at == std::string::npos) return;
      shownUpTo = at + next.after.size();
      for (std::size_t put = 0; put < next.keys.size();) {
        const ssize_t wrote = ::write(master, next.keys.data() + put, next.keys.size() - put);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        put += static_cast<std::size_t>(wrote);
      }
      ++typed;
    }
  };
  if (run.stdinPipeBytes) {
    ::close(in[0]);
    ::fcntl(in[1], F_SETFL, ::fcntl(in[1], F_GETFL) | O_NONBLOCK);
    const std::string& bytes = *run.stdinPipeBytes;
    std::size_t fed = 0;
    // Feeds up to `upTo` bytes, reading the program's output meanwhile, so
    // that neither side waits for the other; a program that stops reading
    // (or never ends) stops the feeding.
    auto feed = [&](std::size_t upTo) {
      while (fed < upTo && !result.timedOut) {
        const ssize_t put = ::write(in[1], bytes.data() + fed, upTo - fed);
        if (put > 0) {
          fed += static_cast<std::size_t>(put);
          continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno != EAGAIN) break;  // the program has closed its end
        pollfd fds[4] = {{in[1], POLLOUT, 0},
                         {outOpen ? out[0] : -1, POLLIN, 0},
                         {errOpen ? err[0] : -1, POLLIN, 0},
                         {master, POLLIN, 0}};
        killAtDeadline();
        if (::poll(fds, 4, 50) <= 0) continue;
        bool ignored = true;
        if (fds[1].revents != 0) readInto(out[0], result.standardOutput, outOpen);
        if (fds[2].revents != 0) readInto(err[0], result.standardError, errOpen);
        if (fds[3].revents != 0) readInto(master, result.terminal, ignored);
        if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) break;
      }
    };
    ::signal(SIGPIPE, SIG_IGN);
    if (run.atPause && run.pauseAfterBytes <= bytes.size()) {
      feed(run.pauseAfterBytes);
      if (!result.timedOut) run.atPause(pid, master);
    }
    feed(bytes.size());
    ::close(in[1]);
  }

  // Output is read until the program has ended and its group is gone, or
  // the time limit: a descendant that escaped the group and still holds a
  // pipe is not waited for beyond a short grace.
  bool ended = false;
  Clock::time_point drainUntil{};
  while (outOpen || errOpen) {
    if (!ended && hasEnded(pid)) {
      ended = true;
      endGroup();
      drainUntil = Clock::now() + std::chrono::seconds(2);
    }
    if (ended && Clock::now() >= drainUntil) break;
    killAtDeadline();
    pollfd fds[3];
    fds[0] = pollfd{outOpen ? out[0] : -1, POLLIN, 0};
    fds[1] = pollfd{errOpen ? err[0] : -1, POLLIN, 0};
    fds[2] = pollfd{master, POLLIN, 0};  // ignored when -1
    const int ready = ::poll(fds, 3, 50);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    bool ignored = true;
    if (fds[0].revents != 0) readInto(out[0], result.standardOutput, outOpen);
    if (fds[1].revents != 0) readInto(err[0], result.standardError, errOpen);
    if (fds[2].revents != 0) {
      readInto(master, result.terminal, ignored);
      typeWhenShown();
    }
  }
  ::close(out[0]);
  ::close(err[0]);
  // Standard output and error may be closed long before the program ends.
  while (!hasEnded(pid)) {
    killAtDeadline();
    ::usleep(2000);
  }
  if (!ended) endGroup();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.elapsedSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  if (master >= 0) {
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    bool open = true;
    while (open) readInto(master, result.terminal, open);
    termios mode{};
    if (::tcgetattr(heldSlave, &mode) == 0) result.terminalLocalModes = mode.c_lflag;
    ::close(heldSlave);
    ::close(master);
  }
  group.push_back(pid);
  removeFakeTimeEntries(group);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (result.timedOut && run.timeoutFails) {
    ADD_FAILURE() << "the program ran past its limit of " << run.timeoutSeconds
                  << " s and was killed; standard output: \"" << escapeBytes(result.standardOutput)
                  << "\", standard error: \"" << escapeBytes(result.standardError)
                  << "\", terminal: \"" << escapeBytes(result.terminal) << "\"";
    throw ProgramTimedOut("the program ran past its time limit");
  }
  return result;
}

}  // namespace kstn::test
