// kstnview on a terminal: the terminal and text forms through the user's
// pager, read back from a pager script that records its input and its
// environment.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/view_run.h"

namespace kstn::testing {
namespace {

// The colour codes and the two 0xCD bytes make the terminal form differ from this input, so a
// pager handed the raw listing would not match what is printed directly.
const std::string kListing = "  \r\n        |14The Title\r\n|15\xCD\xCD\r\n";

// A pager that keeps what it got in `paged` and what it saw in `pager.env`,
// both beside it, and shows nothing.
std::string writeRecordingPager(const TempDir& dir, const std::string& name) {
  // The script finds its directory through $0, so its records land beside it whatever the working
  // directory. ${LESS-unset}, without a colon, gives "unset" only for a variable that does not
  // exist; an empty one is recorded as "LESS=", a difference the settings test relies on.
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
  // The caller's arguments are kept so that the comparison uses the same form (for instance
  // --text) as the paged run. The output must go to a terminal too, since colour depends on it.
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
  // The fake less comes first on this PATH. The runner's own PATH is also
  // in the environment, ahead of it; the shell that starts the pager takes
  // the last of the two.
  const std::string withPath = "PATH=" + dir.path() + ":/usr/bin:/bin";
  // `terminal` selects where standard output goes; `paged` says whether the recording pager must
  // have run.
  struct PagerCase {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    bool terminal;
    bool paged;
    const char* why;
  };
  // The rows that name a second pager or an option beside the first settle which one wins. The
  // 'two words' row has quotes and arguments that only a shell would split properly. Rows
  // expecting no pager still name a working one, so a wrongly started pager would leave its
  // `paged` file.
  const PagerCase cases[] = {
      {{}, {"KSTNVIEW_PAGER=" + pager}, true, true, "KSTNVIEW_PAGER"},
      {{}, {"PAGER=" + pager}, true, true, "PAGER"},
      {{}, {"KSTNVIEW_PAGER=" + pager, "PAGER=/bin/false"}, true, true, "KSTNVIEW_PAGER first"},
      {{}, {"KSTNVIEW_PAGER=" + pager + " -x 'two words'"}, true, true, "through the shell"},
      {{}, {withPath}, true, true, "less when neither is set"},
      {{"--text"}, {"PAGER=" + pager}, true, true, "the text form too"},
      {{}, {"KSTNVIEW_PAGER=", "PAGER=" + pager}, true, false, "an empty KSTNVIEW_PAGER"},
      {{}, {"PAGER=", withPath}, true, false, "an empty PAGER"},
      {{"--no-pager"}, {"PAGER=" + pager}, true, false, "--no-pager"},
      {{}, {"PAGER=" + pager}, false, false, "standard output is a pipe"},
      {{"--ansi"}, {"PAGER=" + pager}, true, false, "the ANSI form is a file's bytes"},
      {{"--html"}, {"PAGER=" + pager}, true, false, "the web page"},
      {{"-o", dir.file("out.txt")}, {"PAGER=" + pager}, true, false, "-o"},
  };
  for (const PagerCase& row : cases) {
    SCOPED_TRACE(row.why);
    // All rows share one directory, so a record left by the row before would pass for this one's.
    // On the first pass there is nothing to remove, and the failure is ignored.
    std::remove(dir.file("paged").c_str());
    ViewRun run;
    run.arguments = row.arguments;
    run.environment = row.environment;
    run.standardInput = kListing;
    run.outputToTerminal = row.terminal;
    const ViewResult result = runView(run);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    ASSERT_EQ(dir.exists("paged"), row.paged);
    if (!row.paged) continue;
    std::vector<std::string> form;
    for (const std::string& argument : row.arguments) form.push_back(argument);
    const std::string direct = printedDirectly(form);
    // Guards the comparison below: two empty outputs would otherwise count as equal.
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
  // The settings are filled in one by one: with only LESS given, and empty, it stays empty while
  // LESSCHARSET still becomes utf-8.
  const EnvironmentCase cases[] = {
      {{}, "LESS=FRX\nLESSCHARSET=utf-8\n", "both unset"},
      {{"LESS=-S", "LESSCHARSET=latin1"}, "LESS=-S\nLESSCHARSET=latin1\n", "both the user's"},
      {{"LESS="}, "LESS=\nLESSCHARSET=utf-8\n", "an empty LESS is the user's too"},
  };
  for (const EnvironmentCase& row : cases) {
    SCOPED_TRACE(row.why);
    ViewRun run;
    run.environment = row.environment;
    // The extra word shows up as args=one in the record. Naming a pager here also keeps runView
    // from adding its empty KSTNVIEW_PAGER.
    run.environment.push_back("KSTNVIEW_PAGER=" + pager + " one");
    run.standardInput = kListing;
    run.outputToTerminal = true;
    const ViewResult result = runView(run);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    // The script rewrites pager.env on each run, so no row sees an older one. The first row
    // expects "LESS=FRX", "LESSCHARSET=utf-8", "out=terminal" and "args=one", each on its own
    // line.
    EXPECT_EQ(dir.read("pager.env"), row.seen + "out=terminal\nargs=one\n");
  }
}

TEST(Pager, APagerThatCannotStartLeavesThePrinting) {
  TempDir dir;
  // Were this script run, it would exit with 0 and show nothing, so the terminal text below would
  // be missing.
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
  // Each line is 29 bytes, so the input comes to 580,000 bytes, against the 65,536 a Linux pipe
  // holds by default.
  for (int line = 0; line < 20000; ++line) listing += "|14A line of the listing|07\r\n";
  // One pager reads nothing, one stops after 100 bytes, and one ends with a status of its own.
  // Unlike a pager that cannot start, none of them may cause the listing to be printed after all.
  for (const char* pager : {"true", "head -c 100 >/dev/null", "exit 3"}) {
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

}  // namespace
}  // namespace kstn::testing
