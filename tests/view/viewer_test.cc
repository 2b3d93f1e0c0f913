// The kstnview command as the sysop runs it: options, colour choice,
// errors, -o and the dates and titles of the ANSI form.
#include "view/viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"
#include "view/support/view_files.h"
#include "view/support/view_run.h"

namespace kstn::testing {
namespace {

// A blank line, an indented title in colour 14 and a rule of two CP437 bytes. On a terminal |14
// becomes ESC[0;93;40m; in the text form it vanishes and each 0xCD becomes the UTF-8 bytes E2 95
// 90.
const std::string kListing = "  \r\n        |14The Title\r\n|15\xCD\xCD\r\n";

// Calls the parser directly, without starting the program, and compares the exact error text. The
// messages repeat the user's own words, so each row's text belongs to its arguments.
TEST(ViewerArguments, RefusedCommandLines) {
  struct RefusedCase {
    std::vector<std::string> arguments;
    std::string error;
    const char* why;
  };
  const RefusedCase cases[] = {
      {{"--ansi", "--html"}, "choose one form: --ansi and --html were both given", "two forms"},
      {{"a", "b"}, "only one FILE may be given ('a' and 'b')", "two files"},
      {{"--bold"}, "unknown option '--bold' (see kstnview --help)", "unknown option"},
      {{"-x"}, "unknown option '-x' (see kstnview --help)", "unknown short option"},
      {{"-o"}, "-o needs a file name", "-o at the end"},
      {{"-o", ""}, "-o needs a file name", "-o with an empty name"},
      {{"--title"}, "--title needs a text", "--title at the end"},
      {{"--colour=sometimes"}, "--colour takes auto, always or never, not 'sometimes'", "bad colour"},
      {{"--colour"}, "--colour takes a value: --colour=auto, --colour=always or --colour=never",
       "colour without a value"},
  };
  for (const RefusedCase& row : cases) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(view::parseArguments(row.arguments).error, row.error);
  }
}

TEST(ViewerArguments, AcceptedCommandLines) {
  // Covers the joined spellings: a value attached to -o, values after an equals sign, and --color
  // beside --colour.
  const view::ParsedArguments parsed =
      view::parseArguments({"--html", "-oweb.html", "--title=Board", "--color=never", "--", "-f"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.form, view::Form::kHtml);
  EXPECT_EQ(parsed.options.output, "web.html");
  EXPECT_EQ(parsed.options.title, "Board");
  EXPECT_EQ(parsed.options.colour, view::ColourChoice::kNever);
  EXPECT_EQ(parsed.options.input, "-f") << "after -- a name is a FILE";
  // Giving the same form twice is no conflict, unlike --ansi with --html above, and a lone "-" is
  // kept as the input's name instead of being refused as an option.
  EXPECT_EQ(view::parseArguments({"--text", "--text", "-"}).options.input, "-");
  EXPECT_TRUE(view::parseArguments({"--bogus", "--help"}).options.help) << "help wins";
}

TEST(Viewer, HelpAndVersion) {
  ViewRun run;
  run.arguments = {"--help"};
  ViewResult result = runView(run);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  // rfind with position 0 tests for a prefix, so the usage line must come first in the output.
  EXPECT_EQ(result.standardOutput.rfind("Usage: kstnview [--ansi | --html | --png | --text]", 0), 0u);
  for (const char* option : {"--ansi", "--html", "--png", "--text", "-o OUT", "--colour=", "--title"}) {
    EXPECT_NE(result.standardOutput.find(option), std::string::npos) << option;
  }
  // Comparing the two truth values covers both builds: the notice must be absent with the PNG form
  // and present without it.
  EXPECT_EQ(result.standardOutput.find("built without libansilove") == std::string::npos,
            bool{KSTN_TEST_HAVE_PNG_FORM});

  run.arguments = {"--version"};
  result = runView(run);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, std::string("kstnview ") + KSTN_VIEW_VERSION + "\n");
  // The version the package is built as is the changelog's newest entry.
  const std::string changelog = readFile(std::string(KSTN_SOURCE_DIR) + "/docs/changelog");
  // Takes the changelog up to and including its first closing bracket. With no bracket, npos + 1
  // wraps to 0 and the empty string fails the comparison.
  EXPECT_EQ(changelog.substr(0, changelog.find(')') + 1),
            std::string("kstnlist (") + KSTN_VIEW_VERSION + ")");
}

TEST(Viewer, FailuresAreOneLineNamingTheFileAndStatusOne) {
  TempDir dir;
  dir.write("LIST.COL", kListing);
  std::filesystem::create_directory(dir.file("adir"));
  struct FailureCase {
    std::vector<std::string> arguments;
    std::string message;
    const char* why;
  };
  // The names are relative to run.directory, so the messages hold them just as typed and not the
  // temporary path. The expected --png message depends on the build: without libansilove the
  // missing form is reported, not the missing -o.
  const FailureCase cases[] = {
      {{"missing.col"}, "kstnview: missing.col: No such file or directory\n", "a missing FILE"},
      {{"adir"}, "kstnview: adir: Is a directory\n", "a directory as FILE"},
      {{"LIST.COL/x"}, "kstnview: LIST.COL/x: Not a directory\n", "a path through a file"},
      {{"--html", "-o", "nodir/page.html", "LIST.COL"},
       "kstnview: nodir/page.html: No such file or directory\n", "-o in a missing directory"},
      {{"--html", "-o", "adir", "LIST.COL"}, "kstnview: adir: Is a directory\n", "-o naming a directory"},
      {{"--wide"}, "kstnview: unknown option '--wide' (see kstnview --help)\n", "a bad option"},
      {{"--png", "LIST.COL"},
       KSTN_TEST_HAVE_PNG_FORM
           ? "kstnview: --png needs -o OUT.png: a picture is not written to standard output\n"
           : "kstnview: --png is not available: this kstnview was built without libansilove\n",
       "--png without -o"},
  };
  for (const FailureCase& row : cases) {
    SCOPED_TRACE(row.why);
    ViewRun run;
    run.directory = dir.path();
    run.arguments = row.arguments;
    const ViewResult result = runView(run);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, row.message);
  }
  // Checked once after all the rows: neither a partial output nor a temporary file may remain from
  // any of them.
  EXPECT_EQ(directoryListing(dir.path()), "LIST.COL\nadir\n") << "nothing left behind";
}

TEST(Viewer, AFailedWriteToStandardOutput) {
  ViewRun run;
  run.standardInput = kListing;
  // Writing to /dev/full fails with ENOSPC although opening it succeeds, so this reaches the
  // failure of the write itself.
  run.outputFile = "/dev/full";
  const ViewResult result = runView(run);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, "kstnview: standard output: No space left on device\n");
}

TEST(Viewer, OutputFileIsReplacedWholeOrNotAtAll) {
  TempDir dir;
  dir.write("LIST.COL", kListing);
  dir.write("page.html", "the old page");
  ::chmod(dir.file("page.html").c_str(), 0640);

  ViewRun run;
  run.directory = dir.path();
  run.arguments = {"--html", "-o", "page.html", "LIST.COL"};
  // runView ignores SIGXFSZ in the program, so exceeding 200 bytes comes back as the error "File
  // too large" and the program can still tidy up.
  run.fileSizeLimit = 200;  // the page is larger: its write fails part-way
  ViewResult result = runView(run);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, "kstnview: page.html: File too large\n");
  EXPECT_EQ(dir.read("page.html"), "the old page");
  EXPECT_EQ(directoryListing(dir.path()), "LIST.COL\npage.html\n") << "no temporary left";

  // The same command now runs without the limit, over the old page that the failed run left in
  // place.
  run.fileSizeLimit.reset();
  result = runView(run);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  // The page sent to standard output serves as the reference: the file must hold the same bytes.
  ViewRun toStandardOutput = run;
  toStandardOutput.arguments = {"--html", "LIST.COL"};
  EXPECT_EQ(dir.read("page.html"), runView(toStandardOutput).standardOutput);
  EXPECT_EQ(permissionBits(dir.file("page.html")), 0640u) << "an existing file keeps its mode";
  EXPECT_EQ(directoryListing(dir.path()), "LIST.COL\npage.html\n");

  run.arguments = {"--html", "-o", "new.html", "LIST.COL"};
  ASSERT_EQ(runView(run).exitStatus, 0);
  // umask can only be read by setting it, so it is set to 0 and put back at once. The program
  // inherits this mask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a mask of 022 this expects 0644. A temporary file created private, with 0600, and renamed
  // as it is would fail here.
  EXPECT_EQ(permissionBits(dir.file("new.html")), 0666u & ~mask) << "readable by the web server";
}

TEST(Viewer, OutputThroughALinkAndToAPipe) {
  TempDir dir;
  dir.write("LIST.COL", kListing);
  dir.write("target.txt", "old");
  // The link's target is relative, so it is resolved from the link's own directory.
  std::filesystem::create_symlink("target.txt", dir.file("link.txt"));
  ViewRun run;
  run.directory = dir.path();
  run.arguments = {"--text", "-o", "link.txt", "LIST.COL"};
  ASSERT_EQ(runView(run).exitStatus, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt"))) << "the link is kept";
  // Seen through the link's target: line ends are reduced to LF, the colour codes are gone and the
  // two 0xCD bytes have become UTF-8.
  EXPECT_EQ(dir.read("target.txt"), "  \n        The Title\n\xE2\x95\x90\xE2\x95\x90\n");

  // Standard output is a pipe here: written directly, not replaced.
  run.arguments = {"--text", "-o", "/dev/stdout", "LIST.COL"};
  const ViewResult result = runView(run);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  // target.txt still holds the text form from the run before, so both routes must give the same
  // bytes.
  EXPECT_EQ(result.standardOutput, dir.read("target.txt"));
}

TEST(Viewer, ColourWhenTheOutputIsATerminalUnlessToldOtherwise) {
  struct ColourCase {
    bool terminal;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    bool coloured;
    const char* why;
  };
  // The rows settle the order of precedence: an explicit --colour beats NO_COLOR, a non-empty
  // NO_COLOR beats the terminal, and the terminal decides when nothing else does. The text form
  // stays plain even on a terminal.
  const ColourCase cases[] = {
      {true, {}, {}, true, "a terminal"},
      {false, {}, {}, false, "a pipe"},
      {true, {}, {"NO_COLOR=1"}, false, "NO_COLOR"},
      {true, {}, {"NO_COLOR="}, true, "an empty NO_COLOR does not count"},
      {true, {"--colour=always"}, {"NO_COLOR=1"}, true, "--colour=always over NO_COLOR"},
      {false, {"--colour=always"}, {}, true, "always, even into a pipe"},
      {true, {"--colour=never"}, {}, false, "never, even on a terminal"},
      {true, {"--colour=auto"}, {}, true, "auto as the default"},
      {true, {"--text"}, {}, false, "the text form has no colour"},
  };
  for (const ColourCase& row : cases) {
    SCOPED_TRACE(row.why);
    ViewRun run;
    run.arguments = row.arguments;
    run.environment = row.environment;
    run.standardInput = kListing;
    run.outputToTerminal = row.terminal;
    const ViewResult result = runView(run);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    // The runner collects terminal output apart from the pipe's, so the row decides which of the
    // two to look at.
    const std::string& shown = row.terminal ? result.terminal : result.standardOutput;
    EXPECT_NE(shown.find("The Title"), std::string::npos);
    EXPECT_EQ(shown.find("\x1b[0;93;40mThe Title") != std::string::npos, row.coloured) << shown;
    // Stricter than the line above: an uncoloured output may hold no escape sequence at all, not
    // just none before the title.
    EXPECT_EQ(shown.find('\x1b') != std::string::npos, row.coloured);
  }
}

// The SAUCE record is the last 128 bytes of the ANSI form. The output must be at least that long:
// with less, the position wraps round and substr throws, so callers check the exit status first.
std::string sauceOf(const std::string& ansi) { return ansi.substr(ansi.size() - 128); }

TEST(Viewer, AnsiDateIsTheFilesOrTodayForStandardInput) {
  // runView throws when a fake time is asked for and the library is not found, so the test is
  // skipped before that.
  if (!haveFaketime()) GTEST_SKIP() << "faketime is not installed";
  TempDir dir;
  dir.write("LIST.COL", kListing);
  // The file's date and the faked clock are years apart, so the digits in the record show which of
  // them was used.
  setModificationTime(dir.file("LIST.COL"), "2001-07-04 09:30:00");
  ViewRun run;
  run.directory = dir.path();
  run.fakeTime = "2024-02-09 10:00:00";
  run.arguments = {"--ansi", "LIST.COL"};
  const ViewResult fromFile = runView(run);
  ASSERT_EQ(fromFile.exitStatus, 0) << fromFile.standardError;
  // The date follows the identifier and version (7 bytes), title (35), author (20) and group (20):
  // 7 + 35 + 20 + 20 = 82.
  EXPECT_EQ(sauceOf(fromFile.standardOutput).substr(82, 8), "20010704");
  EXPECT_EQ(runView(run).standardOutput, fromFile.standardOutput) << "the same file, the same bytes";

  // With no FILE the listing comes from standard input, which has no date of its own, so the faked
  // today is expected.
  run.arguments = {"--ansi"};
  run.standardInput = kListing;
  const ViewResult fromInput = runView(run);
  ASSERT_EQ(fromInput.exitStatus, 0) << fromInput.standardError;
  EXPECT_EQ(sauceOf(fromInput.standardOutput).substr(82, 8), "20240209");
}

TEST(Viewer, TitleFromTheOptionTheRecordOrTheTitleLine) {
  // A minimal SAUCE record: identifier and version in bytes 0 to 6, then the title padded with
  // spaces to its 35 bytes (8 + 27), and data type 1, character, at offset 94. The rest stays
  // zero.
  const std::string record = [] {
    std::string bytes(128, '\0');
    bytes.replace(0, 7, "SAUCE00");
    bytes.replace(7, 35, "Old News" + std::string(27, ' '));
    bytes[94] = 1;
    return bytes;
  }();
  struct TitleCase {
    std::vector<std::string> arguments;
    std::string input;
    std::string sauceTitle;
    std::string htmlTitle;
    const char* why;
  };
  // Byte 0x1A ends the listing and the record follows it. The literals are split after \xA9 and
  // \x82 because the b, e and c that follow would otherwise be read as more hex digits. The
  // accented letter is C3 A9 in UTF-8 and 82 in CP437, and the web page escapes the angle
  // brackets. Of the 40 letters x the record's field holds 35, while the page keeps them all.
  const TitleCase cases[] = {
      {{}, kListing, "The Title", "The Title", "the listing's title line"},
      {{}, kListing + "\x1A" + record, "Old News", "Old News", "the input's SAUCE title"},
      {{"--title", "Qu\xC3\xA9" "bec <BBS>"}, kListing + "\x1A" + record, "Qu\x82" "bec <BBS>",
       "Qu\xC3\xA9" "bec &lt;BBS&gt;", "--title first; UTF-8 typed, CP437 stored"},
      {{"--title=" + std::string(40, 'x')}, kListing, std::string(35, 'x'), std::string(40, 'x'),
       "cut to 35 only in the record"},
  };
  for (const TitleCase& row : cases) {
    SCOPED_TRACE(row.why);
    ViewRun run;
    run.standardInput = row.input;
    run.arguments = row.arguments;
    run.arguments.push_back("--ansi");
    const ViewResult ansi = runView(run);
    ASSERT_EQ(ansi.exitStatus, 0) << ansi.standardError;
    std::string title = sauceOf(ansi.standardOutput).substr(7, 35);
    // Removes the padding. For a field of nothing but spaces, npos + 1 is 0 and the title becomes
    // empty.
    title.erase(title.find_last_not_of(' ') + 1);
    EXPECT_EQ(title, row.sauceTitle);
    // The last argument is the --ansi added above; replacing it keeps the row's title options for
    // the second form.
    run.arguments.back() = "--html";
    const ViewResult html = runView(run);
    EXPECT_NE(html.standardOutput.find("<title>" + row.htmlTitle + "</title>"), std::string::npos);
  }
}

TEST(Viewer, ThePictureNeedsText) {
  if (!KSTN_TEST_HAVE_PNG_FORM) GTEST_SKIP() << "kstnview was built without libansilove";
  TempDir dir;
  ViewRun run;
  run.directory = dir.path();
  // Two line ends and a colour code, but not one character to draw.
  run.standardInput = "\r\n|14\r\n";
  run.arguments = {"--png", "-o", "out.png"};
  const ViewResult result = runView(run);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, "kstnview: standard input: no text to draw\n");
  // The refusal must come without leaving an empty or partial picture behind.
  EXPECT_FALSE(dir.exists("out.png"));
}

}  // namespace
}  // namespace kstn::testing
