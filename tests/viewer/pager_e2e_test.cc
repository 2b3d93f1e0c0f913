// kstnview on a terminal: the terminal and text forms through the user's
// pager, read back from a pager script that records its input and its
// environment.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/view_run.h"

namespace kstn::test {
namespace {

const std::string kListing = "  \r\n        |14The Title\r\n|15\xCD\xCD\r\n";

// A pager that keeps what it got in `paged` and what it saw in `pager.env`,
// both beside it, and shows nothing.
std::string writeRecordingPager(const TempDir& dir, const std::string& name) {
  dir.write(name,
            "#!/bin/sh\n"
            "here=$(dirname \"$0\")\n"
            "cat >\"$here/paged\"\n"
            "if [ -t 1 ]; then out=terminal; else out=other; fi\n"
            "printf 'LESS=%s\\nLESSCHARSET=%s\\nout=%s\\nargs=%s\\n' \"${LESS-unset}\" "
            "\"${LESSCHARSET-unset}\" \"$out\" \"$*\" >\"$here/pager.env\"\n");
  ::chmod(dir.file(name).c_str(), 0755);
  return dir.file(name);
}

// What kstnview prints on the terminal with no pager, for comparison.
std::string printedDirectly(const std::vector<std::string>& arguments) {
  ViewRun run;
  run.arguments = arguments;
  run.arguments.push_back("--no-pager");
  run.standardInput = kListing;
  run.outputToTerminal = true;
  return runView(run).terminal;
}

TEST(Pager, TheHelpSaysHowToChooseOrRefuseIt) {
  ViewRun run;
  run.arguments = {"--help"};
  const ViewResult result = runView(run);
  ASSERT_EQ(result.exitStatus, 0);
  for (const char* words : {"--no-pager", "$KSTNVIEW_PAGER", "$PAGER", "less", "--color=WHEN"}) {
    EXPECT_NE(result.standardOutput.find(words), std::string::npos) << words;
  }
}

TEST(Pager, WhichPagerShowsWhat) {
  TempDir dir;
  const std::string pager = writeRecordingPager(dir, "pager");
  writeRecordingPager(dir, "less");
  // The fake less comes first on this PATH.
  const std::string withPath = "PATH=" + dir.path() + ":/usr/bin:/bin";
  struct PagerCase {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    bool terminal;
    bool paged;
    const char* why;
  };
  const PagerCase cases[] = {
      {{}, {"KSTNVIEW_PAGER=" + pager}, true, true, "KSTNVIEW_PAGER"},
      {{}, {"PAGER=" + pager}, true, true, "PAGER"},
      {{}, {"KSTNVIEW_PAGER=" + pager, "PAGER=/bin/false"}, true, true, "KSTNVIEW_PAGER first"},
      {{}, {"KSTNVIEW_PAGER=" + pager + " -x 'two words'"}, true, true, "through the shell"},
      {{}, {withPath}, true, true, "less when neither is set"},
      {{"--text"}, {"PAGER=" + pager}, true, true, "the text form too"},
      {{}, {"KSTNVIEW_PAGER=", "PAGER=" + pager}, true, false, "an empty KSTNVIEW_PAGER"},
      {{}, {"PAGER=", withPath}, true, false, "an empty PAGER"},
      {{}, {"TERM=dumb", withPath}, true, false, "TERM=dumb cannot run less"},
      {{"--text"}, {"TERM=dumb", "PAGER=" + pager}, true, true, "TERM=dumb with a pager named"},
      {{"--text"}, {"TERM=dumb", "KSTNVIEW_PAGER=" + pager}, true, true, "and kstnview's own"},
      {{}, {"TERM=xterm", withPath}, true, true, "another TERM keeps less"},
      {{"--no-pager"}, {"PAGER=" + pager}, true, false, "--no-pager"},
      {{}, {"PAGER=" + pager}, false, false, "standard output is a pipe"},
      {{"--ansi"}, {"PAGER=" + pager}, true, false, "the ANSI form is a file's bytes"},
      {{"--html"}, {"PAGER=" + pager}, true, false, "the web page"},
      {{"-o", dir.file("out.txt")}, {"PAGER=" + pager}, true, false, "-o"},
  };
  for (const PagerCase& row : cases) {
    SCOPED_TRACE(row.why);
    std::remove(dir.file("paged").c_str());
    const ViewResult result =
        runView(viewRunOf(kListing, row.arguments, row.environment, row.terminal));
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    ASSERT_EQ(dir.exists("paged"), row.paged);
    if (!row.paged) continue;
    std::vector<std::string> form;
    for (const std::string& argument : row.arguments) form.push_back(argument);
    const std::string direct = printedDirectly(form);
    ASSERT_NE(direct.find("The Title"), std::string::npos);
    EXPECT_EQ(dir.read("paged"), direct) << "the pager gets what would have been printed";
    EXPECT_EQ(result.terminal, "") << "and nothing is printed besides";
  }
}

TEST(Pager, LessSettingsOnlyWhenUnsetAndTheTerminalAsItsOutput) {
  TempDir dir;
  const std::string pager = writeRecordingPager(dir, "pager");
  struct EnvironmentCase {
    std::vector<std::string> environment;
    std::string seen;
    const char* why;
  };
  const EnvironmentCase cases[] = {
      {{}, "LESS=FRX\nLESSCHARSET=utf-8\n", "both unset"},
      {{"LESS=-S", "LESSCHARSET=latin1"}, "LESS=-S\nLESSCHARSET=latin1\n", "both the user's"},
      {{"LESS="}, "LESS=\nLESSCHARSET=utf-8\n", "an empty LESS is the user's too"},
  };
  for (const EnvironmentCase& row : cases) {
    SCOPED_TRACE(row.why);
    ViewRun run;
    run.environment = row.environment;
    run.environment.push_back("KSTNVIEW_PAGER=" + pager + " one");
    run.standardInput = kListing;
    run.outputToTerminal = true;
    const ViewResult result = runView(run);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(dir.read("pager.env"), row.seen + "out=terminal\nargs=one\n");
  }
}

TEST(Pager, APagerThatCannotStartLeavesThePrinting) {
  TempDir dir;
  dir.write("not-executable", "#!/bin/sh\nexit 0\n");
  const std::string direct = printedDirectly({});
  for (const std::string& pager : {dir.file("missing-pager"), dir.file("not-executable")}) {
    SCOPED_TRACE(pager);
    ViewRun run;
    run.environment = {"KSTNVIEW_PAGER=" + pager};
    run.standardInput = kListing;
    run.outputToTerminal = true;
    const ViewResult result = runView(run);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.terminal, direct);
  }
}

TEST(Pager, QuittingThePagerEarlyIsNoError) {
  // Far more than a pipe holds, so that writing meets the closed pipe.
  std::string listing;
  for (int line = 0; line < 20000; ++line) listing += "|14A line of the listing|07\r\n";
  for (const char* pager : {"true", "head -c 100 >/dev/null", "cat >/dev/null & exit 0"}) {
    SCOPED_TRACE(pager);
    ViewRun run;
    run.environment = {std::string("KSTNVIEW_PAGER=") + pager};
    run.standardInput = listing;
    run.outputToTerminal = true;
    const ViewResult result = runView(run);
    EXPECT_EQ(result.exitStatus, 0) << "a broken pipe is no failure, and no signal ends it";
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.terminal, "") << "nothing printed after the pager quit";
  }
}

// kstnview's own lines on standard error; a shell the pager went through may
// have written its own.
std::vector<std::string> ownLines(const std::string& standardError) {
  std::vector<std::string> lines;
  std::istringstream in(standardError);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("kstnview:", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// How each pager value ends, and what the terminal shows: the text once,
// from the pager or printed directly when no pager could start, never
// twice; a pager that fails fails the run.
TEST(Pager, EveryEndOfThePager) {
  const std::string direct = printedDirectly({});
  struct EndCase {
    std::string pager;
    int status;
    std::string error;  // kstnview's one line, if any
    bool shown;         // the text on the terminal (once)
    const char* why;
  };
  const EndCase cases[] = {
      {"cat", 0, "", true, "a program, started directly"},
      {"  cat\t", 0, "", true, "blanks around the program's name"},
      {"cat -u", 0, "", true, "a program and its argument"},
      {"cat | cat", 0, "", true, "through the shell"},
      {" \t ", 0, "", true, "blanks only: no pager"},
      {"kstnview-no-such-pager", 0, "", true, "no such program: printed directly"},
      {"kstnview-no-such-pager -R", 0, "", true, "nor with an argument"},
      {"exit 3", 0, "", true, "no shell character: a program, and none is named exit"},
      {"cat; exit 126", 1, "kstnview: pager 'cat; exit 126' exited with status 126", true,
       "126 after showing the text is the pager's failure, not a pager that did not start"},
      {"cat; exit 127", 1, "kstnview: pager 'cat; exit 127' exited with status 127", true,
       "127 likewise"},
      {"cat; kstnview-no-such-pager", 1,
       "kstnview: pager 'cat; kstnview-no-such-pager' exited with status 127", true,
       "a command the shell cannot find, after the text was shown"},
      {"false", 1, "kstnview: pager 'false' exited with status 1", false, "fails at once"},
      {"sh -c 'exit 3'", 1, "kstnview: pager 'sh -c 'exit 3'' exited with status 3", false,
       "exits with 3 at once"},
      {"less -R |", 1, "kstnview: pager 'less -R |' exited with status 2", false, "a syntax error"},
      {";", 1, "kstnview: pager ';' exited with status 2", false, "a lone separator"},
      {"cat >/dev/null; kill -KILL $$", 1,
       "kstnview: pager 'cat >/dev/null; kill -KILL $$' "
       "was ended by signal 9",
       false, "SIGKILL"},
      {"kill -TERM $$", 1, "kstnview: pager 'kill -TERM $$' was ended by signal 15", false,
       "SIGTERM before reading"},
      {"cat; exit 3 # \x1B]0;x\x07", 1,
       "kstnview: pager 'cat; exit 3 # ?]0;x?' exited with status 3", true,
       "control bytes of the command never reach the terminal"},
  };
  for (const EndCase& row : cases) {
    SCOPED_TRACE(row.why);
    ViewRun run;
    run.environment = {"KSTNVIEW_PAGER=" + row.pager};
    run.standardInput = kListing;
    run.outputToTerminal = true;
    const ViewResult result = runView(run);
    EXPECT_EQ(result.exitStatus, row.status) << result.standardError;
    const std::vector<std::string> own = ownLines(result.standardError);
    if (row.error.empty()) {
      EXPECT_TRUE(own.empty()) << result.standardError;
    } else {
      EXPECT_EQ(own, std::vector<std::string>{row.error}) << "one line of kstnview's own";
    }
    EXPECT_EQ(result.terminal, row.shown ? direct : "");
  }
}

// A pager killed while it had the terminal in raw mode cannot put the
// terminal back; kstnview does, to what it was before the pager started.
TEST(Pager, APagerEndedByASignalLeavesTheTerminalAsItFoundIt) {
  ViewRun run;
  // The test's terminal is raw; the pager turns echo and line editing on,
  // as a pager turns them off, and is killed.
  run.environment = {"KSTNVIEW_PAGER=stty echo icanon </dev/tty; kill -KILL $$"};
  run.standardInput = kListing;
  run.outputToTerminal = true;
  const ViewResult result = runView(run);
  EXPECT_EQ(result.exitStatus, 1);
  ASSERT_TRUE(result.terminalLocalModes.has_value());
  EXPECT_EQ(*result.terminalLocalModes & (ECHO | ICANON), 0u) << "the modes from before the pager";

  // A pager that ends by itself leaves the terminal as it chose to.
  run.environment = {"KSTNVIEW_PAGER=stty echo icanon </dev/tty; exit 0"};
  const ViewResult ended = runView(run);
  EXPECT_EQ(ended.exitStatus, 0) << ended.standardError;
  ASSERT_TRUE(ended.terminalLocalModes.has_value());
  EXPECT_EQ(*ended.terminalLocalModes & (ECHO | ICANON), tcflag_t{ECHO | ICANON});
}

}  // namespace
}  // namespace kstn::test
