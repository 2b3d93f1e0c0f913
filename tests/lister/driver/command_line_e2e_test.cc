// The command line: --help and --version answer without touching any file,
// a misspelt option is refused without touching any file, and every other
// argument leaves the run exactly as it is without one.
#include "lister/driver/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/bytes.h"

namespace kstn::test {
namespace {

using driver::Request;
using fixture::account;
using fixture::purged;
using fixture::RecordSpec;

// Two accounts with a purged record between them. Every board in these tests starts from this same
// list, so the listings of two separate boards can be compared byte for byte.
std::vector<RecordSpec> threeAccounts() {
  return {account("SYSOP", "Anytown", "03/15/66", 'M'), purged("Gone"),
          account("Jane", "Springfield", "12/01/70", 'F')};
}

// Returns bare names, not paths, of whatever lies directly in the directory; subdirectories are
// named but not entered. The tests compare the whole list, so an unexpected extra file fails them
// as surely as a lost one.
std::vector<std::string> entriesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order. The strings compare by bytes, so upper-case names come
  // before lower-case ones: USERS.DAT before kstn.cfg, the order in which the expected lists are
  // written.
  std::sort(names.begin(), names.end());
  return names;
}

// Calls the parser directly, without starting the program. The rows fix its precedence: help,
// version and an unknown option each decide at once when met first, while --check is only noted
// and the scan goes on. So --check -V stays a check, but --check -x is still refused, and -h
// --check is help.
TEST(CommandLineTest, OnlyWholeOptionsCountAndOtherOptionsAreRefused) {
  struct Row {
    // The views point at string literals, which live as long as the program, so no row can be left
    // with a dangling argument.
    std::vector<std::string_view> arguments;
    Request expected;
    std::string_view refused;  // the unknown option named
    const char* why;
  };
  // In the last row -V does not ask for the version: --format has taken it as its value, and that
  // value is what the refusal names.
  const Row rows[] = {
      {{}, Request::run, "", "no argument: the run"},
      {{"--help"}, Request::help, "", "the long help"},
      {{"-h"}, Request::help, "", "the short help"},
      {{"--version"}, Request::version, "", "the long version"},
      {{"-V"}, Request::version, "", "the short version"},
      {{"3", "/bbs/node3", "-V"}, Request::version, "", "after arguments of an event runner"},
      {{"-V", "--help"}, Request::version, "", "the first of the two counts"},
      {{"--help", "-V"}, Request::help, "", "the first of the two counts, the other way"},
      {{"1"}, Request::run, "", "a node number is ignored"},
      {{"--check"}, Request::check, "", "the check"},
      {{"3", "--check", "-V"}, Request::check, "", "the check first, after a node number"},
      {{"-h", "--check"}, Request::help, "", "help before the check"},
      {{"check", "help", "", "-", "-1", "-5x", "--", "--9"},
       Request::run,
       "",
       "bare words, an empty argument, a dash alone, a dash before a digit (a node number)"},
      {{"--", "-V"}, Request::run, "", "-- ends the options: -V after it is a bare word"},
      {{"--", "-v"}, Request::run, "", "nor is a misspelling after -- refused"},
      {{"-V", "--"}, Request::version, "", "an option before --"},
      {{"-v"}, Request::refused, "-v", "a lower-case v"},
      {{"--vers"}, Request::refused, "--vers", "a shortened --version"},
      {{"-Vh"}, Request::refused, "-Vh", "joined letters"},
      {{"--helpme"}, Request::refused, "--helpme", "a longer word"},
      {{"--Version"}, Request::refused, "--Version", "another case"},
      {{"--checks"}, Request::refused, "--checks", "a longer check"},
      {{"-check"}, Request::refused, "-check", "the check with one dash"},
      {{"3", "-x", "-V"}, Request::refused, "-x", "the first unknown option, before -V"},
      {{"-V", "-x"}, Request::version, "", "an option before the unknown one"},
      {{"--check", "-x"}, Request::refused, "-x", "the check does not hide a misspelling"},
      {{"--format", "-V"}, Request::refused, "-V", "--format takes the next argument"},
  };
  for (const Row& row : rows) {
    // All rows share the same assertions, so the trace is what tells which row failed.
    SCOPED_TRACE(row.why);
    const driver::CommandLine line = driver::readCommandLine(row.arguments);
    EXPECT_EQ(line.request, row.expected);
    // Checked in every row, so any request other than a refusal must leave this empty.
    EXPECT_EQ(line.refused, row.refused);
  }
}

// A misspelt option asks for something the program does not do: nothing
// is opened, created or changed, in a board or outside one, and the line
// that says so goes to standard error with the usage, its control bytes
// shown as "?".
TEST(CommandLineTest, AnUnknownOptionIsRefusedWithoutTouchingAFile) {
  // Written out here instead of being taken from the driver, so a change to the usage line has to
  // be made here as well.
  const std::string usage =
      "Usage: kstnlist [--check] [--format NAME] [-h | --help | -V | --version]\n";
  struct Row {
    std::vector<std::string> arguments;
    std::string standardError;
    const char* why;
  };
  // Each control byte becomes exactly one "?" and printable bytes stay. In the last row ESC and
  // BEL are replaced and "]0;t" between them survives, so the eight bytes of the argument give the
  // eight characters "-x?]0;t?".
  const Row rows[] = {
      {{"-v"}, "kstnlist: unknown option '-v' (see kstnlist --help)\n" + usage, "-v"},
      {{"2", "--vers"},
       "kstnlist: unknown option '--vers' (see kstnlist --help)\n" + usage,
       "--vers after a node number"},
      {{"-x\x1b]0;t\x07"},
       "kstnlist: unknown option '-x?]0;t?' (see kstnlist --help)\n" + usage,
       "a title-setting escape in the argument"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // A new board for each row, so that damage done by one run cannot be carried into the next.
    Board board(threeAccounts());
    const std::string userFile = board.dir().read("USERS.DAT");
    // Old listings are planted because a normal run would replace them. Finding their text
    // unchanged afterwards shows that the run stopped before it got to creating files.
    board.dir().write("LIST.TXT", "yesterday's plain listing");
    board.dir().write("LIST.COL", "yesterday's colour listing");
    ProgramRun options;
    options.arguments = row.arguments;
    // With a terminal present, anything the program wrongly showed there would be caught by the
    // check that it stays empty.
    options.withTerminal = true;
    options.directory = board.dir().path();
    const std::string config = board.dir().read("kstn.cfg");
    const ProgramResult result = runProgram(options);
    EXPECT_EQ(result.exitStatus, 242);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_SAME_BYTES(result.standardError, row.standardError);
    EXPECT_EQ(result.terminal, "");
    EXPECT_EQ(board.dir().read("LIST.TXT"), "yesterday's plain listing");
    EXPECT_EQ(board.dir().read("LIST.COL"), "yesterday's colour listing");
    EXPECT_SAME_BYTES(board.dir().read("USERS.DAT"), userFile);
    EXPECT_SAME_BYTES(board.dir().read("kstn.cfg"), config);
    // The complete list of names: a temporary or stray file left by the run would show up here,
    // even though the four known files are intact.
    EXPECT_EQ(entriesOf(board.dir().path()),
              (std::vector<std::string>{"LIST.COL", "LIST.TXT", "USERS.DAT", "kstn.cfg"}));
  }
}

// Each row runs the program twice, in an empty directory and in a board. The expected help comes
// from helpText() in the test's own process, so this proves that the program prints that text
// exactly; what the text says is tested separately. The version line is built from KSTN_VERSION
// and does not rely on versionText().
TEST(CommandLineTest, HelpAndVersionAnswerWithoutReadingOrWritingAFile) {
  const std::string help = driver::helpText();
  const std::string version = std::string("kstnlist ") + KSTN_VERSION + "\n";
  struct Row {
    std::vector<std::string> arguments;
    // Refers to help or version above, so both must be declared before the rows and outlive them.
    const std::string& expected;
    const char* why;
  };
  const Row rows[] = {
      {{"--help"}, help, "--help"},
      {{"-h"}, help, "-h"},
      {{"--version"}, version, "--version"},
      {{"-V"}, version, "-V"},
      {{"2", "-h"}, help, "after a node number"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    ProgramRun options;
    options.arguments = row.arguments;
    options.withTerminal = true;

    // Outside a board: a run would stop with "Runtime error 002".
    TempDir empty;
    options.directory = empty.path();
    ProgramResult result = runProgram(options);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, row.expected);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.terminal, "") << "nothing is shown on the terminal";
    EXPECT_TRUE(entriesOf(empty.path()).empty()) << "a file was made";

    // In a board: no listing is made, kstn.cfg and the user file stay as
    // they were (the board checks those two after every run).
    Board board(threeAccounts());
    result = board.run(options);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, row.expected);
    // A run that made its listings would add their names to these two.
    EXPECT_EQ(entriesOf(board.dir().path()), (std::vector<std::string>{"USERS.DAT", "kstn.cfg"}));
  }
}

// Text that cannot be written is a failure, not a success: the status is
// the error's number, as for a failed run (the text had nowhere to go).
TEST(CommandLineTest, AHelpOrVersionThatCannotBeWrittenFails) {
  struct Row {
    std::vector<std::string> arguments;
    std::string redirection;
    int status;
    const char* why;
  };
  // /dev/full opens normally but fails every write for lack of space, while >&- leaves the program
  // no standard output at all. The two therefore meet different errors and must end with different
  // statuses, 101 and 9.
  const Row rows[] = {
      {{"--help"}, ">/dev/full", 101, "a full disk"},
      {{"--version"}, ">/dev/full", 101, "a full disk"},
      {{"--help"}, ">&-", 9, "a closed standard output"},
      {{"-V"}, ">&-", 9, "a closed standard output"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TempDir empty;
    ProgramRun options;
    options.directory = empty.path();
    options.arguments = row.arguments;
    // After sh -c and its script, the next word becomes $0 and the rest $@, here the program and
    // its arguments. The quotes keep each argument whole, and exec puts the program in the shell's
    // place, so the status seen is the program's own.
    options.launcher = {"/bin/sh", "-c", "exec \"$0\" \"$@\" " + row.redirection};
    EXPECT_EQ(runProgram(options).exitStatus, row.status);
  }
}

// regex_match must cover the whole text, final newline included, so "1.2" or a suffix after the
// third number fails.
TEST(CommandLineTest, TheVersionIsThreeNumbers) {
  EXPECT_TRUE(
      std::regex_match(driver::versionText(), std::regex("kstnlist [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << driver::versionText();
}

// The phrases are searched for exactly as written. Rewrapping the help so that a newline falls
// inside one of them fails the test, even if the words are the same.
TEST(CommandLineTest, HelpTellsWhatIsReadAndWrittenTheStatusesAndTheTwoMistakes) {
  const std::string help = driver::helpText();
  struct Row {
    const char* text;
    const char* why;
  };
  const Row rows[] = {
      {"Usage: kstnlist", "the usage line"},
      {"kstn.cfg in the current directory", "where the settings come from"},
      {"five lines", "the shape of kstn.cfg"},
      {"  3  the user file", "line 3"},
      {"  4  the plain listing", "line 4"},
      {"  5  the colour listing", "line 5"},
      {"-h, --help", "the help option"},
      {"-V, --version", "the version option"},
      {"Any other argument is ignored", "what other arguments do"},
      {"status 242, before any file is opened", "what a misspelt option does"},
      {"must first cd to the board's directory", "the cron mistake"},
      {"LF-only line ends is read as one single line", "the line-end mistake"},
      {"the user file is then read from standard input", "what the line-end mistake does"},
      {"NO_COLOR", "the environment"},
      {"man kstnlist", "where to read more"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_NE(help.find(row.text), std::string::npos) << row.text;
  }
  // The whole table of exit statuses, one number per line.
  for (const char* status :
       {"0", "2", "3", "4", "5", "100", "101", "106", "150", "162", "241", "242", "255"}) {
    SCOPED_TRACE(status);
    // The number must follow a newline and two blanks and be followed by a blank, so "2" cannot be
    // satisfied by the 2 in "242", nor "0" by "100".
    EXPECT_NE(help.find(std::string("\n  ") + status + " "), std::string::npos);
  }
  // Plain text for an 80-column terminal.
  ASSERT_FALSE(help.empty());
  // The loop below counts on this last newline: with it every find succeeds and start ends at
  // exactly help.size().
  EXPECT_EQ(help.back(), '\n');
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    const std::string line = help.substr(start, end - start);
    // Counted without the newline; 79 leaves the last of the 80 columns free.
    EXPECT_LE(line.size(), 79u) << line;
    // A tab would make the byte count differ from the width on screen. A failing line is printed
    // with escapeBytes so that its control bytes can be seen.
    EXPECT_EQ(line.find_first_of("\r\t\x1b"), std::string::npos) << escapeBytes(line);
    start = end + 1;
  }
}

// One run without arguments is the model; each argument list then runs on a board of its own with
// otherwise identical options, and output, terminal and both listings must match it.
TEST(CommandLineTest, OtherArgumentsGiveTheSameRunAsNone) {
  Board plain(threeAccounts());
  ProgramRun options;
  options.withTerminal = true;
  const ProgramResult none = plain.run(options);
  // These two guard the comparison: if the model run failed or showed nothing, equal but empty
  // results would prove nothing.
  ASSERT_EQ(none.exitStatus, 0);
  ASSERT_NE(none.terminal, "");

  // The last list holds words that would be refused as unknown options if "--" did not come before
  // them.
  const std::vector<std::vector<std::string>> argumentLists = {
      {"1"},
      {"3", "/bbs/node3", "-1", "-"},
      {"--", "-x", "--verbose", ""},
  };
  for (const std::vector<std::string>& arguments : argumentLists) {
    // Takes the first argument as the label, so no list here may be empty.
    SCOPED_TRACE(arguments.front());
    Board board(threeAccounts());
    options.arguments = arguments;
    const ProgramResult result = board.run(options);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, none.standardOutput);
    EXPECT_SAME_BYTES(result.terminal, none.terminal);
    EXPECT_SAME_BYTES(board.plain(), plain.plain());
    EXPECT_SAME_BYTES(board.colour(), plain.colour());
  }
}

}  // namespace
}  // namespace kstn::test
