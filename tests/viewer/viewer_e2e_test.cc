// The kstnview command as the sysop runs it: options, colour choice,
// errors, -o and the dates and titles of the ANSI form.
#include "viewer/viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.h"
#include "support/file_checks.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/view_run.h"

namespace kstn::test {
namespace {

// The title is on the second line, after a line of blanks and behind an indent, so finding it
// takes more than reading the first line. The two 0xCD bytes are CP437 double rules, which show
// whether a form converts characters.
const std::string kListing = "  \r\n        |14The Title\r\n|15\xCD\xCD\r\n";

TEST(Viewer, HelpAndVersion) {
  ViewRun run;
  run.arguments = {"--help"};
  ViewResult result = runView(run);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  // rfind with position 0 can match only at the start, so this checks that the help begins with
  // the usage line.
  EXPECT_EQ(
      result.standardOutput.rfind("Usage: kstnview [--ansi | --html | --png | --apng | --text]", 0),
      0u);
  for (const char* option : {"--ansi", "--html", "--png", "--text", "-o OUT",
                             "--colour=", "--title", "--lines", "64 MiB"}) {
    EXPECT_NE(result.standardOutput.find(option), std::string::npos) << option;
  }
  // Holds both ways: the note about the library must be in the help of a build without the picture
  // form and absent from a build with it.
  EXPECT_EQ(result.standardOutput.find("built without libansilove") == std::string::npos,
            bool{KSTN_TEST_HAVE_PNG_FORM});

  run.arguments = {"--version"};
  result = runView(run);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, std::string("kstnview ") + KSTN_VIEW_VERSION + "\n");
  // The version the package is built as is the changelog's newest entry.
  const std::string changelog = readFile(std::string(KSTN_SOURCE_DIR) + "/docs/changelog");
  // Takes the changelog up to and including its first ")". With no ")" in it, npos + 1 is 0 and
  // the empty string fails the comparison.
  EXPECT_EQ(changelog.substr(0, changelog.find(')') + 1),
            std::string("kstnlist (") + KSTN_VIEW_VERSION + ")");
}

// Each case must give exit status 1, an empty standard output and exactly the one line of message.
TEST(Viewer, FailuresAreOneLineNamingTheFileAndStatusOne) {
  TempDir dir;
  dir.write("LIST.COL", kListing);
  // One directory serves two cases, read as FILE and named by -o.
  std::filesystem::create_directory(dir.file("adir"));
  struct FailureCase {
    std::vector<std::string> arguments;
    std::string message;
    const char* why;
  };
  std::vector<FailureCase> cases = {
      {{"missing.col"}, "kstnview: missing.col: No such file or directory\n", "a missing FILE"},
      {{"adir"}, "kstnview: adir: Is a directory\n", "a directory as FILE"},
      {{"LIST.COL/x"}, "kstnview: LIST.COL/x: Not a directory\n", "a path through a file"},
      {{"--html", "-o", "nodir/page.html", "LIST.COL"},
       "kstnview: nodir/page.html: No such file or directory\n",
       "-o in a missing directory"},
      {{"--html", "-o", "adir", "LIST.COL"},
       "kstnview: adir: Is a directory\n",
       "-o naming a directory"},
      {{"--wide"}, "kstnview: unknown option '--wide' (see kstnview --help)\n", "a bad option"},
  };
  // These two messages exist only in a build without the picture form, so the cases are added at
  // run time.
  if (!KSTN_TEST_HAVE_PNG_FORM) {
    cases.push_back(
        {{"--png", "LIST.COL"},
         "kstnview: --png is not available: this kstnview was built without libansilove\n",
         "--png in a build without it"});
    cases.push_back(
        {{"--apng", "LIST.COL"},
         "kstnview: --apng is not available: this kstnview was built without libansilove\n",
         "--apng in a build without it"});
  }
  for (const FailureCase& row : cases) {
    SCOPED_TRACE(row.why);
    ViewRun run;
    // Running inside the directory lets the arguments be relative, so the messages can be compared
    // whole, without the temporary path.
    run.directory = dir.path();
    run.arguments = row.arguments;
    const ViewResult result = runView(run);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, row.message);
  }
  // Checked after all the cases: only the two entries made above may remain, so a failed -o has
  // left neither an output nor a temporary file.
  EXPECT_EQ(directoryListing(dir.path()), "LIST.COL\nadir\n") << "nothing left behind";
}

// Writes to /dev/full fail with "no space left", which gives a failing output without filling a
// disk. With no file name to give, the message says "standard output".
TEST(Viewer, AFailedWriteToStandardOutput) {
  ViewRun run;
  run.standardInput = kListing;
  run.outputFile = "/dev/full";
  const ViewResult result = runView(run);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, "kstnview: standard output: No space left on device\n");
}

// Three runs in a row: a write that fails, the same command succeeding over the old file, and a
// file that did not exist. The second relies on the first having left the old page and its mode
// alone.
TEST(Viewer, OutputFileIsReplacedWholeOrNotAtAll) {
  TempDir dir;
  dir.write("LIST.COL", kListing);
  dir.write("page.html", "the old page");
  ::chmod(dir.file("page.html").c_str(), 0640);

  ViewRun run;
  run.directory = dir.path();
  run.arguments = {"--html", "-o", "page.html", "LIST.COL"};
  run.fileSizeLimit = 200;  // the page is larger: its write fails part-way
  ViewResult result = runView(run);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, "kstnview: page.html: File too large\n");
  EXPECT_EQ(dir.read("page.html"), "the old page");
  EXPECT_EQ(directoryListing(dir.path()), "LIST.COL\npage.html\n") << "no temporary left";

  // Only the limit is lifted, so the run that now succeeds is otherwise the one that failed.
  run.fileSizeLimit.reset();
  result = runView(run);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  // The same page sent to standard output is the reference: -o must put exactly those bytes in the
  // file.
  ViewRun toStandardOutput = run;
  toStandardOutput.arguments = {"--html", "LIST.COL"};
  EXPECT_EQ(dir.read("page.html"), runView(toStandardOutput).standardOutput);
  // Under the common mask of 022 a new file would get 0644, so 0640 shows that the mode was
  // carried over.
  EXPECT_EQ(permissionBits(dir.file("page.html")), 0640u) << "an existing file keeps its mode";
  EXPECT_EQ(directoryListing(dir.path()), "LIST.COL\npage.html\n");

  run.arguments = {"--html", "-o", "new.html", "LIST.COL"};
  ASSERT_EQ(runView(run).exitStatus, 0);
  // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the new file must have 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(permissionBits(dir.file("new.html")), 0666u & ~mask) << "readable by the web server";
}

// Two outputs that must not be replaced by a new file: a symbolic link, whose target gets the
// text, and a pipe.
TEST(Viewer, OutputThroughALinkAndToAPipe) {
  TempDir dir;
  dir.write("LIST.COL", kListing);
  dir.write("target.txt", "old");
  std::filesystem::create_symlink("target.txt", dir.file("link.txt"));
  ViewRun run;
  run.directory = dir.path();
  run.arguments = {"--text", "-o", "link.txt", "LIST.COL"};
  ASSERT_EQ(runView(run).exitStatus, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt"))) << "the link is kept";
  // The text form of the listing: the colour codes are gone, CR LF has become LF, the blanks are
  // kept and each 0xCD is now the three UTF-8 bytes of U+2550.
  EXPECT_EQ(dir.read("target.txt"), "  \n        The Title\n\xE2\x95\x90\xE2\x95\x90\n");

  // Standard output is a pipe here: written directly, not replaced.
  run.arguments = {"--text", "-o", "/dev/stdout", "LIST.COL"};
  const ViewResult result = runView(run);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  // The link's target still holds the text of the first run, so it serves as the expected output
  // of the second.
  EXPECT_EQ(result.standardOutput, dir.read("target.txt"));
}

// Tries the option, the two environment variables and the kind of output against each other, as
// pairs of them can disagree.
TEST(Viewer, ColourWhenTheOutputIsATerminalUnlessToldOtherwise) {
  struct ColourCase {
    bool terminal;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    bool coloured;
    const char* why;
  };
  // The order these rows pin down: --colour=always or never decides first, then a non-empty
  // NO_COLOR or a TERM of exactly "dumb" turns colour off, and otherwise a terminal gets colour
  // and a pipe does not. NO_COLOR=0 still counts, as only emptiness matters.
  const ColourCase cases[] = {
      {true, {}, {}, true, "a terminal"},
      {false, {}, {}, false, "a pipe"},
      {true, {}, {"NO_COLOR=1"}, false, "NO_COLOR"},
      {true, {}, {"NO_COLOR="}, true, "an empty NO_COLOR does not count"},
      {true, {"--colour=always"}, {"NO_COLOR=1"}, true, "--colour=always over NO_COLOR"},
      {true, {}, {"TERM=dumb"}, false, "a dumb terminal"},
      {true, {}, {"TERM=dumb", "NO_COLOR="}, false, "a dumb terminal with an empty NO_COLOR"},
      {true, {}, {"TERM=xterm-256color", "NO_COLOR=0"}, false, "NO_COLOR on a colour terminal"},
      {true, {}, {"TERM=xterm-256color"}, true, "a colour terminal"},
      {true, {}, {"TERM="}, true, "an empty TERM is not dumb"},
      {true, {}, {"TERM=Dumb"}, true, "only the exact name"},
      {true, {"--colour=always"}, {"TERM=dumb"}, true, "--colour=always over TERM=dumb"},
      {true, {"--colour=never"}, {"TERM=xterm-256color"}, false, "never on a colour terminal"},
      {false, {"--colour=always"}, {}, true, "always, even into a pipe"},
      {true, {"--colour=never"}, {}, false, "never, even on a terminal"},
      {true, {"--colour=auto"}, {}, true, "auto as the default"},
      {true, {"--text"}, {}, false, "the text form has no colour"},
  };
  for (const ColourCase& row : cases) {
    SCOPED_TRACE(row.why);
    const ViewResult result =
        runView(viewRunOf(kListing, row.arguments, row.environment, row.terminal));
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    // With a terminal the text arrives there and not in the captured standard output, so the
    // checks must look at the right one.
    const std::string& shown = row.terminal ? result.terminal : result.standardOutput;
    // Without this, an empty output would pass the uncoloured cases, which only ask that no escape
    // is found.
    EXPECT_NE(shown.find("The Title"), std::string::npos);
    // The |14 before the title is bright yellow: a reset, then 93 for the foreground and 40 for
    // the black background. The next check is stricter for uncoloured output, where no ESC at all
    // may appear.
    EXPECT_EQ(shown.find("\x1b[0;93;40mThe Title") != std::string::npos, row.coloured) << shown;
    EXPECT_EQ(shown.find('\x1b') != std::string::npos, row.coloured);
  }
}

// The SAUCE record is the last 128 bytes. The output must be at least that long: for less, the
// subtraction wraps round and substr throws, so the callers check the exit status first.
std::string sauceOf(const std::string& ansi) { return ansi.substr(ansi.size() - 128); }

TEST(Viewer, AnsiDateIsTheFilesOrTodayForStandardInput) {
  if (!haveFaketime()) KSTN_SKIP_WITHOUT_TOOL("faketime is not installed");
  TempDir dir;
  dir.write("LIST.COL", kListing);
  // The file's date and the pretended clock are years apart, so the date in the record shows which
  // of them was used.
  setModificationTime(dir.file("LIST.COL"), "2001-07-04 09:30:00");
  ViewRun run;
  run.directory = dir.path();
  run.fakeTime = "2024-02-09 10:00:00";
  run.arguments = {"--ansi", "LIST.COL"};
  const ViewResult fromFile = runView(run);
  ASSERT_EQ(fromFile.exitStatus, 0) << fromFile.standardError;
  // The date starts at byte 82, after 7 bytes of identifier and version, 35 of title and 40 of
  // blanks, and is eight digits long.
  EXPECT_EQ(sauceOf(fromFile.standardOutput).substr(82, 8), "20010704");
  EXPECT_EQ(runView(run).standardOutput, fromFile.standardOutput)
      << "the same file, the same bytes";

  // Without a FILE there is no modification time to take, so the expected date is the pretended
  // today.
  run.arguments = {"--ansi"};
  run.standardInput = kListing;
  const ViewResult fromInput = runView(run);
  ASSERT_EQ(fromInput.exitStatus, 0) << fromInput.standardError;
  EXPECT_EQ(sauceOf(fromInput.standardOutput).substr(82, 8), "20240209");
}

// The last 128 bytes of a file: a SAUCE record for character art whose
// title is `title` padded with blanks.
std::string sauceTitled(const std::string& title) {
  std::string bytes(128, '\0');
  bytes.replace(0, 7, "SAUCE00");
  // `title` may have at most 35 bytes. For a longer one 35 - size wraps round to a huge count.
  bytes.replace(7, 35, title + std::string(35 - title.size(), ' '));
  // Byte 94 is the data type, and 1 marks character data. The other fields stay zero.
  bytes[94] = 1;
  return bytes;
}

// The two expected titles are in different encodings: CP437 bytes for the record, and UTF-8 with
// markup escaped for the page.
struct TitleCase {
  std::vector<std::string> arguments;
  std::string input;
  std::string sauceTitle;  // without its padding
  std::string htmlTitle;
  const char* why;
};

// The bytes below 0x20 and 0x7F in `text`, LF apart.
std::string controlBytes(std::string_view text) {
  // The bytes found are returned, not just a yes or no, so a failed comparison with "" shows which
  // ones they were.
  std::string found;
  for (const char c : text) {
    // Where char is signed, 0xCD would be negative and count as below 0x20. The cast keeps CP437
    // and UTF-8 bytes out of the result.
    const auto byte = static_cast<uint8_t>(c);
    if ((byte < 0x20 || byte == 0x7F) && c != '\n') found += c;
  }
  return found;
}

// Each case through the real kstnview, --ansi and --html.
void expectTitles(const std::vector<TitleCase>& cases) {
  for (const TitleCase& row : cases) {
    SCOPED_TRACE(row.why);
    ViewRun run;
    run.standardInput = row.input;
    run.arguments = row.arguments;
    // The form goes last so that the second run can swap it by replacing only the last argument,
    // with the title options unchanged.
    run.arguments.push_back("--ansi");
    const ViewResult ansi = runView(run);
    ASSERT_EQ(ansi.exitStatus, 0) << ansi.standardError;
    std::string title = sauceOf(ansi.standardOutput).substr(7, 35);
    // Looks at all 35 bytes of the field, before the padding is cut off.
    EXPECT_EQ(controlBytes(title), "");
    // For a field of blanks only, find_last_not_of gives npos, npos + 1 is 0 and the whole title
    // is erased, leaving "".
    title.erase(title.find_last_not_of(' ') + 1);
    EXPECT_SAME_BYTES(title, row.sauceTitle);
    run.arguments.back() = "--html";
    const ViewResult html = runView(run);
    ASSERT_EQ(html.exitStatus, 0) << html.standardError;
    EXPECT_EQ(controlBytes(html.standardOutput), "");
    const std::size_t open = html.standardOutput.find("<title>");
    ASSERT_NE(open, std::string::npos);
    const std::size_t close = html.standardOutput.find("</title>", open);
    ASSERT_NE(close, std::string::npos);
    // 7 is the length of "<title>", so the text compared lies strictly between the two tags.
    EXPECT_SAME_BYTES(html.standardOutput.substr(open + 7, close - open - 7), row.htmlTitle);
  }
}

// The rows go up in precedence: the title line is used when nothing else is there, the record in
// the input beats it, and --title beats both.
TEST(Viewer, TitleFromTheOptionTheRecordOrTheTitleLine) {
  const std::string record = sauceTitled("Old News");
  // The typed é is C3 A9 in UTF-8 and must be the single byte 0x82 in the record. The literals are
  // split before "bec" because b is a hex digit and would be taken into the escape.
  expectTitles({
      {{}, kListing, "The Title", "The Title", "the listing's title line"},
      {{}, kListing + "\x1A" + record, "Old News", "Old News", "the input's SAUCE title"},
      {{"--title",
        "Qu\xC3\xA9"
        "bec <BBS>"},
       kListing + "\x1A" + record,
       "Qu\x82"
       "bec <BBS>",
       "Qu\xC3\xA9"
       "bec &lt;BBS&gt;",
       "--title first; UTF-8 typed, CP437 stored"},
      {{"--title=" + std::string(40, 'x')},
       kListing,
       std::string(35, 'x'),
       std::string(40, 'x'),
       "cut to 35 only in the record"},
  });
}

// A title from the file passes the rule its form has for the text: "?" for
// each control byte in the record, the CP437 glyph on the page. A typed
// title keeps its characters on the page (U+FFFD for a malformed byte, a
// control character left out) and goes through the CP437 table into the
// record.
TEST(Viewer, TitlesCarryNoControlCodes) {
  // A terminal would take this as a command to set its window title, ended by BEL. Neither ESC nor
  // BEL may reach a title as a control byte.
  const std::string listing = "|14Handle \x1b]0;PWNED\x07 end\r\n";
  expectTitles({
      {{},
       listing,
       "Handle ?]0;PWNED? end",
       "Handle \xE2\x86\x90]0;PWNED\xE2\x80\xA2 end",
       "ESC and BEL in the title line"},
      {{},
       std::string("\x01\x1A\x7F\r\x1b[2J\0x", 10) + "\r\n",
       "?????[2J?x",
       "\xE2\x98\xBA\xE2\x86\x92\xE2\x8C\x82\xE2\x99\xAA\xE2\x86\x90[2J x",
       "a lone CR, Ctrl-Z, DEL and NUL in the title line"},
      {{},
       kListing + "\x1A" +
           sauceTitled("\x1b]0;Old\x07\x9B"
                       "31m"),
       "?]0;Old?\x9B"
       "31m",
       "\xE2\x86\x90]0;Old\xE2\x80\xA2\xC2\xA2"
       "31m",
       "control bytes in the input's SAUCE title"},
      {{"--title", "\xE2\x98\xBA Smile \xE2\x99\xA5"},
       kListing,
       "? Smile ?",
       "\xE2\x98\xBA Smile \xE2\x99\xA5",
       "characters CP437 has only as control bytes"},
      {{"--title",
        "a\x01"
        "b\x1b[31mc\x7F"
        "d\xC2\x9B"
        "e\tf"},
       kListing,
       "a?b?[31mc?d?e?f",
       "ab[31mcdef",
       "typed control characters: C0, DEL, C1"},
      {{"--title", "x\xFFy\xE2\x82z\xED\xA0\x80"},
       kListing,
       "x?y??z???",
       "x\xEF\xBF\xBDy\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
       "malformed UTF-8: a stray byte, a cut sequence, a surrogate"},
      {{"--title", "<script>&'\""},
       listing,
       "<script>&'\"",
       "&lt;script&gt;&amp;&#39;&quot;",
       "markup typed"},
  });
}

// The input holds only line ends and a colour code, so there is not one character to draw. That
// must be an error naming standard input, not an empty picture.
TEST(Viewer, ThePictureNeedsText) {
  if (!KSTN_TEST_HAVE_PNG_FORM) KSTN_SKIP_WITHOUT_PNG_FORM();
  TempDir dir;
  ViewRun run;
  run.directory = dir.path();
  run.standardInput = "\r\n|14\r\n";
  run.arguments = {"--png", "-o", "out.png"};
  const ViewResult result = runView(run);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, "kstnview: standard input: no text to draw\n");
  // The failure must leave no output file behind, even though -o named one.
  EXPECT_FALSE(dir.exists("out.png"));
}

}  // namespace
}  // namespace kstn::test
