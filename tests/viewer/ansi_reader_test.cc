// The ANSI reader: each sequence ANSI.SYS knew, on the cells it draws, the
// sequences it drops, and the bounds on what a file can ask for.
#include "viewer/ansi_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/ansi_form.h"
#include "viewer/html_form.h"
#include "viewer/messages.h"
#include "viewer/sauce.h"
#include "viewer/terminal_form.h"

namespace kstn::test {
namespace {

using view::Cell;
using view::DisplayFile;
using view::readAnsiFile;

const std::string E = "\x1b[";

// The characters of each line, a cell never written shown as the blank it is.
std::vector<std::string> textOf(const DisplayFile& file) {
  std::vector<std::string> rows;
  for (const view::Line& line : file.lines) {
    std::string row;
    for (const Cell& cell : line) row += static_cast<char>(cell.character);
    rows.push_back(row);
  }
  return rows;
}

// Ctrl-Z and a SAUCE record for character art `columns` wide.
std::string sauceEnd(uint16_t columns, bool iceColours) {
  view::SauceFields fields;
  fields.title = "Art";
  fields.date = {1996, 3, 15};
  fields.columns = columns;
  fields.iceColours = iceColours;
  return view::kCtrlZ + view::sauceRecord(fields);
}

struct TextCase {
  std::string input;
  std::vector<std::string> rows;
  const char* why;
};

TEST(AnsiReader, CursorMovesAndControlsPlaceTheCharacters) {
  const std::string eighty(80, 'x');
  const TextCase cases[] = {
      {"AB\r\nC", {"AB", "C"}, "CR LF"},
      {"AB\rC", {"CB"}, "CR alone returns to the first column"},
      {"AB\nC", {"AB", "  C"}, "LF alone goes down in the same column, as on DOS"},
      {"ABC\b\bZ", {"AZC"}, "backspace"},
      {"\b\bZ", {"Z"}, "backspace stops at the left edge"},
      {"A\tB\tC", {"A       B       C"}, "TAB to the next multiple of 8"},
      {std::string(78, '.') + "\tZ", {std::string(78, '.') + " Z"}, "TAB stops at the last column"},
      {eighty + "Y", {eighty, "Y"}, "the 80th character wraps at once"},
      {eighty + "\r\nY",
       {eighty, "", "Y"},
       "so CR LF after it leaves a blank row (no deferred wrap)"},
      {"ABCDEF" + E + "3DZ", {"ABCZEF"}, "back"},
      {"AB" + E + "50DZ", {"ZB"}, "back stops at the left edge"},
      {"AB" + E + "3CZ", {"AB   Z"}, "forward"},
      {"AB" + E + "CZ" + E + "0CY", {"AB Z Y"}, "forward by 1 when the number is missing or 0"},
      {"AB" + E + "999CZ", {"AB" + std::string(77, ' ') + "Z"}, "forward stops at the right edge"},
      {"A\r\n\r\nB" + E + "2AZ", {"AZ", "", "B"}, "up"},
      {"A" + E + "9AZ", {"AZ"}, "up stops at the top"},
      {"A" + E + "2BZ", {"A", "", " Z"}, "down"},
      {"A" + E + "5B", {"A"}, "a move down writes no row"},
      {E + "3;5HZ", {"", "", "    Z"}, "a position"},
      {E + "2;3fZ", {"", "  Z"}, "f is H"},
      {"AB" + E + "HZ", {"ZB"}, "H alone is home"},
      {E + ";5HZ", {"    Z"}, "a missing row is 1"},
      {E + "3;HZ", {"", "", "Z"}, "a missing column is 1"},
      {E + "1;999HZ", {std::string(79, ' ') + "Z"}, "a column past the edge is the last"},
      {"Hello" + E + "1;2HEY", {"HEYlo"}, "a move back overwrites"},
      {"ABC" + E + "s\r\nDEF" + E + "uZ", {"ABCZ", "DEF"}, "save and restore"},
      {"AB" + E + "uZ", {"ZB"}, "restore without a save is home"},
      {"ABCDEF" + E + "1;3H" + E + "KZ", {"ABZ"}, "erase to the end of the line"},
      {"ABCDEF" + E + "1;3H" + E + "1KZ", {"  ZDEF"}, "erase from the start"},
      {"ABCDEF" + E + "1;3H" + E + "2KZ", {"  Z"}, "erase the line"},
      {"AB\r\nCD\r\nEF" + E + "2;2H" + E + "JZ", {"AB", "CZ"}, "erase below"},
      {"AB\r\nCD\r\nEF" + E + "2;2H" + E + "1JZ", {"", " Z", "EF"}, "erase above"},
      {"AB\r\nCD" + E + "2JZ", {"Z"}, "clear the screen and home"},
      {"AB\x1A"
       "CD",
       {"AB"},
       "Ctrl-Z ends the text"},
      {std::string("A\x07\x01\x7F\x00\x1F"
                   "B",
                   7),
       {"AB"},
       "other control bytes are dropped"},
      {"A\x1b]0;title\x07"
       "B\x1b]2;t\x1b\\C",
       {"ABC"},
       "OSC to BEL or ST"},
      {"A\x1bPqxx\x1b\\B\x1b_apc\x1b\\C\x1b^pm\x07"
       "D\x1bXsos\x1b\\E",
       {"ABCDE"},
       "DCS, APC, PM, SOS"},
      {"A" + E + "6nB" + E + "cC" + E + ">cD" + E + "?25lE", {"ABCDE"}, "queries and modes"},
      {"A" + E + "?7hB" + E + "=7hC" + E + "1 qD" + E + "4:3mE",
       {"ABCDE"},
       "private markers, intermediates and sub-parameters"},
      {"A\x1b"
       "cB\x1b(0C\x1b#8D\x1b"
       "7E",
       {"ABCDE"},
       "other ESC sequences"},
      {"A" + E +
           "12\x01"
           "B",
       {"AB"},
       "a control byte cuts a sequence off"},
      {"A" + E + "12\x1b[2CB", {"A  B"}, "so does a new ESC"},
      {"A\x1b\x1b[CB", {"A B"}, "ESC ESC ["},
      {"\x80\xB0\xDB\xFF", {"\x80\xB0\xDB\xFF"}, "bytes 128-255 are characters"},
      {"A\r\n\r\n" + E + "44m" + E + "0m\r\n", {"A"}, "nothing after the last row written"},
  };
  for (const TextCase& row : cases) {
    SCOPED_TRACE(row.why);
    const view::ReadResult read = readAnsiFile(row.input);
    EXPECT_EQ(view::describe(read.error), "");
    EXPECT_EQ(textOf(read.file), row.rows);
    EXPECT_EQ(read.file.columns, 80);
  }
}

TEST(AnsiReader, TheSauceRecordGivesTheWidthAndEndsTheText) {
  const std::string wide(160, 'w');
  const view::ReadResult read = readAnsiFile(wide + "Z" + E + "1;999HY" + sauceEnd(160, false));
  EXPECT_EQ(view::describe(read.error), "");
  EXPECT_EQ(read.file.columns, 160);
  EXPECT_EQ(read.file.sauceTitle, "Art");
  EXPECT_EQ(textOf(read.file), (std::vector<std::string>{wide.substr(0, 159) + "Y", "Z"}));

  // A record lying about the width: as wide as a screen may be, else 80.
  for (const uint16_t columns : {uint16_t{0}, uint16_t{1001}, uint16_t{65535}}) {
    SCOPED_TRACE(columns);
    const view::ReadResult lying = readAnsiFile(std::string(100, 'x') + sauceEnd(columns, false));
    EXPECT_EQ(lying.file.columns, 80);
    EXPECT_EQ(textOf(lying.file),
              (std::vector<std::string>{std::string(80, 'x'), std::string(20, 'x')}));
  }
  const view::ReadResult one = readAnsiFile("abc" + sauceEnd(1, false));
  EXPECT_EQ(textOf(one.file), (std::vector<std::string>{"a", "b", "c"}));
}

struct ColourCase {
  std::string sgr;  // what comes before the "x"
  bool iceColours;
  Cell cell;
  const char* why;
};

TEST(AnsiReader, SgrGivesTheColoursAnsiSysGave) {
  // PC colours: 1 blue, 4 red, 6 brown, 7 light grey, 8 dark grey, 12 light
  // red, 14 yellow, 15 white.
  const ColourCase cases[] = {
      {"", false, {'x', 7, 0, false}, "light grey on black to start"},
      {E + "31m", false, {'x', 4, 0, false}, "ANSI 1 is PC red"},
      {E + "34;41m", false, {'x', 1, 4, false}, "ANSI 4 is PC blue"},
      {E + "1;33m", false, {'x', 14, 0, false}, "bright brown is yellow"},
      {E + "1;31m" + E + "22m", false, {'x', 4, 0, false}, "22 undoes bright"},
      {E + "1;31;44m" + E + "0m", false, {'x', 7, 0, false}, "0 resets"},
      {E + "1;31;44m" + E + "m", false, {'x', 7, 0, false}, "nothing is 0"},
      {E + "1;31;;44m", false, {'x', 7, 1, false}, "a missing number is 0"},
      {E + "31;44m" + E + "39m", false, {'x', 7, 1, false}, "39 the default foreground"},
      {E + "31;44m" + E + "49m", false, {'x', 4, 0, false}, "49 the default background"},
      {E + "5;41m", false, {'x', 7, 4, true}, "5 blinks without iCE"},
      {E + "5;41m", true, {'x', 7, 12, false}, "and is a bright background with it"},
      {E + "5;41m" + E + "25m", true, {'x', 7, 4, false}, "25 undoes 5"},
      {E + "7m", false, {'x', 0, 7, false}, "reverse"},
      {E + "1;31;7m", false, {'x', 8, 4, false}, "reverse keeps the bright bit in front"},
      {E + "5;7;41m", true, {'x', 4, 15, false}, "and the blink bit behind"},
      {E + "7;31m" + E + "27m", false, {'x', 4, 0, false}, "27 undoes reverse"},
      {E + "1;31;44;8m", false, {'x', 1, 1, false}, "concealed: the background's colour"},
      {E + "31;8m" + E + "28m", false, {'x', 4, 0, false}, "28 undoes concealed"},
      {E + "1;31;23;24;26m", false, {'x', 12, 0, false}, "23, 24 and 26 change nothing"},
      {E + "2;3;4;6;9;38;5;100;48;90;107m",
       false,
       {'x', 7, 0, true},
       "numbers ANSI.SYS knew not are ignored one by one: 38;5;100 is a blink"},
  };
  for (const ColourCase& row : cases) {
    SCOPED_TRACE(row.why);
    const std::string end = row.iceColours ? sauceEnd(80, true) : "";
    const view::ReadResult read = readAnsiFile(row.sgr + "x" + end);
    ASSERT_EQ(read.file.lines.size(), 1u);
    ASSERT_EQ(read.file.lines[0].size(), 1u);
    EXPECT_EQ(read.file.lines[0][0], row.cell)
        << int{read.file.lines[0][0].foreground} << "/" << int{read.file.lines[0][0].background}
        << (read.file.lines[0][0].blink ? " blink" : "");
  }
}

TEST(AnsiReader, ErasedCellsTakeTheCurrentColours) {
  // On blue the erased cells are cells; on black at the end of a row they go.
  const view::ReadResult blue = readAnsiFile("ABCDEF" + E + "1;3H" + E + "44m" + E + "K");
  ASSERT_EQ(blue.file.lines.size(), 1u);
  ASSERT_EQ(blue.file.lines[0].size(), 80u);
  EXPECT_EQ(blue.file.lines[0][1], (Cell{'B', 7, 0, false}));
  for (std::size_t column = 2; column < 80; ++column) {
    EXPECT_EQ(blue.file.lines[0][column], (Cell{' ', 7, 1, false})) << column;
  }
  // A coloured clear fills the 25 rows of ANSI.SYS's screen.
  const view::ReadResult cleared = readAnsiFile("AB" + E + "41m" + E + "2J");
  ASSERT_EQ(cleared.file.lines.size(), 25u);
  for (const view::Line& line : cleared.file.lines) {
    EXPECT_EQ(line, view::Line(80, Cell{' ', 7, 4, false}));
  }
}

TEST(AnsiReader, BoundsOnWhatAFileCanAskFor) {
  // A move far down writes nothing and costs nothing; writing there is
  // refused in one line.
  const view::ReadResult moved = readAnsiFile("A" + E + "65535B" + E + "65535B" + E + "HZ");
  EXPECT_EQ(view::describe(moved.error), "");
  EXPECT_EQ(textOf(moved.file), std::vector<std::string>{"Z"});

  // A file draws at most 16 rows a byte and a screen more: ten bytes
  // cannot make millions of empty lines.
  EXPECT_EQ(view::describe(readAnsiFile("A" + E + "65535BZ").error),
            "it writes below line 185, more lines than a file of its size may draw");
  EXPECT_EQ(view::describe(readAnsiFile("A" + E + "99BZ").error), "")
      << "99 rows in 7 bytes and a screen";
  EXPECT_EQ(view::describe(readAnsiFile("A" + E + "152BZ").error), "")
      << "8 bytes: the last of 153 rows";
  EXPECT_EQ(view::describe(readAnsiFile("A" + E + "153BZ").error),
            "it writes below line 153, more lines than a file of its size may draw");

  // However long the file, no more than the most lines a display file may
  // have (the bytes that pay for them are colours here).
  std::string farDown = "A";
  for (std::size_t rows = 0; rows <= view::kMostLines; rows += 65535) farDown += E + "65535B";
  for (std::size_t bytes = 0; bytes < view::kMostLines / 16; bytes += 4) farDown += E + "0m";
  const view::ReadResult refused = readAnsiFile(farDown + "Z");
  EXPECT_EQ(view::describe(refused.error),
            "it writes below line 33554432, the most lines a display file may have");
  // Back up from there the file is read.
  EXPECT_EQ(view::describe(readAnsiFile(farDown + E + "1;1HZ").error), "");

  // Numbers saturate at 65535, and past the 16th are not read.
  EXPECT_EQ(textOf(readAnsiFile(E + "99999999999999999999CZ").file),
            std::vector<std::string>{std::string(79, ' ') + "Z"});
  std::string many = E;
  for (int i = 0; i < 20; ++i) many += "1;";
  many += "31mx";
  EXPECT_EQ(readAnsiFile(many).file.lines[0][0], (Cell{'x', 15, 0, false}))
      << "bright, and the 21st number, 31, not read";
  // An unending sequence or string swallows the rest, and nothing more.
  EXPECT_TRUE(readAnsiFile("\x1b]" + std::string(100000, 'x')).file.lines.empty());
  EXPECT_TRUE(readAnsiFile(E + std::string(100000, '9')).file.lines.empty());
}

// A blinking cell (SGR 5 without iCE colours) blinks in every form that
// can: SGR 5 in the .ANS with the record's iCE flag off, SGR 5 on the
// terminal, a class on the page; a file without one gives the forms as
// before.
TEST(AnsiReader, BlinkingCellsBlinkInEveryForm) {
  const DisplayFile file = readAnsiFile("a" + E + "5;31mb").file;
  ASSERT_EQ(file.lines.size(), 1u);
  EXPECT_EQ(file.lines[0][1], (Cell{'b', 4, 0, true}));
  const std::string ansi = view::ansiForm(file, "T", {1996, 3, 15});
  EXPECT_EQ(ansi.substr(0, ansi.find('\x1A')), "\x1b[0;37;40ma\x1b[0;5;31;40mb\r\n\x1b[0m");
  EXPECT_EQ(ansi[ansi.size() - 128 + 105], '\0') << "no iCE flag";
  EXPECT_EQ(readAnsiFile(ansi).file.lines, file.lines);
  EXPECT_EQ(view::terminalForm(file, true), "\x1b[0;37;40ma\x1b[0;5;31;40mb\x1b[0m\n");
  const std::string page = view::htmlForm(file, "T");
  EXPECT_NE(page.find("<pre>\na<span class=\"f4 blink\">b</span>\n</pre>"), std::string::npos)
      << page;
  EXPECT_NE(page.find(".blink{animation:blink 1s step-end infinite}"), std::string::npos);
  EXPECT_EQ(view::htmlForm(readAnsiFile("ab").file, "T").find("blink"), std::string::npos);
}

}  // namespace
}  // namespace kstn::test
