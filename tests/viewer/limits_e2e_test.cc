// kstnview's bounds, through the real binary: how much input it takes (an
// endless device included), what it does when memory runs out, the lines
// --lines chooses and the largest picture it will draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/file_checks.h"
#include "support/program_run.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"
#include "support/view_run.h"
#include "viewer/sauce.h"
#include "viewer/viewer.h"

namespace kstn::test {
namespace {

// The documented limit, written out rather than taken from the program.
constexpr std::size_t k64MiB = std::size_t{64} * 1024 * 1024;

// Every expected refusal is "kstnview: ", the input's name, ": " and then this text. It carries
// the line end, so comparing the whole of standard error also proves that nothing follows that one
// line.
const std::string kTooLarge = "larger than 64 MiB, too big for a display file\n";

// A record at the end of a file: Ctrl-Z and a SAUCE record for character
// art `columns` wide.
std::string sauceEnd(uint16_t columns) {
  view::SauceFields fields;
  fields.title = "Art";
  fields.date = {1996, 3, 15};
  fields.columns = columns;
  // Ctrl-Z is one byte and the record 128, so the tail adds 129 bytes to a file. The size tests
  // below subtract exactly that.
  return view::kCtrlZ + view::sauceRecord(fields);
}

// Why a limit on the program's address space cannot be set here, else
// empty.
std::string whyNoMemoryLimit() {
  if (kSanitizedBuild) {
    return "AddressSanitizer maps terabytes of shadow memory at start, so a program under a "
           "limit on its address space cannot even start";
  }
  if (!emulatorCommand().empty()) return "the emulator's own memory would count against the limit";
  // An empty answer means the limit can be set. memoryLimited() and the memory test both decide by
  // whether this text is empty, so a new reason must never be an empty string.
  return {};
}

// Starts the program with its address space limited to `kibibytes`, where
// that can be done.
std::vector<std::string> memoryLimited(unsigned kibibytes) {
  // With no launcher the run simply has no memory limit. The endless-input test can live with
  // that, as its timeout still ends it. The out-of-memory test cannot, and skips itself.
  if (!whyNoMemoryLimit().empty()) return {};
  // The last "sh" fills $0, so the program and its arguments, placed after it, become "$@" whole,
  // blanks included. The limit is in KiB and survives the exec, which also makes the exit status
  // or signal seen by the test the program's own. Because of &&, a limit that cannot be set means
  // the program is not started at all.
  return {"/bin/sh", "-c", "ulimit -v " + std::to_string(kibibytes) + " && exec \"$@\"", "sh"};
}

// kstnview with standard input from a file or device rather than a pipe.
// Should it read past the limit after all, it runs out of 2 GiB of memory
// long before it could take the test machine's.
ProgramResult viewWithInputFrom(const std::string& path,
                                const std::vector<std::string>& arguments) {
  ProgramRun run;
  run.program = viewProgram();
  run.directory = ".";
  run.fakeTime.clear();
  run.arguments = arguments;
  run.stdinFile = path;
  run.launcher = memoryLimited(2 * 1024 * 1024);
  run.timeoutSeconds = 60;
  return runProgram(run);
}

// Each input goes in twice, as a named file and on standard input, since the limit has to hold on
// both ways in and the message has to name the right one.
TEST(InputLimit, SixtyFourMebibytesCountedInRawBytes) {
  const std::string tail = sauceEnd(80);
  // The cases below place their sizes one byte either side of the limit by way of this length. A
  // tail of another length would mean the record itself has changed.
  ASSERT_EQ(tail.size(), 129u);
  struct SizeCase {
    std::string input;
    std::string text;  // --text's output when it is taken
    bool taken;
    const char* why;
  };
  // The limit is 67,108,864 bytes. With the record, 67,108,735 letters and 129 bytes of tail meet
  // it exactly, and one letter more makes 67,108,865, which is refused. The accepted outputs end
  // in a line end that the input lacks, and show nothing of the record.
  const SizeCase cases[] = {
      {std::string(k64MiB, 'x'), std::string(k64MiB, 'x') + "\n", true, "exactly 64 MiB"},
      {std::string(k64MiB + 1, 'x'), "", false, "one byte more"},
      {std::string(k64MiB - tail.size(), 'x') + tail, std::string(k64MiB - tail.size(), 'x') + "\n",
       true, "64 MiB with the record"},
      {std::string(k64MiB - tail.size() + 1, 'x') + tail, "", false,
       "the record counts: its text alone is under the limit"},
  };
  TempDir dir;
  for (const SizeCase& row : cases) {
    SCOPED_TRACE(row.why);
    dir.write("BIG.COL", row.input);
    for (const bool fromFile : {true, false}) {
      SCOPED_TRACE(fromFile ? "FILE" : "standard input");
      ViewRun run;
      run.directory = dir.path();
      run.arguments = {"--text"};
      if (fromFile) {
        run.arguments.push_back("BIG.COL");
      } else {
        run.standardInput = row.input;
      }
      const ViewResult result = runView(run);
      if (row.taken) {
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(result.standardError, "");
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a failure, and
        // each is up to 64 MiB. The message gives the size instead.
        EXPECT_TRUE(result.standardOutput == row.text)
            << "the whole text, " << row.text.size() << " bytes";
      } else {
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.standardError, std::string("kstnview: ") +
                                            (fromFile ? "BIG.COL" : "standard input") + ": " +
                                            kTooLarge);
        // A refused input must not leave its first part on standard output, so the refusal has to
        // come before any text is written.
        EXPECT_TRUE(result.standardOutput.empty())
            << result.standardOutput.size() << " bytes written";
      }
    }
  }
}

// /dev/zero never ends: the limit is the only thing that stops the read.
TEST(InputLimit, AnEndlessInputStopsAtTheLimit) {
  struct EndlessCase {
    std::vector<std::string> arguments;
    bool onStandardInput;
    std::string message;
    const char* why;
  };
  // Input read through "-" is called "standard input" in the message, just as when no FILE is
  // given, while a named device keeps the name it was given.
  const EndlessCase cases[] = {
      {{"--text", "/dev/zero"}, false, "kstnview: /dev/zero: " + kTooLarge, "as FILE"},
      {{"--text"}, true, "kstnview: standard input: " + kTooLarge, "on standard input"},
      {{"--html", "-"}, true, "kstnview: standard input: " + kTooLarge, "as '-', another form"},
  };
  for (const EndlessCase& row : cases) {
    SCOPED_TRACE(row.why);
    // When the device is the FILE argument, standard input is the empty /dev/null. The message can
    // then only come from reading the argument.
    const ProgramResult result =
        viewWithInputFrom(row.onStandardInput ? "/dev/zero" : "/dev/null", row.arguments);
    // ASSERT leaves the whole test at the first timeout, so the remaining rows do not each wait
    // another minute.
    ASSERT_FALSE(result.timedOut) << "still reading after a minute";
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, row.message);
    EXPECT_EQ(result.standardOutput, "");
  }
}

TEST(MemoryLimit, RunningOutIsOneLineAndLeavesNothing) {
  // Without the limit the large file need not run out of memory, and its row would fail for no
  // fault of the program's.
  if (const std::string why = whyNoMemoryLimit(); !why.empty()) GTEST_SKIP() << why;
  // 16 Mi empty lines fit the input limit; their cells do not fit in 256 MiB.
  TempDir dir;
  dir.write("SMALL.COL", "|14Hi\r\n");
  std::string lineEnds;
  // 16 Mi line ends of two bytes are 32 MiB, half of what the input limit allows, so the refusal
  // expected below is about memory and not about size.
  lineEnds.reserve(std::size_t{32} << 20);
  for (std::size_t i = 0; i < (std::size_t{16} << 20); ++i) lineEnds += "\r\n";
  dir.write("BIG.COL", lineEnds);
  struct MemoryCase {
    std::vector<std::string> arguments;
    int status;
    std::string message;
    const char* why;
  };
  // The first row is the control: it shows that the program starts and works in 256 MiB, so the
  // failure in the second row comes from the size of its input.
  const MemoryCase cases[] = {
      {{"--text", "-o", "out.txt", "SMALL.COL"}, 0, "", "a small file runs within the limit"},
      {{"--html", "-o", "out.txt", "BIG.COL"},
       1,
       "kstnview: BIG.COL: out of memory\n",
       "too many lines for the memory"},
  };
  for (const MemoryCase& row : cases) {
    SCOPED_TRACE(row.why);
    // Written again for each row, because the successful first row replaces it. The failing row
    // needs a known old text to prove that its output file was left alone.
    dir.write("out.txt", "the old text");
    ProgramRun run;
    run.program = viewProgram();
    run.directory = dir.path();
    run.fakeTime.clear();
    run.arguments = row.arguments;
    run.launcher = memoryLimited(256 * 1024);
    run.timeoutSeconds = 60;
    const ProgramResult result = runProgram(run);
    // An allocation failure that nobody catches ends a program by SIGABRT. Looking at the signal
    // tells that apart from an orderly exit with status 1.
    EXPECT_EQ(result.signal, 0) << "killed by a signal";
    EXPECT_EQ(result.exitStatus, row.status);
    EXPECT_EQ(result.standardError, row.message);
    EXPECT_EQ(dir.read("out.txt"), row.status == 0 ? "Hi\n" : "the old text");
    EXPECT_EQ(directoryListing(dir.path()), "BIG.COL\nSMALL.COL\nout.txt\n") << "no temporary";
  }
}

const std::string kFiveLines = "  \r\n|14one\r\ntwo\r\n|12three\r\nfour\r\n";

TEST(LineRange, ChoosesTheLinesOfEveryForm) {
  struct ChosenCase {
    std::vector<std::string> arguments;
    std::string output;
    const char* why;
  };
  const ChosenCase cases[] = {
      {{"--text", "--lines", "1-5"}, "  \none\ntwo\nthree\nfour\n", "every line"},
      {{"--text", "--lines", "1-"}, "  \none\ntwo\nthree\nfour\n", "from the first to the end"},
      {{"--text", "--lines", "2-3"}, "one\ntwo\n", "two in the middle"},
      {{"--text", "--lines=4-"}, "three\nfour\n", "to the end, after ="},
      {{"--text", "--lines", "5-5"}, "four\n", "the last alone"},
      {{"--text", "--lines", "4-999999999"}, "three\nfour\n", "a LAST past the end stops there"},
      {{"--colour=always", "--lines", "5-"},
       "\x1b[0;91;40mfour\x1b[0m\n",
       "the colour of the lines before is kept"},
      {{"--html", "--lines", "3-3"},
       "<pre>\n<span class=\"f14\">two</span>\n</pre>",
       "the page holds only the lines chosen"},
  };
  for (const ChosenCase& row : cases) {
    SCOPED_TRACE(row.why);
    ViewRun run;
    run.arguments = row.arguments;
    run.standardInput = kFiveLines;
    const ViewResult result = runView(run);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    // A page has more around the chosen lines than a row spells out, so it is searched for a
    // fragment, while the other forms must match in full. The test looks at the first argument
    // only, so a row has to put its form first.
    if (row.arguments[0] == "--html") {
      EXPECT_NE(result.standardOutput.find(row.output), std::string::npos) << result.standardOutput;
      EXPECT_NE(result.standardOutput.find("<title>one</title>"), std::string::npos)
          << "the title comes from the whole file";
    } else {
      EXPECT_EQ(result.standardOutput, row.output);
    }
  }
}

uint32_t littleEndian(const std::string& bytes, std::size_t at, std::size_t width) {
  uint32_t value = 0;
  // Starts at the highest byte and works down, so the bytes 02 00 give 0 and then 2. Counting from
  // width to 1 keeps the unsigned index from wrapping below zero. The width may be at most 4, and
  // the caller sees to it that the bytes exist.
  for (std::size_t i = width; i > 0; --i) {
    // Where char is signed, a byte of 0x80 or more would widen to a negative number and set all
    // the bits above it. The cast prevents that.
    value = value << 8 | static_cast<uint8_t>(bytes[at + i - 1]);
  }
  return value;
}

TEST(LineRange, TheAnsiRecordCountsTheLinesChosen) {
  ViewRun run;
  run.arguments = {"--ansi", "--lines", "3-4"};
  run.standardInput = kFiveLines;
  const ViewResult result = runView(run);
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  const std::string& ansi = result.standardOutput;
  // The subtractions below are unsigned and would wrap on a shorter output. The last 129 bytes are
  // Ctrl-Z and the record, and what comes before them is the text.
  ASSERT_GT(ansi.size(), 129u);
  const std::string record = ansi.substr(ansi.size() - 128);
  EXPECT_EQ(ansi.substr(0, ansi.size() - 129),
            "\x1b[0;1;33;40mtwo\r\n\x1b[0;1;31;40mthree\r\n\x1b[0m");
  EXPECT_EQ(littleEndian(record, 98, 2), 2u) << "TInfo2: the lines chosen";
  EXPECT_EQ(littleEndian(record, 90, 4), ansi.size() - 129) << "the size of the text written";
  EXPECT_EQ(record.substr(7, 4), "one ") << "the title line of the whole file";
}

TEST(LineRange, ARangeThatStartsPastTheEnd) {
  struct PastCase {
    std::string input;
    std::string range;
    std::string message;
    const char* why;
  };
  // A FIRST past the end is an error, whereas a LAST past the end is merely cut short, as
  // 4-999999999 shows above. An empty input refuses even 1-, the lowest range that can be written.
  const PastCase cases[] = {
      {kFiveLines, "6-",
       "kstnview: standard input: --lines 6- starts past the end: it has 5 lines\n",
       "one past the last line"},
      {kFiveLines, "7-9",
       "kstnview: standard input: --lines 7-9 starts past the end: it has 5 lines\n",
       "wholly past it"},
      {"", "1-", "kstnview: standard input: --lines 1- starts past the end: it has 0 lines\n",
       "an empty file has no line 1"},
  };
  for (const PastCase& row : cases) {
    SCOPED_TRACE(row.why);
    for (const char* form : {"--text", "--ansi", "--html"}) {
      ViewRun run;
      run.arguments = {form, "--lines", row.range};
      run.standardInput = row.input;
      const ViewResult result = runView(run);
      EXPECT_EQ(result.exitStatus, 1) << form;
      EXPECT_EQ(result.standardError, row.message) << form;
      EXPECT_EQ(result.standardOutput, "") << form;
    }
  }
}

// The size a PNG file states in its header.
struct PictureSize {
  // The zeros are also what pictureSize() returns for bytes that are not a PNG file, so such a
  // file matches no expected size.
  uint32_t width = 0;
  uint32_t height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

PictureSize pictureSize(const std::string& png) {
  // A PNG file has 8 bytes of signature, then a length and the type IHDR of 4 bytes each, then
  // width and height at 16 and 20, which makes 24. The size is checked first because substr()
  // throws when its start is past the end.
  if (png.size() < 24 || png.substr(12, 4) != "IHDR") return {};
  const auto bigEndian = [&png](std::size_t at) {
    uint32_t value = 0;
    // PNG numbers have their highest byte first, the reverse of the record's: 00 00 02 80 is 640.
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(png[at + i]);
    return value;
  };
  return PictureSize{bigEndian(16), bigEndian(20)};
}

std::string repeated(const std::string& line, std::size_t count) {
  std::string text;
  text.reserve(line.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += line;
  return text;
}

class PictureLimit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!KSTN_TEST_HAVE_PNG_FORM) KSTN_SKIP_WITHOUT_PNG_FORM();
  }
};

// The picture library is never asked for a picture it cannot make, so
// standard error holds kstnview's own line and nothing from the library.
TEST_F(PictureLimit, TooLargeIsRefusedBeforeDrawing) {
  // This text follows a number and a blank, while the next one begins with its own blank and
  // follows the bare number. The choice between them tells the user whether a range could help.
  const std::string tall =
      "rows tall: a picture is at most 62500 rows of text; draw a part of it "
      "with --lines FIRST-LAST\n";
  const std::string alone =
      " rows tall: a picture is at most 62500 rows of text, and no --lines range can draw it\n";
  // A line of 62,500 screenfuls at 80 columns, the most one picture holds.
  const std::string tallest = std::string(80 * 62500, 'x') + "\r\n";
  struct LargeCase {
    std::string input;
    std::vector<std::string> lines;  // a --lines range, if any
    std::string message;
    const char* why;
  };
  // A line takes as many rows as it has begun screenfuls: 81 letters at 80 columns take 2, so
  // 31,251 such lines take 62,502. 5,000,001 letters take 62,501 rows in one line, which no range
  // can shorten. In the last case that line is one letter shorter and fits alone, so --lines is
  // offered again.
  const LargeCase cases[] = {
      {repeated("|14x\r\n", 62501), {}, "62501 " + tall, "one line more than the tallest"},
      {repeated(std::string(81, 'x') + "\r\n", 31251),
       {},
       "62502 " + tall,
       "wrapped lines take two rows each"},
      {"|14x\r\n" + sauceEnd(40000),
       {},
       "40000 columns wide: a picture is at most 160 columns wide\n",
       "a width too wide for any form"},
      {"|14x\r\n" + sauceEnd(161),
       {},
       "161 columns wide: a picture is at most 160 columns wide\n",
       "one column more than the widest"},
      {"a\r\nb\r\n" + std::string(80 * 62500 + 1, 'x') + "\r\n",
       {},
       "line 3 alone is 62501" + alone,
       "a line of one screenful more than the tallest"},
      {std::string(80 * 62500 + 1, 'x'),
       {},
       "line 1 alone is 62501" + alone,
       "one character more, without a line end"},
      {"a\r\nb\r\n" + std::string(80 * 70000, 'x') + "\r\n",
       {"--lines", "2-"},
       "line 3 alone is 70000" + alone,
       "numbered in the file, not in the range"},
      {tallest + "x\r\n",
       {},
       "62501 " + tall,
       "the tallest line fits: a part without the last line can be drawn"},
  };
  for (const LargeCase& row : cases) {
    SCOPED_TRACE(row.why);
    // Each row has a directory of its own, so an empty listing afterwards proves that neither
    // out.png nor a temporary was left.
    TempDir dir;
    ViewRun run;
    run.directory = dir.path();
    run.arguments = {"--png", "-o", "out.png"};
    run.arguments.insert(run.arguments.end(), row.lines.begin(), row.lines.end());
    run.standardInput = row.input;
    const ViewResult result = runView(run);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, "kstnview: standard input: " + row.message);
    EXPECT_EQ(directoryListing(dir.path()), "") << "nothing written";
  }
}

TEST_F(PictureLimit, TheLargestAndAPartOfATallOne) {
  struct DrawnCase {
    std::vector<std::string> arguments;
    std::string input;
    PictureSize size;
    const char* why;
  };
  const DrawnCase cases[] = {
      // 62,498 rows, one line of two rows, and empty lines after the last
      // character, which are not drawn.
      {{},
       repeated("|14x\r\n", 62498) + std::string(160, 'y') + "\r\n" + repeated("\r\n", 5),
       {640, 1'000'000},
       "the tallest picture"},
      {{"--lines", "1-60"}, repeated("|14x\r\n", 65600), {640, 960}, "the first screenfuls"},
      {{"--lines", "65591-"}, repeated("|14x\r\n", 65600), {640, 160}, "the last ten lines"},
      {{}, "|14x\r\n" + sauceEnd(160), {1280, 16}, "the widest picture"},
  };
  for (const DrawnCase& row : cases) {
    SCOPED_TRACE(row.why);
    TempDir dir;
    ViewRun run;
    run.directory = dir.path();
    run.arguments = {"--png", "-o", "out.png"};
    run.arguments.insert(run.arguments.end(), row.arguments.begin(), row.arguments.end());
    run.standardInput = row.input;
    const ViewResult result = runView(run);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "");
    // After a failed run there may be no out.png to read, and the status and message have already
    // been reported above.
    if (result.exitStatus == 0) {
      EXPECT_EQ(pictureSize(dir.read("out.png")), row.size);
    }
  }
}

}  // namespace
}  // namespace kstn::test
