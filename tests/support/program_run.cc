#include "support/program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace kstn::testing {

namespace {

const char* fakeTimeLibrary() {
  static const char* const kCandidates[] = {
      "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
      "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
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
  environment.insert(environment.end(), run.environment.begin(), run.environment.end());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string program = run.program.empty() ? programPath() : run.program;
  std::vector<std::string> command = run.launcher;
  const std::vector<std::string>& emulator = emulatorCommand();
  command.insert(command.end(), emulator.begin(), emulator.end());
  command.push_back(program);
  command.insert(command.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const auto started = std::chrono::steady_clock::now();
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
    if (run.stdinFile) {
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
    } else if (run.stdoutFile) {
      output = ::open(run.stdoutFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (output < 0) childFail("stdout");
    }
    ::dup2(output, 1);
    ::dup2(err[1], 2);
    for (int fd = 3; fd < 256; ++fd) ::close(fd);
    ::signal(SIGINT, SIG_DFL);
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
    ::execve(argv[0], argv.data(), envp.data());
    childFail("execve");
  }

  ::close(out[1]);
  ::close(err[1]);
  ProgramResult result;
  if (run.stdinPipeBytes) {
    ::close(in[0]);
    const std::string& bytes = *run.stdinPipeBytes;
    std::size_t fed = 0;
    auto feed = [&](std::size_t upTo) {
      while (fed < upTo) {
        const ssize_t put = ::write(in[1], bytes.data() + fed, upTo - fed);
        if (put <= 0) break;  // the program has stopped reading
        fed += static_cast<std::size_t>(put);
      }
    };
    ::signal(SIGPIPE, SIG_IGN);
    if (run.atPause && run.pauseAfterBytes <= bytes.size()) {
      feed(run.pauseAfterBytes);
      run.atPause(pid, master);
    }
    feed(bytes.size());
    ::close(in[1]);
  }

  const auto deadline = started + std::chrono::duration<double>(run.timeoutSeconds);
  auto killAtDeadline = [&] {
    if (result.timedOut || std::chrono::steady_clock::now() < deadline) return;
    ::kill(pid, SIGKILL);
    result.timedOut = true;
  };
  bool outOpen = true;
  bool errOpen = true;
  while (outOpen || errOpen) {
    pollfd fds[3];
    fds[0] = pollfd{outOpen ? out[0] : -1, POLLIN, 0};
    fds[1] = pollfd{errOpen ? err[0] : -1, POLLIN, 0};
    fds[2] = pollfd{master, POLLIN, 0};  // ignored when -1
    killAtDeadline();
    const int ready = ::poll(fds, 3, 200);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    bool ignored = true;
    if (fds[0].revents != 0) readInto(out[0], result.standardOutput, outOpen);
    if (fds[1].revents != 0) readInto(err[0], result.standardError, errOpen);
    if (fds[2].revents != 0) readInto(master, result.terminal, ignored);
  }
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  // Standard output and error may be closed long before the program ends.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    killAtDeadline();
    ::usleep(2000);
  }
  result.elapsedSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (master >= 0) {
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    bool open = true;
    while (open) readInto(master, result.terminal, open);
    ::close(heldSlave);
    ::close(master);
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace kstn::testing
