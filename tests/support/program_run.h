// Runs the real kstnlist (or kstnview) binary in a directory, as a sysop
// would: with a fixed date, optionally on a pseudo-terminal of its own, and
// collects its exit status, standard output and what it showed on the
// terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kstn::test {

struct ProgramRun {
  std::string directory;
  // The program to run; empty: the built one.
  std::string program;
  // Its arguments, after the program's name.
  std::vector<std::string> arguments;
  // Variables added to its environment, "NAME=value", each replacing the
  // runner's own of that name (PATH, TZ). Otherwise it sees
  // only PATH, TZ and what the sanitizers and faketime need: no TERM and no
  // NO_COLOR.
  std::vector<std::string> environment;
  // The date the program sees, as faketime's absolute form, e.g.
  // "1996-03-15 12:00:00". Empty: the real clock. Only the clock is faked:
  // files keep their own modification times.
  std::string fakeTime = "1996-03-15 12:00:00";
  // Standard input: a file to read (a redirected file), or bytes fed through
  // a pipe; neither: /dev/null.
  std::optional<std::string> stdinFile;
  std::optional<std::string> stdinPipeBytes;
  // Or this descriptor of the test's (one end of a socket pair, say).
  std::optional<int> stdinDescriptor;
  // Run on a pseudo-terminal as the controlling terminal; without it the
  // program has no controlling terminal at all.
  bool withTerminal = false;
  // The pseudo-terminal in raw mode: no LF to CR LF translation, so the
  // bytes read back are the bytes written.
  bool rawTerminal = false;
  // Standard input on the pseudo-terminal too, as a program started from
  // a shell reads what the sysop types there.
  bool stdinFromTerminal = false;
  // Keys typed on the pseudo-terminal, in order: each `keys` once the
  // terminal has shown `after`, looked for past where the previous one was
  // found. Typed as the sysop would, at the terminal's own line editing (a
  // cooked terminal turns Ctrl-C into SIGINT and Ctrl-D at a line's start
  // into the end of the input).
  struct Keystrokes {
    std::string after;
    std::string keys;
  };
  std::vector<Keystrokes> typing;
  // Standard output to this file instead of a pipe (e.g. /dev/null, or the
  // terminal itself with stdoutToTerminal).
  std::optional<std::string> stdoutFile;
  bool stdoutToTerminal = false;
  // Standard output, or standard error, on a descriptor the test opened
  // itself, as a shell hands over `>> log.txt` or the file of
  // `{ ...; } > page.txt`: with its own flags and at its own position,
  // which the test can read back afterwards. Standard error given so is not
  // collected.
  std::optional<int> stdoutDescriptor;
  std::optional<int> stderrDescriptor;
  // Signals the program starts with ignored, as nohup starts it with SIGHUP.
  std::vector<int> ignoredSignals;
  // A file-size limit in bytes (RLIMIT_FSIZE), and whether the program
  // starts with SIGXFSZ ignored, so that a write past it fails instead.
  std::optional<long> fileSizeLimit;
  bool ignoreFileSizeSignal = false;
  // A limit on open descriptors (RLIMIT_NOFILE).
  std::optional<long> openFileLimit;
  // Run as this uid/gid (needs root).
  std::optional<unsigned> asUser;
  // With stdinPipeBytes: called after this many bytes have been fed, with
  // the child's pid and the pty master (or -1), before the rest is fed.
  std::size_t pauseAfterBytes = 0;
  std::function<void(int pid, int terminalMaster)> atPause;
  // Start the program through this command, its path (behind the emulator
  // of a cross build) and arguments appended: e.g. {"/usr/bin/time", "-f",
  // "%M", "-o", file} to learn its peak memory, which the runner's own wait
  // cannot tell apart from the test's memory the child shared before it
  // started the program.
  std::vector<std::string> launcher;
  // A tool of this machine's own (the ansilove CLI), not a program of the
  // build: started without the emulator of a cross build.
  bool hostTool = false;
  // A program still running after this long is killed (SIGKILL), with all
  // it started, and the result says so: a bound for runs that might never
  // end, not a measure of speed. Unless timeoutFails is cleared, such a run
  // also fails the test, showing what the program had written, and ends it
  // (runProgram throws ProgramTimedOut).
  double timeoutSeconds = 60;
  bool timeoutFails = true;
};

struct ProgramTimedOut : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ProgramResult {
  int exitStatus = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string standardOutput;
  std::string standardError;  // the program writes none; a sanitizer might
  std::string terminal;       // bytes read from the pty master
  // The pseudo-terminal's local modes (termios c_lflag: ECHO, ICANON, ...)
  // once the program has ended; none without a terminal.
  std::optional<uint32_t> terminalLocalModes;
  double elapsedSeconds = 0;  // wall time from start to exit
  bool timedOut = false;      // killed at the end of timeoutSeconds
};

ProgramResult runProgram(const ProgramRun& run);

// The path of the built program.
std::string programPath();

// The command a cross build starts the program through (qemu-user with the
// target's libraries), in front of the program and behind any launcher;
// empty for a native build.
const std::vector<std::string>& emulatorCommand();

// True when faketime's library is installed.
bool haveFaketime();

}  // namespace kstn::test
