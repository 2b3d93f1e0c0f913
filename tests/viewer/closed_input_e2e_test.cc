// kstnview started with its standard input closed: the files it opens
// itself are then given descriptor 0, as good a descriptor as any other.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/view_run.h"

namespace kstn::test {
namespace {

TEST(ViewerClosedInput, TheFileReadAndTheFileWrittenMayGetDescriptorZero) {
  TempDir dir;
  dir.write("LIST.COL", "|14Hi|20 there\r\n|15second line\r\n");
  ViewRun open;
  open.directory = dir.path();

  ProgramRun closed;
  closed.program = viewProgram();
  closed.directory = dir.path();
  closed.fakeTime = "";
  closed.launcher = {"/bin/sh", "-c", "exec \"$0\" \"$@\" <&-"};

  // The listing is read through descriptor 0.
  open.arguments = {"--text", "LIST.COL"};
  const ViewResult expected = runView(open);
  ASSERT_EQ(expected.exitStatus, 0) << expected.standardError;
  closed.arguments = open.arguments;
  ProgramResult result = runProgram(closed);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.standardOutput, expected.standardOutput);

  // A device or pipe named by -o is written in place, opened on descriptor 0
  // once the listing's is closed again.
  closed.arguments = {"--text", "-o", "/dev/stdout", "LIST.COL"};
  result = runProgram(closed);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.standardOutput, expected.standardOutput);

  // Read through descriptor 0 and closed, then the page written through it.
  open.arguments = {"--html", "LIST.COL"};
  const ViewResult page = runView(open);
  ASSERT_EQ(page.exitStatus, 0) << page.standardError;
  closed.arguments = {"--html", "-o", "page.html", "LIST.COL"};
  result = runProgram(closed);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(dir.read("page.html"), page.standardOutput);
}

TEST(ViewerClosedInput, ATerminalNamedByTheOutputOptionIsShownInColourOnDescriptorZero) {
  TempDir dir;
  dir.write("LIST.COL", "|14Hi|20 there\r\n");
  ProgramRun run;
  run.program = viewProgram();
  run.directory = dir.path();
  run.fakeTime = "";
  run.withTerminal = true;
  run.rawTerminal = true;
  run.arguments = {"-o", "/dev/tty", "LIST.COL"};
  const ProgramResult open = runProgram(run);
  ASSERT_EQ(open.exitStatus, 0) << open.standardError;
  EXPECT_NE(open.terminal.find("\x1b["), std::string::npos) << "a terminal is shown in colour";

  run.launcher = {"/bin/sh", "-c", "exec \"$0\" \"$@\" <&-"};
  const ProgramResult closed = runProgram(run);
  EXPECT_EQ(closed.exitStatus, 0) << closed.standardError;
  EXPECT_EQ(closed.terminal, open.terminal);
}

}  // namespace
}  // namespace kstn::test
