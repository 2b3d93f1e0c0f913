// The reader of pipe-coded display files: codes, line ends, SAUCE.
#include "viewer/pipe_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cells.h"
#include "viewer/sauce.h"

namespace kstn::test {
namespace {

using view::Line;
using view::readDisplayFile;

// One input and the lines the reader should make of it. A run() given only text stands for light
// grey (7) on black (0), the colours a file starts with; its second argument is the foreground and
// its third the background.
struct ReadCase {
  std::string input;
  std::vector<Line> expected;
  const char* why;
};

// Codes 00 to 15 set the foreground and 16 to 31 the background, as the code less 16, each leaving
// the other colour as it was. So "|14Hi|17!" gives "Hi" in 14 on 0, then "!" in 14 on 1. Colours
// last across line ends, and only CR LF together ends a line.
TEST(PipeReader, CodesAndLineEnds) {
  const ReadCase cases[] = {
      {"", {}, "nothing"},
      {"plain\r\n", {run("plain")}, "light grey on black at the start"},
      {"|14Hi|17!\r\n", {run("Hi", 14) + run("!", 14, 1)}, "foreground, then a background"},
      {"|20|09x\r\n", {run("x", 9, 4)}, "background then foreground: both hold"},
      {"|00a|15b\r\n", {run("a", 0) + run("b", 15)}, "the first and last foreground"},
      {"|16a|23b\r\n", {run("a", 7, 0) + run("b", 7, 7)}, "the first and last plain background"},
      {"|24a|31b\r\n", {run("a", 7, 8) + run("b", 7, 15)}, "|24-|31: the bright backgrounds"},
      {"|32|99x\r\n", {run("|32|99x")}, "past |31 a code is text"},
      {"|2x|1\r\n", {run("|2x|1")}, "| and one digit is text"},
      {"a|", {run("a|")}, "| as the last byte"},
      {"a|1", {run("a|1")}, "| and one digit as the last bytes"},
      {"||12x\r\n", {run("|") + run("x", 12)}, "| before a code"},
      {"|-1|+2| 3\r\n", {run("|-1|+2| 3")}, "signs and blanks are not digits"},
      {"|0A|1:|/9\r\n",
       {run("|0A|1:|/9")},
       "letters and the bytes next to the digits are not digits"},
      {"a|12\r\nb\r\n", {run("a"), run("b", 12)}, "a code at a line end colours the next line"},
      {"|12\r\n", {{}}, "a code alone makes an empty line"},
      {"a\r\n|12", {run("a")}, "codes after the last line end make no line"},
      {"a\r\nb", {run("a"), run("b")}, "a last line without CR LF"},
      {"\r\n\r\n", {{}, {}}, "empty lines"},
      {"a\rb\nc\n\r\r\n", {run("a\rb\nc\n\r")}, "lone CR and LF are characters"},
      {"\r\r\n", {run("\r")}, "CR before CR LF"},
      {"a\x1A"
       "b\r\n",
       {run("a\x1A"
            "b")},
       "a Ctrl-Z without SAUCE is a character"},
      {std::string("\0\x1B\x7F\xFF", 4), {run(std::string("\0\x1B\x7F\xFF", 4))}, "any byte"},
      {"|1\r\n2x", {run("|1"), run("2x")}, "a line end between | and digits"},
  };
  for (const ReadCase& row : cases) {
    SCOPED_TRACE(row.why);
    const view::DisplayFile file = readDisplayFile(row.input);
    // Both comparisons are non-fatal, so a mismatch in the described form still lets the exact one
    // run and report.
    EXPECT_EQ(describe(file.lines), describe(row.expected));
    EXPECT_EQ(file.lines, row.expected);
    // No input in this table carries a SAUCE record, so the width must be the usual 80 and the
    // title empty.
    EXPECT_EQ(file.columns, 80);
    EXPECT_EQ(file.sauceTitle, "");
  }
}

// Builds a 128-byte SAUCE record to append to an input. Only the fields passed in are filled; the
// other bytes after the signature and version stay NUL.
std::string record(const std::string& title, uint8_t dataType, uint16_t columns,
                   uint8_t comments = 0) {
  std::string bytes(128, '\0');
  bytes.replace(0, 7, "SAUCE00");
  std::string padded = title;
  // resize() pads a short title and cuts a long one, so the replacement is always 35 bytes for 35
  // and the later offsets hold.
  padded.resize(35, ' ');
  bytes.replace(7, 35, padded);
  bytes[94] = static_cast<char>(dataType);
  bytes[96] = static_cast<char>(columns & 0xFF);
  // The width is stored low byte first: 5000 is 0x1388, so byte 96 gets 0x88 and byte 97 gets
  // 0x13.
  bytes[97] = static_cast<char>(columns >> 8);
  bytes[104] = static_cast<char>(comments);
  return bytes;
}

// The title goes in padded to 35 bytes and must come back without its 25 trailing blanks.
TEST(PipeReader, SauceRecordEndsTheTextAndGivesTitleAndWidth) {
  const view::DisplayFile file = readDisplayFile("|14Hi\r\n\x1A" + record("Board News", 1, 132));
  EXPECT_EQ(file.lines, std::vector<Line>{run("Hi", 14)});
  EXPECT_EQ(file.sauceTitle, "Board News");
  EXPECT_EQ(file.columns, 132);
}

TEST(PipeReader, SauceEdges) {
  struct SauceCase {
    std::string input;
    std::vector<Line> expected;
    uint16_t columns;
    const char* why;
  };
  // Joined by appending: g++ 12 at -O3 warns falsely on "literal" + string.
  auto join = [](std::string text, const std::string& more) { return text.append(more); };
  // A comment block of one line: the 5-byte mark and 64 bytes of text. The records that follow it
  // pass 1 as their comment count to match.
  const std::string comment = join("COMNT", std::string(64, 'c'));
  const SauceCase cases[] = {
      {join("a\x1A"
            "b\r\n\x1A",
            record("T", 1, 80)),
       {run("a\x1A"
            "b")},
       80,
       "only the Ctrl-Z before the record ends the text"},
      {join("a\r\n\x1A", join(comment, record("T", 1, 80, 1))),
       {run("a")},
       80,
       "a comment block goes with the record"},
      {join("a\r\n", record("T", 1, 80)),
       {run("a")},
       80,
       "a record without Ctrl-Z is still no text"},
      {join("a\r\n\x1A", record("T", 1, 0)), {run("a")}, 80, "width 0 means the usual 80"},
      {join("a\r\n\x1A", record("T", 5, 160)),
       {run("a")},
       80,
       "a width only counts for character art"},
      {join("a\r\n\x1A", record("T", 1, 5000)), {run("a")}, 80, "an absurd width is not used"},
      {join("a\r\n\x1A", record("T", 1, 1000)), {run("a")}, 1000, "the widest width used"},
      {join("a\r\n\x1A", record("T", 1, 1001)), {run("a")}, 80, "one more is not used"},
      {join("\x1A", record("T", 1, 40)), {}, 40, "a record with no text"},
      {join(comment, record("T", 1, 80, 1)), {}, 80, "a comment block and the record, no text"},
  };
  for (const SauceCase& row : cases) {
    SCOPED_TRACE(row.why);
    const view::DisplayFile file = readDisplayFile(row.input);
    EXPECT_EQ(describe(file.lines), describe(row.expected));
    EXPECT_EQ(file.columns, row.columns);
    // Each record here is titled "T", so the title must be read even where the width is refused,
    // as with 0, 1001 or data type 5.
    EXPECT_EQ(file.sauceTitle, "T");
  }
}

// One byte after the record means it no longer ends the file, so all 131 bytes (2 + 128 + 1),
// Ctrl-Z and NULs included, become one line of text.
TEST(PipeReader, SauceNotAtTheVeryEndIsText) {
  const std::string bytes = "a\x1A" + record("T", 1, 80) + "x";
  const view::DisplayFile file = readDisplayFile(bytes);
  ASSERT_EQ(file.lines.size(), 1u);
  EXPECT_EQ(file.lines[0].size(), bytes.size());
  EXPECT_EQ(file.sauceTitle, "");
}

// The title is the first line that is not all blanks, trimmed at both ends and free of colour
// codes, even when the colour changes within it. Backgrounds from 8 up count as iCE: |23 gives 7
// and does not, |24 gives 8 and does.
TEST(DisplayFile, TitleLineAndIceColours) {
  struct TitleCase {
    std::string input;
    std::string title;
    bool ice;
    const char* why;
  };
  const TitleCase cases[] = {
      {"  \r\n     |14The Title  \r\n|15===\r\n", "The Title", false, "a listing's centred title"},
      {"", "", false, "no lines"},
      {"   \r\n\r\n", "", false, "only blanks"},
      {"|28x\r\n", "x", true, "a bright background"},
      {"|23x|12y\r\n", "xy", false, "bright foregrounds are not iCE"},
      {"|24x\r\n", "x", true, "dark grey, the first bright background"},
  };
  for (const TitleCase& row : cases) {
    SCOPED_TRACE(row.why);
    const view::DisplayFile file = readDisplayFile(row.input);
    EXPECT_EQ(view::titleLine(file), row.title);
    EXPECT_EQ(view::usesIceColours(file), row.ice);
  }
}

}  // namespace
}  // namespace kstn::test
