// The other boards' colour codes: for each dialect, codes in and cells
// out; the pipe codes' own words; and every dialect written by --to read
// back by its reader as the same cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cells.h"
#include "viewer/ansi_form.h"
#include "viewer/board_forms.h"
#include "viewer/board_readers.h"
#include "viewer/input_kinds.h"
#include "viewer/messages.h"
#include "viewer/pipe_reader.h"
#include "viewer/sauce.h"

namespace kstn::test {
namespace {

using view::Cell;
using view::Line;

// One row of a dialect's table: `bytes` goes to the reader whole, and `expected` holds one Line
// for each row of the screen it should give, an empty Line for an empty row. `why` only names the
// row when a check fails.
struct CodeCase {
  const char* why;
  std::string bytes;
  std::vector<Line> expected;
};

// Takes the line by value, so the caller's own line keeps its cells as they were.
Line blinking(Line line) {
  for (Cell& cell : line) cell.blink = true;
  return line;
}

// The kind --from takes by `name`.
const view::InputKind& kind(std::string_view name) {
  // The lookup gives a pointer, null for an unknown name. EXPECT_NE does not end the function, so
  // a reference must still be returned: the first kind stands in, and the test has already failed
  // by then.
  const view::InputKind* found = view::inputKindNamed(name);
  EXPECT_NE(found, nullptr) << name;
  return found != nullptr ? *found : view::inputKinds().front();
}

// Both sides are compared as described text, so a failure shows the cells in words. The checks are
// EXPECTs, so one bad row does not hide the rows after it.
void expectCells(std::string_view dialect, const std::vector<CodeCase>& cases) {
  for (const CodeCase& row : cases) {
    SCOPED_TRACE(std::string(dialect) + ": " + row.why);
    const view::ReadResult read = kind(dialect).read(row.bytes);
    EXPECT_EQ(view::describe(read.error), "");
    EXPECT_EQ(describe(read.file.lines), describe(row.expected));
  }
}

// A Ctrl-Z and a SAUCE record, to be put after a file's text. Its iCE flag changes what the same
// codes mean: blink on background 1 is read as background 9 (1 + 8), steady, when the flag is set.
std::string sauceEnd(bool iceColours) {
  view::SauceFields fields;
  fields.title = "Menu";
  fields.iceColours = iceColours;
  return view::kCtrlZ + view::sauceRecord(fields);
}

// Colours are expected in the PC's order, not ANSI's: red is 4, blue is 1, yellow (brown) 6. High
// intensity adds 8, so `h` then `r` gives 12, and it stays on through the next colour until
// normal. A byte above 127 moves right by its value less 127: 0x83 puts four blanks between a and
// b, while 0xFF would go 128 columns and stops at the last one. A Ctrl-A with nothing after it, at
// the end of the input, leaves no cell.
TEST(BoardCodes, SynchronetCtrlACodesInCellsOut) {
  // Kept as a string of its own because a hex escape takes every hex digit that follows: "\x01b"
  // in one literal would be the single byte 0x1B, not Ctrl-A and the letter b.
  const std::string A = "\x01";
  expectCells(
      "ctrl-a",
      {
          {"each foreground, any case",
           A + "kK" + A + "rR" + A + "gG" + A + "yY" + A + "bB" + A + "mM" + A + "cC" + A + "wW",
           {run("K", 0) + run("R", 4) + run("G", 2) + run("Y", 6) + run("B", 1) + run("M", 5) +
            run("C", 3) + run("W", 7)}},
          {"high intensity before or after the colour",
           A + "h" + A + "rA" + A + "bB" + A + "nC" + A + "g" + A + "HD",
           {run("A", 12) + run("B", 9) + run("C", 7) + run("D", 10)}},
          {"backgrounds in ANSI's order",
           A + "0a" + A + "1b" + A + "2c" + A + "3d" + A + "4e" + A + "5f" + A + "6g" + A + "7h",
           {run("a", 7, 0) + run("b", 7, 4) + run("c", 7, 2) + run("d", 7, 6) + run("e", 7, 1) +
            run("f", 7, 5) + run("g", 7, 3) + run("h", 7, 7)}},
          {"normal in its three forms",
           A + "h" + A + "4x" + A + "ny" + A + "h" + A + "4x" + A + "-y" + A + "h" + A + "4x" + A +
               "_y",
           {run("x", 15, 1) + run("y") + run("x", 15, 1) + run("y") + run("x", 15, 1) + run("y")}},
          {"blink, without iCE",
           A + "i" + A + "4" + A + "yon" + A + "noff",
           {blinking(run("on", 6, 1)) + run("off")}},
          {"blink is a bright background under iCE",
           A + "i" + A + "4" + A + "yon" + A + "noff" + sauceEnd(true),
           {run("on", 6, 9) + run("off")}},
          {"CR, LF and backspace", "abc" + A + "[X" + A + "]Y" + A + "<Z", {run("Xbc"), run(" Z")}},
          {"clear to the end of the line",
           "abcdef\r" + A + "4" + A + ">" + A + "nX",
           {run("X") + run(std::string(79, ' '), 7, 1)}},
          {"clear to the end in light grey on black is as never written",
           "abcdef\r\n" + A + "r12" + A + "<" + A + "n" + A + ">",
           {run("abcdef"), run("1", 4)}},
          {"clear screen", "gone\r\nalso gone" + A + "lnew", {run("new")}},
          {"a byte above 127 moves right",
           "a" + A + "\x83" + "b" + A + "\xFF" + "c",
           {run("a    b") + run(std::string(73, ' ')) + run("c")}},
          {"a literal Ctrl-A", "x" + A + "ay", {run("x\x01y")}},
          {"Z ends the text", "shown" + A + "zhidden", {run("shown")}},
          {"pauses, delays, date, time, sync, flags and levels are removed",
           "a" + A + "pb" + A + "qc" + A + ",d" + A + ";e" + A + ".f" + A + "dg" + A + "th" + A +
               "si" + A + "fj" + A + "\x7Fk" + A + "$l" + A,
           {run("abcdefghijkl")}},
          {"an included file's name, to its line's end",
           "a" + A + "\"text/menu/logon.msg\r\nb",
           {run("a"), run("b")}},
          {"ANSI and other control bytes are dropped",
           "a\x1b[31mb\x07\x7F\x1A" + A + "rhidden",
           {run("a[31mb")}},
      });
}

// The two digits are hexadecimal, upper case only, background first: @X1E is 14 on 1. The length
// limit is tested from both sides: 31 letters between the @ signs stay text, 30 are removed as a
// word. A lone LF keeps the column, so after "cd" the text "ef" starts at column 3 of the next
// row.
TEST(BoardCodes, PcboardCodesInCellsOut) {
  expectCells("pcboard",
              {
                  {"background then foreground",
                   "@X1Eyellow on blue@X07grey",
                   {run("yellow on blue", 14, 1) + run("grey")}},
                  {"a bright background is bright, not blinking",
                   "@XF0ice@X8Fmore",
                   {run("ice", 0, 15) + run("more", 15, 8)}},
                  {"@X00 and @XFF are colours", "@X00a@XFFb", {run("a", 0, 0) + run("b", 15, 15)}},
                  {"@CLS@ clears the screen and homes the cursor; the colour stays",
                   "@X1Egone\r\n@CLS@new",
                   {run("new", 14, 1)}},
                  {"other words are removed", "a@USER@b@PAUSE@c@POS:10@d@BEEP@e", {run("abcde")}},
                  {"an @ that begins no code is a character",
                   "mail@host @ 9am @x1E @X1 @XG0 @Xa0 @user@ @A B@",
                   {run("mail@host @ 9am @x1E @X1 @XG0 @Xa0 @user@ @A B@")}},
                  {"a word longer than 31 characters is text",
                   "@" + std::string(31, 'A') + "@" + "@" + std::string(30, 'B') + "@",
                   {run("@" + std::string(31, 'A') + "@")}},
                  {"CR LF, a lone LF down in the same column",
                   "ab\r\ncd\nef",
                   {run("ab"), run("cd"), run("  ef")}},
                  {"a line past 80 columns wraps there",
                   std::string(85, 'x'),
                   {run(std::string(80, 'x')), run("xxxxx")}},
              });
}

// The tab moves to column 9 without painting: the eight cells it passes keep the default colours
// although green is in force, and only the t is green. Ctrl-Z then ends the text, so the code and
// the word after it give nothing.
TEST(BoardCodes, WildcatCodesInCellsOut) {
  expectCells("wildcat", {
                             {"background then foreground",
                              "@1E@yellow on blue@07@grey",
                              {run("yellow on blue", 14, 1) + run("grey")}},
                             {"a bright background", "@CF@x", {run("x", 15, 12)}},
                             {"an @ that begins no code is a character",
                              "a@b @1E @1e@ @G0@ @@1@",
                              {run("a@b @1E @1e@ @G0@ @@1@")}},
                             {"ends and moves",
                              "@0A@green\r\n\tt\x1A@0C@hidden",
                              {run("green", 10), run("        ") + run("t", 10)}},
                         });
}

// A word is the bar and exactly two upper-case letters, and what follows it is text again: from
// "|UH," the comma stays. |CL drops every row before it but not the colour, so "new" is still 14.
TEST(BoardCodes, PipeCodesOwnWordsAreNotText) {
  expectCells("pipe", {
                          {"|CL clears the screen; the colour stays",
                           "gone\r\n|14also gone|CLnew\r\n",
                           {run("new", 14)}},
                          {"the other two-letter words are removed",
                           "|15Hello |UH,|PA welcome|DE!\r\n",
                           {run("Hello , welcome!", 15)}},
                          {"lower case, one letter or a letter and a digit are text",
                           "|cl |C |C1 |1C |\r\n",
                           {run("|cl |C |C1 |1C |")}},
                          {"a word at the very end", "end|PA", {run("end")}},
                      });
}

// A colour-only file of every colour pair a dialect carries, a line of
// exactly 80 columns, an empty line between, and text that looks like the
// dialect's codes.
view::DisplayFile colourFile(bool blinkAndDarkBackgrounds) {
  // With `blinkAndDarkBackgrounds` the file keeps to backgrounds 0-7 and adds blinking cells, for
  // the dialect whose bright backgrounds would not come back as they were; otherwise all 256 pairs
  // are used and nothing blinks.
  view::DisplayFile file;
  for (uint8_t background = 0; background < 16; ++background) {
    if (blinkAndDarkBackgrounds && background >= 8) break;
    Line line;
    for (uint8_t foreground = 0; foreground < 16; ++foreground) {
      line = line + run("ab", foreground, background);
    }
    if (blinkAndDarkBackgrounds) line = line + blinking(run("blink", 14, background));
    file.lines.push_back(line);
  }
  file.lines.push_back({});
  // A full row leaves the cursor at the wrap, where a line end too many or too few would show as a
  // row gained or lost; the empty line after it makes either visible.
  file.lines.push_back(run(std::string(80, '=')));
  file.lines.push_back({});
  // The colour changes between the bar and "07", so a colour code has to be written there, and the
  // bar must still come back as a character.
  file.lines.push_back(run("|12 |CL || @X1F @USER@ @1F@ @@ \x80\xB0\xDB\xFF", 11, 4) +
                       run("|", 12) + run("07"));
  file.lines.push_back(run(std::string(79, '-'), 2) + run("@", 3));
  file.lines.push_back(run("last"));
  // A code across a full line's end, where no line end comes between.
  file.lines.push_back(run(std::string(78, '+')) + run("|@"));
  // Joined to the row above, the bytes would read "|@C@", and "@C@" has the shape of a PCBoard
  // word, which the reader would remove.
  file.lines.push_back(run("C@ 12 1F@ X1F"));
  return file;
}

TEST(BoardCodes, EveryDialectWrittenReadsBackAsTheSameCells) {
  for (const view::InputKind& to : view::inputKinds()) {
    SCOPED_TRACE(std::string(to.name));
    const bool ctrlA = to.dialect == view::Dialect::ctrlA;
    const view::DisplayFile file = colourFile(ctrlA);
    // The ANSI form has its own writer, which takes a title and a date; the other dialects share
    // boardForm.
    const std::string written = to.dialect == view::Dialect::ansi
                                    ? view::ansiForm(file, "Menu", {1996, 3, 15})
                                    : view::boardForm(file, to.dialect);
    const view::ReadResult back = to.read(written);
    EXPECT_EQ(view::describe(back.error), "");
    EXPECT_EQ(describe(back.file.lines), describe(file.lines));
    // Written files must fill the cells in order: a skipped or overwritten cell would mark the
    // file as drawn with cursor moves.
    EXPECT_FALSE(back.file.cursorMoved);
    // Chosen by its content too, where the file begins with a code.
    if (to.begins != nullptr && to.begins(written)) {
      // With no kind and no file name given, only the bytes can decide. Addresses are compared, so
      // the choice must be the very entry of inputKinds(), not a copy of it.
      EXPECT_EQ(&view::chooseInputKind(nullptr, "", written), &to);
    }
  }
}

// Pipe, PCBoard and Wildcat codes lose the blink but keep background 12, in pipe codes as 16 + 12
// = 28. Ctrl-A has the blink but no bright background: 12 becomes its red (12 - 8 = 4, digit 1),
// with the blink left on from the cell before. The four control characters, CR and LF among them,
// each become a question mark, so they cannot act as line ends.
TEST(BoardCodes, WhatEachDialectCannotSay) {
  view::DisplayFile file;
  file.lines.push_back(blinking(run("b", 14, 1)) + run("i", 15, 12) + run("\x07\x1b\r\n", 2));
  const struct {
    view::Dialect dialect;
    const char* expected;
  } rows[] = {
      {view::Dialect::pipe, "|14|17b|15|28i|02|16????\r\n"},
      {view::Dialect::ctrlA,
       "\x01H\x01I\x01Y\x01"
       "4b\x01W\x01"
       "1i\x01N\x01G????\r\n"},
      {view::Dialect::pcboard, "@X1Eb@XCFi@X02????\r\n"},
      {view::Dialect::wildcat, "@1E@b@CF@i@02@????\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.expected));
    EXPECT_EQ(view::boardForm(file, row.dialect), row.expected);
  }
}

// Text that would end the written file with what looks like a SAUCE
// record is kept text.
TEST(BoardCodes, TextLikeASauceRecordAtTheEndStaysText) {
  for (const view::InputKind& to : view::inputKinds()) {
    if (to.dialect == view::Dialect::ansi) continue;
    SCOPED_TRACE(std::string(to.name));
    view::DisplayFile file;
    // 79 cells and 45, each with CR LF: 128 bytes that begin "SAUCE00".
    file.lines.push_back(run("SAUCE00" + std::string(72, 'x')));
    file.lines.push_back(run(std::string(45, 'y')));
    const std::string written = view::boardForm(file, to.dialect);
    EXPECT_FALSE(view::findSauce(written).has_value());
    // Whatever the writer does to keep the record from being found must not cost a cell, so the
    // text is read back as well.
    EXPECT_EQ(describe(to.read(written).file.lines), describe(file.lines));
  }
}

// Skipping cells counts as well as writing over them, as the moves right, the tab and the lone LF
// show. Homing before anything is written, clearing the screen, and clearing to the end of a line
// do not count. The pipe reader reports no move even for a lone CR.
TEST(BoardCodes, WritingOverCellsIsACursorMove) {
  const struct {
    const char* kind;
    std::string bytes;
    bool moved;
  } rows[] = {
      {"ansi", "\x1b[2J\x1b[1;1Hin order\r\n\r\nstill", false},
      {"ansi", "ab\rc", true},
      {"ansi", "ab\x1b[5Cc", true},
      {"ansi", "two\r\nrows\x1b[1;1Hx", true},
      {"ctrl-a", "ab\x01[c", true},
      {"ctrl-a",
       "a\x01\x85"
       "b",
       true},
      {"ctrl-a",
       "a\x01"
       "4\x01>\r\nb",
       false},
      {"pcboard", "a\nb", true},
      {"pcboard", "@X1Fa\r\n@CLS@b", false},
      {"wildcat", "a\tb", true},
      {"pipe", "ab\rc\r\n", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + ": " + row.bytes);
    EXPECT_EQ(kind(row.kind).read(row.bytes).file.cursorMoved, row.moved);
  }
}

// The rows of a screen-drawn dialect are bounded by the file's size, as
// the ANSI reader's: 16 a byte and a screen more.
TEST(BoardCodes, RowsAreBoundedByTheFilesSize) {
  const struct {
    const char* kind;
    std::string down;  // one row down
  } rows[] = {{"ctrl-a", "\x01]"}, {"pcboard", "\n"}, {"wildcat", "\n"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += row.down;
    // From row 1, 1000 moves down land on row 1001, where the x makes the row count. This is far
    // below the bound, so no row may be cut.
    const view::ReadResult deep = kind(row.kind).read(bytes + "x");
    EXPECT_EQ(view::describe(deep.error), "");
    EXPECT_EQ(deep.file.lines.size(), 1001u);
  }
  // A Ctrl-A move right stops at the last column.
  std::string right = "a";
  // Each of these asks for 128 columns, more than a whole row; the z must still land in column 80
  // of the same row, not wrap to the next.
  for (int i = 0; i < 100; ++i) right += "\x01\xFF";
  const view::ReadResult moved = kind("ctrl-a").read(right + "z");
  // An ASSERT, since the checks below index the first line.
  ASSERT_EQ(moved.file.lines.size(), 1u);
  EXPECT_EQ(moved.file.lines[0].size(), 80u);
  EXPECT_EQ(moved.file.lines[0][79].character, 'z');
}

}  // namespace
}  // namespace kstn::test
