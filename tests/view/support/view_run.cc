/*
 * Starts the built program in a child process and collects its exit status, standard output,
 * standard error and terminal output. runView makes the pipes and, when asked, a pseudo-terminal,
 * and prepares the environment and argument list before forking; the child then sets up its
 * descriptors and limits and calls execve. The parent writes the whole input, closes that pipe,
 * polls until both output pipes have ended, reaps the child and drains the terminal. A failed
 * pipe, pseudo-terminal or fork throws, while the child reports through childFail and ends with
 * status 127.
 */
#include "view/support/view_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/program_run.h"

namespace kstn::testing {

namespace {

// The first readable candidate wins; nullptr means none was found, which runView turns into an
// exception when a fake time is asked for.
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
  // The message is fetched before the writes, which could change errno. The child leaves through
  // _exit, so the test process's exit handlers and buffered output are not run a second time.
  const char* message = std::strerror(errno);
  (void)!::write(2, what, std::strlen(what));
  (void)!::write(2, ": ", 2);
  (void)!::write(2, message, std::strlen(message));
  ::_exit(127);
}

// Does one read and clears `open` at end of file or on an error. An interrupted read (EINTR)
// leaves it set, so the caller tries again.
void readInto(int fd, std::string& out, bool& open) {
  char buffer[65536];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) {
    out.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || errno != EINTR) {
    open = false;
  }
}

}  // namespace

std::string viewProgram() { return KSTN_VIEW_BINARY; }

std::string goldenPath(const std::string& name) {
  return std::string(KSTN_SOURCE_DIR) + "/tests/view/golden/" + name;
}

ViewResult runView(const ViewRun& run) {
  int out[2];
  int err[2];
  int in[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0 || ::pipe(in) != 0) throw std::runtime_error("pipe");
  int master = -1;
  std::string slaveName;
  if (run.outputToTerminal) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
      throw std::runtime_error("pseudo-terminal");
    }
    slaveName = ::ptsname(master);
  }
  // Held open by the test so reading the master never ends early.
  const int heldSlave = run.outputToTerminal ? ::open(slaveName.c_str(), O_RDWR | O_NOCTTY) : -1;
  if (run.outputToTerminal) {
    // Raw: no LF to CR LF translation, so the bytes read are the bytes
    // written.
    termios mode{};
    ::tcgetattr(heldSlave, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(heldSlave, TCSANOW, &mode);
  }

  // The test process's own environment is not passed on. The ASan option lets a sanitizer build
  // start although the faketime library is loaded ahead of its runtime.
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "TZ=UTC",
                                          "ASAN_OPTIONS=verify_asan_link_order=0"};
  if (!run.fakeTime.empty()) {
    const char* library = fakeTimeLibrary();
    if (library == nullptr) throw std::runtime_error("faketime is not installed");
    environment.push_back(std::string("LD_PRELOAD=") + library);
    environment.push_back("FAKETIME=@" + run.fakeTime);
    environment.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    // Only the clock is faked: a file's modification time stays its own.
    environment.push_back("NO_FAKE_STAT=1");
  }
  for (const std::string& entry : run.environment) environment.push_back(entry);
  std::vector<char*> envp;
  // envp points into these strings, so nothing may be added to `environment` from here on; the
  // same holds for `command` and argv below.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // A cross build starts the program through its emulator (qemu-user).
  std::vector<std::string> command = emulatorCommand();
  command.push_back(viewProgram());
  command.insert(command.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    if (::setsid() < 0) childFail("setsid");
    if (::chdir(run.directory.c_str()) != 0) childFail("chdir");
    ::dup2(in[0], 0);
    int output = out[1];
    if (run.outputToTerminal) {
      output = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY);
      if (output < 0) childFail("open pty");
    } else if (run.outputFile) {
      // Opened after the chdir, so a relative name is taken from run.directory.
      output = ::open(run.outputFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (output < 0) childFail("stdout");
    }
    ::dup2(output, 1);
    ::dup2(err[1], 2);
    // This also closes the child's copy of the input pipe's writing end; with it open, the program
    // would never see the end of its input.
    for (int fd = 3; fd < 256; ++fd) ::close(fd);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_IGN);
    if (run.fileSizeLimit) {
      // With SIGXFSZ ignored above, a write past the limit fails with EFBIG instead of ending the
      // program.
      const rlimit limit{static_cast<rlim_t>(*run.fileSizeLimit),
                         static_cast<rlim_t>(*run.fileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) childFail("RLIMIT_FSIZE");
    }
    ::execve(argv[0], argv.data(), envp.data());
    childFail("execve");
  }

  ::close(out[1]);
  ::close(err[1]);
  ::close(in[0]);
  ::signal(SIGPIPE, SIG_IGN);
  // Without input the pipe is closed at once, and the program reads an empty standard input. With
  // SIGPIPE ignored, a program that quits before reading everything makes write fail, which just
  // ends the loop.
  if (run.standardInput) {
    std::string_view bytes = *run.standardInput;
    while (!bytes.empty()) {
      const ssize_t put = ::write(in[1], bytes.data(), bytes.size());
      if (put <= 0) break;
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }
  ::close(in[1]);

  ViewResult result;
  bool outOpen = true;
  bool errOpen = true;
  while (outOpen || errOpen) {
    pollfd fds[3];
    // poll skips a negative descriptor, which takes care of a finished stream and of a run without
    // a terminal.
    fds[0] = pollfd{outOpen ? out[0] : -1, POLLIN, 0};
    fds[1] = pollfd{errOpen ? err[0] : -1, POLLIN, 0};
    fds[2] = pollfd{master, POLLIN, 0};
    // Twenty seconds without any output, or a failed poll, ends the collecting.
    if (::poll(fds, 3, 20000) <= 0) break;
    bool ignored = true;
    if (fds[0].revents != 0) readInto(out[0], result.standardOutput, outOpen);
    if (fds[1].revents != 0) readInto(err[0], result.standardError, errOpen);
    if (fds[2].revents != 0) readInto(master, result.terminal, ignored);
  }
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (master >= 0) {
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // Takes what was still buffered in the terminal; being non-blocking, the read fails once
    // nothing is left, and that clears `open`.
    bool open = true;
    while (open) readInto(master, result.terminal, open);
    ::close(heldSlave);
    ::close(master);
  }
  // After a death by signal, exitStatus keeps the default it has in ViewResult.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}

}  // namespace kstn::testing
