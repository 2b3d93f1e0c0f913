// The ANSI and terminal forms read back by an SGR reader of the tests' own
// give, cell by cell, the characters and colours the pipe codes say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"
#include "sgr_screen/sgr_screen.h"
#include "support/temp_dir.h"
#include "support/view_run.h"
#include "viewer/ansi_form.h"
#include "viewer/pipe_reader.h"
#include "viewer/terminal_form.h"

namespace kstn::test {
namespace {

using view::DisplayFile;

// What the ANSI form should show: the file's cells one after the other,
// control bytes as "?", cut into rows of the lengths given (where the
// screen wraps a long line).
std::vector<ScreenLine> expectedAnsiRows(const DisplayFile& file,
                                         const std::vector<std::size_t>& rowLengths) {
  // The line ends of the file are dropped here, so wrapped and unwrapped lines look alike and only
  // `rowLengths` says where one row stops.
  ScreenLine cells;
  for (const view::Line& line : file.lines) {
    for (const view::Cell& cell : line) {
      // Only codes below 0x20 and 0x7F become "?"; a byte such as 0xFF keeps its own code, because
      // this form is compared in CP437 and not in Unicode.
      const bool control = cell.character < 0x20 || cell.character == 0x7F;
      cells.push_back(
          ScreenCell{control ? U'?' : cell.character, cell.foreground, cell.background});
    }
  }
  std::vector<ScreenLine> rows;
  std::size_t at = 0;
  // A length of 0 gives an empty row and takes no cells, which is how the empty lines of a file
  // are expected.
  for (const std::size_t length : rowLengths) {
    EXPECT_LE(at + length, cells.size()) << "more rows than the file has cells";
    // EXPECT_LE records the failure but lets the function go on, so the loop must stop here,
    // before iterators past the end of `cells` are made.
    if (at + length > cells.size()) break;
    rows.emplace_back(cells.begin() + static_cast<std::ptrdiff_t>(at),
                      cells.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  // Catches lengths that add up to too little, which would otherwise leave the end of the file
  // uncompared.
  EXPECT_EQ(at, cells.size()) << "cells left after the rows";
  return rows;
}

// One row for each line of the file, with no wrapping. Characters go through the CP437 table, so
// control bytes are expected as their glyphs and not as "?".
std::vector<ScreenLine> expectedTerminalLines(const DisplayFile& file) {
  std::vector<ScreenLine> lines;
  for (const view::Line& line : file.lines) {
    ScreenLine shown;
    for (const view::Cell& cell : line) {
      shown.push_back(
          ScreenCell{base::unicodeOf(cell.character), cell.foreground, cell.background});
    }
    lines.push_back(shown);
  }
  return lines;
}

// The first cell that differs, for a readable failure.
::testing::AssertionResult sameCells(const Screen& screen,
                                     const std::vector<ScreenLine>& expected) {
  // A reader that met an error returns only the lines before it, so the error is reported first
  // and those lines are not compared.
  if (!screen.error.empty()) return ::testing::AssertionFailure() << "unreadable: " << screen.error;
  // Running to the larger of the two counts finds missing lines as well as extra ones, after the
  // lines both sides have were compared.
  for (std::size_t row = 0; row < std::max(screen.lines.size(), expected.size()); ++row) {
    if (row >= screen.lines.size() || row >= expected.size()) {
      return ::testing::AssertionFailure()
             << screen.lines.size() << " lines, expected " << expected.size();
    }
    const ScreenLine& got = screen.lines[row];
    const ScreenLine& want = expected[row];
    // The same for cells: a shorter or longer line is reported once the columns both have turned
    // out equal.
    for (std::size_t column = 0; column < std::max(got.size(), want.size()); ++column) {
      if (column >= got.size() || column >= want.size()) {
        return ::testing::AssertionFailure()
               << "line " << row + 1 << " has " << got.size() << " cells, expected " << want.size();
      }
      if (!(got[column] == want[column])) {
        // Lines and columns are counted from 1 in the message. std::hex stays in force until
        // std::dec, and int{} makes the 8-bit colours print as numbers and not as characters.
        return ::testing::AssertionFailure()
               << "line " << row + 1 << ", column " << column + 1 << ": U+" << std::hex
               << static_cast<uint32_t>(got[column].character) << std::dec << " in "
               << int{got[column].foreground} << "/" << int{got[column].background}
               << ", expected U+" << std::hex << static_cast<uint32_t>(want[column].character)
               << std::dec << " in " << int{want[column].foreground} << "/"
               << int{want[column].background};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// One input with the row lengths its ANSI form must give. The terminal form needs no lengths,
// since its lines are the file's own.
struct TrickyCase {
  std::string input;
  std::vector<std::size_t> rows;  // the lengths of the rows on an 80-column screen
  const char* why;
};

// The lengths count cells left once valid codes are gone. "|24bright|31 white background" has 6 +
// 17 = 23, while "|99 and |32" keeps all 11 characters because neither is a code. The control byte
// case passes its length, 23, because a NUL would end the string early; its CR LF splits it into
// 17 cells and 2.
const TrickyCase kTricky[] = {
    {"|14Title|15\r\nnext line\r\n", {5, 9}, "a code at a line end"},
    {"text|", {5}, "| as the last byte"},
    {"|24bright|31 white background\r\n", {23}, "|24 and |31"},
    {"|2x and |2\r\n", {10}, "|2 then a letter"},
    {"|99 and |32\r\n", {11}, "codes past |31"},
    {"|20|14yellow on red|09 light blue\r\n", {24}, "background then foreground"},
    {"|14|20x|07|16y\r\n", {2}, "back to the defaults"},
    {std::string("\x1b]0;owned\x07\x1b[2J\0\x7F\xFF\r\x0A\x1A|\r\n", 23), {17, 2}, "control bytes"},
    // A line of exactly 80 leaves the cursor at the next row's start: no
    // empty row after it.
    {std::string(80, '=') + "\r\n" + std::string(81, '-') + "\r\n" + std::string(160, '#') + "\r\n",
     {80, 80, 1, 80, 80},
     "lines of 80, 81 and 160 characters"},
    {"\r\n\r\n|12\r\n\r\nend", {0, 0, 0, 0, 3}, "empty lines and no last line end"},
};

// Both forms are made from the same parsed file, so a difference between them comes from the form
// or its reader. readAnsiScreen stops at the first 0x1A; what the form writes after that byte is
// not compared here.
TEST(RoundTrip, TrickyInputsCellByCell) {
  for (const TrickyCase& row : kTricky) {
    SCOPED_TRACE(row.why);
    const DisplayFile file = view::readDisplayFile(row.input);
    const std::string ansi = view::ansiForm(file, "T", {1996, 12, 22});
    EXPECT_TRUE(sameCells(readAnsiScreen(ansi, file.columns), expectedAnsiRows(file, row.rows)))
        << "ANSI";
    EXPECT_TRUE(
        sameCells(readTerminalScreen(view::terminalForm(file, true)), expectedTerminalLines(file)))
        << "terminal";
  }
}

TEST(RoundTrip, TheSampleListingFromTheRealProgram) {
  const std::string listing = readFile(goldenPath("USERLIST.COL"));
  const DisplayFile file = view::readDisplayFile(listing);
  // ASSERT and not EXPECT: with another number of lines the sample is not the one the rest of the
  // test is about.
  ASSERT_EQ(file.lines.size(), 63u);
  // Its widest line is a rule of 76 characters: no line wraps, one row each.
  std::vector<std::size_t> rows;
  for (const view::Line& line : file.lines) {
    // The ANSI reader below is given 80 columns, so a line of at most 76 never fills a row, and
    // its own length can stand as the row length.
    ASSERT_LE(line.size(), 76u);
    rows.push_back(line.size());
  }
  // The same cells are now expected from the whole program. The colour is asked for by option
  // because the output is captured and not shown on a terminal.
  for (const std::string form : {"--ansi", "--colour=always"}) {
    SCOPED_TRACE(form);
    ViewRun run;
    run.arguments = {form};
    run.standardInput = listing;
    const ViewResult result = runView(run);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    if (form == std::string("--ansi")) {
      EXPECT_TRUE(
          sameCells(readAnsiScreen(result.standardOutput, 80), expectedAnsiRows(file, rows)));
    } else {
      EXPECT_TRUE(
          sameCells(readTerminalScreen(result.standardOutput), expectedTerminalLines(file)));
    }
  }
}

// No option is given, so the colours depend on the program seeing a terminal. The cells expected
// are "Hi" in 14 on 0 and " there" in 14 on 4, the foreground lasting past the |20.
TEST(RoundTrip, OnARealTerminal) {
  ViewRun run;
  run.standardInput = "|14Hi|20 there\r\n";
  run.outputToTerminal = true;
  const ViewResult result = runView(run);
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  // What was shown is in `result.terminal`. It must have bare LF line ends, as readTerminalScreen
  // reports a CR as a control character.
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_TRUE(sameCells(readTerminalScreen(result.terminal),
                        expectedTerminalLines(view::readDisplayFile(*run.standardInput))));
}

}  // namespace
}  // namespace kstn::test
