// Runs the real kstnview binary with arguments, an environment, standard
// input and standard output of the test's choosing, and collects what it
// did.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/skip.h"
#include "support/temp_dir.h"

// Ends a test of the --png form on a kstnview without it: a skip where the
// form was left out by choice (KSTN_VIEW_PNG=OFF), else a missing
// libansilove.
#define KSTN_SKIP_WITHOUT_PNG_FORM()                                  \
  do {                                                                \
    if (KSTN_TEST_PNG_LEFT_OUT)                                       \
      GTEST_SKIP() << "kstnview is built without --png "              \
                      "(KSTN_VIEW_PNG is OFF)";                       \
    KSTN_SKIP_WITHOUT_TOOL("kstnview was built without libansilove"); \
  } while (false)

namespace kstn::testing {

struct ViewRun {
  std::vector<std::string> arguments;
  std::string directory = ".";
  // Entries added to the minimal environment (PATH, TZ=UTC), e.g.
  // "NO_COLOR=1". Unless they name KSTNVIEW_PAGER, PAGER or PATH, an empty
  // KSTNVIEW_PAGER is added: no pager on the terminal.
  std::vector<std::string> environment;
  // Faketime's absolute form, e.g. "1996-03-15 12:00:00"; empty: the clock.
  std::string fakeTime;
  // Bytes fed through a pipe; none: /dev/null.
  std::optional<std::string> standardInput;
  // Standard output on a pseudo-terminal (read back into `terminal`)
  // instead of a pipe, or to this file.
  bool outputToTerminal = false;
  std::optional<std::string> outputFile;
  // Standard output or error on a descriptor of the test's own (see
  // ProgramRun).
  std::optional<int> outputDescriptor;
  std::optional<int> errorDescriptor;
  // Signals ignored from the start (see ProgramRun).
  std::vector<int> ignoredSignals;
  // RLIMIT_FSIZE in bytes; a write past it fails, SIGXFSZ being ignored
  // unless the run is to start as a shell's `ulimit -f` leaves it.
  std::optional<long> fileSizeLimit;
  bool fileSizeSignalIgnored = true;
};

struct ViewResult {
  int exitStatus = -1;  // -1 when ended by a signal
  int signal = 0;       // the signal that ended it
  std::string standardOutput;
  std::string standardError;
  std::string terminal;
  std::optional<uint32_t> terminalLocalModes;  // see ProgramResult
};

ViewResult runView(const ViewRun& run);

// kstnview run in `dir` with `arguments`, and `input` on standard input
// when given.
ViewResult viewIn(const TempDir& dir, const std::vector<std::string>& arguments,
                  std::optional<std::string> input = std::nullopt);

// The built kstnview.
std::string viewProgram();

// A file's path in the source tree's tests/viewer/golden.
std::string goldenPath(const std::string& name);

}  // namespace kstn::testing
