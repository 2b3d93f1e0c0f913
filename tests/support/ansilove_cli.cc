/*
 * Runs the ansilove program on a file in a test's directory and returns the bytes of the PNG it
 * leaves there.
 */
#include "support/ansilove_cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/program_run.h"

namespace kstn::testing {

bool haveAnsilove() { return access(kAnsilove, X_OK) == 0; }

std::string drawnByAnsilove(const TempDir& dir, const std::string& file,
                            const std::vector<std::string>& flags) {
  ProgramRun run;
  run.directory = dir.path();
  run.program = kAnsilove;
  run.fakeTime = "";
  run.arguments = {"-q"};
  run.arguments.insert(run.arguments.end(), flags.begin(), flags.end());
  run.arguments.insert(run.arguments.end(), {"-o", file + ".png", file});
  const ProgramResult result = runProgram(run);
  EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
  // EXPECT_EQ records a failed run without leaving the function, so the picture may be absent
  // here; that gives an empty string.
  return dir.exists(file + ".png") ? dir.read(file + ".png") : "";
}

}  // namespace kstn::testing
