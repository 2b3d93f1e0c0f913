// Whole listings of small boards, byte for byte, from the real program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board.h"
#include "support/bytes.h"

namespace kstn::test {
namespace {

using fixture::account;
using fixture::purged;
using fixture::RecordSpec;

// The expected text of both listings, grown in step: each call appends one line to plain and one
// to colour, each ended by CR LF, so the two cannot drift apart in line count.
struct Lines {
  std::string plain;
  std::string colour;
  void add(const std::string& plainLine, const std::string& colourLine) {
    plain += plainLine + "\r\n";
    colour += colourLine + "\r\n";
  }
  // For lines without colour codes, which are the same bytes in both listings.
  void add(const std::string& both) { add(both, both); }
  // The rule is 76 characters wide in both listings; the three bytes of the colour code come on
  // top and take no column.
  void doubleRule() { add(std::string(76, '='), "|15" + std::string(76, '\xCD')); }
  void singleRule() { add(std::string(76, '-'), "|15" + std::string(76, '\xC4')); }
};

const std::string kTitle = "The Complete User Listing For Test Board";  // 40 characters

// Five lines come before the first user. The 40-character title is centred on 76 columns, (76 -
// 40) / 2 = 18 blanks, and its colour code is not counted. The flag changes only the column heads.
void addHeader(Lines& lines, bool sexAndAge) {
  lines.add("  ");
  lines.add(blanks(18) + kTitle, blanks(18) + "|14" + kTitle);
  lines.doubleRule();
  if (sexAndAge) {
    lines.add("   Number   Handle                   Calling From             Sex   Age     ",
              "   |01Number   |02Handle                   |03Calling From             |05Sex   "
              "|04Age     ");
  } else {
    lines.add("   Number   Handle                   Calling From          Last Call Date   ",
              "   |01Number   |02Handle                   |03Calling From          |05Last Call "
              "Date   ");
  }
  lines.singleRule();
}

// The line carries neither number nor handle, so nothing of the deleted account shows up in the
// expected text.
void addPurged(Lines& lines) {
  lines.add("        --- Purged User ---",
            "        |01\xC4|09\xC4|11\xC4|15 Purged User |11\xC4|09\xC4|01\xC4");
}

// The closing lines do not depend on the accounts or the list mode. The last one also ends in CR
// LF.
void addTrailer(Lines& lines) {
  lines.add("                         Kestalon User Lister v2.0                          ",
            "                         |09Kestalon |11User Lister v2.0                          ");
  lines.add(blanks(20) + "Freeware for BBS sysops. Share it freely." + blanks(15),
            blanks(20) + "|14Freeware for BBS sysops.|10 Share it freely." + blanks(15));
  lines.add("  ");
  lines.add("  ");
  lines.add("@9");
}

// Both counts arrive already right-aligned, validated in 5 characters and purged in 2. In colour
// the sixteenth leading blank stands after the colour code, hence 15 blanks there against 16 in
// the plain line; on screen the columns agree.
void addCallerHead(Lines& lines, const std::string& validated, const std::string& purged) {
  lines.doubleRule();
  lines.add(blanks(16) + validated + " Validated Users,    " + purged + " Purged Users",
            blanks(15) + "|12 " + validated + " |09Validated Users,    |12" + purged +
                " |09Purged Users");
  lines.add("  ");
  const std::string title =
      "                               Caller Stats                                 ";
  lines.add(title, "|14" + title);
  lines.doubleRule();
  lines.add(
      "     Users             Number              Percent           Average Age    ",
      "     |03Users             |05Number              |02Percent           |01Average Age    ");
  lines.singleRule();
}

// The caller passes the figures already padded: users to 15 characters, percent to 20, average age
// to 18. The labels differ per listing because the colour one has codes between the word and its
// colon.
void addCallerRow(Lines& lines, const std::string& plainLabel, const std::string& colourLabel,
                  const std::string& users, const std::string& percent, const std::string& age) {
  lines.add(plainLabel + users + " " + percent + "% " + age,
            colourLabel + users + " |10" + percent + "% |09" + age);
}

void addActivityHead(Lines& lines) {
  lines.doubleRule();
  lines.add("  ");
  const std::string title =
      "                              Activity Stats                                ";
  lines.add(title, "|14" + title);
  lines.doubleRule();
  lines.add("  Users    Calls    Avg     ULk      Avg      DLk       Avg    Posts   Avg  ",
            "  |03Users    |04Calls    |05Avg     |02UL|10k      |05Avg      |01DL|09k       "
            "|05Avg    |06Posts   |05Avg  ");
  lines.singleRule();
}

// The eight fields of an activity row, already right-aligned.
void addActivityRow(Lines& lines, const std::string& plainLabel, const std::string& colourLabel,
                    const std::vector<std::string>& f) {
  // Field order is calls, average, uploads, average, downloads, average, posts, average, padded to
  // 6, 6, 8, 8, 9, 8, 6 and 6 characters. The colour line puts a code after the separating blank,
  // so the visible columns stay the same.
  lines.add(plainLabel + f[0] + " " + f[1] + " " + f[2] + " " + f[3] + " " + f[4] + " " + f[5] +
                " " + f[6] + " " + f[7],
            colourLabel + f[0] + " |13" + f[1] + " |10" + f[2] + " |13" + f[3] + " |09" + f[4] +
                " |13" + f[5] + " |14" + f[6] + " |13" + f[7]);
}

// Two men and one woman, with a purged record in second place to show that it uses up number 2.
// The expected ages are 30, 25 and 16: Jane's December birthday is still to come in the year, so
// 96 - 70 = 26 drops to 25. Her empty last call date is there for the date mode, and Bob, with no
// figures set, still counts as a divisor.
std::vector<RecordSpec> activeBoard() {
  RecordSpec sysop = account("SYSOP", "Anytown", "03/15/66", 'M');
  sysop.calls = 40;
  sysop.posts = 10;
  sysop.uploadK = 100;
  sysop.downloadK = 200;
  sysop.lastCallDate = "03/14/96";
  RecordSpec jane = account("Jane", "Springfield", "12/01/70", 'F');
  jane.calls = 20;
  jane.posts = 5;
  jane.downloadK = 50;
  jane.lastCallDate = "";
  RecordSpec bob = account("Bob", "Shelbyville", "01/01/80", 'M');
  bob.lastCallDate = "01/02/96";
  return {sysop, purged("Gone"), jane, bob};
}

// The summary for activeBoard(), shared by both list modes because the mode changes only the heads
// and the user lines.
void addSmallBoardSummary(Lines& lines) {
  addCallerHead(lines, "    3", " 1");
  // Percentages are of the three accounts that are not purged: 2 / 3 is 66.67. The average age of
  // the men is (30 + 16) / 2 = 23.00, and of all three (30 + 25 + 16) / 3 = 23.67.
  addCallerRow(lines, "    Males:   ", "    |11Males|15:   |13", blanks(14) + "2",
               blanks(15) + "66.67", blanks(13) + "23.00");
  addCallerRow(lines, "    Females: ", "    |11Females|15: |13", blanks(14) + "1",
               blanks(15) + "33.33", blanks(13) + "25.00");
  addCallerRow(lines, "    Total:   ", "    |11Total|15:   |13", blanks(14) + "3",
               blanks(14) + "100.00", blanks(13) + "23.67");
  addActivityHead(lines);
  // Each average divides the sum before it by the men counted: 40 / 2 calls, 100 / 2 uploaded, 200
  // / 2 downloaded, 10 / 2 posts. In the Total row the divisor is 4, so 15 posts give 3.75, shown
  // as 3.8.
  addActivityRow(
      lines, " Males:   ", " |11Males|15:   |12",
      {"    40", "  20.0", "     100", "    50.0", "      200", "   100.0", "    10", "   5.0"});
  addActivityRow(
      lines, " Females: ", " |11Females|15: |12",
      {"    20", "  20.0", "       0", "     0.0", "       50", "    50.0", "     5", "   5.0"});
  // The Total row divides by all four records read, the purged one included.
  addActivityRow(
      lines, " Total:   ", " |11Total|15:   |12",
      {"    60", "  15.0", "     100", "    25.0", "      250", "    62.5", "    15", "   3.8"});
  lines.doubleRule();
  addTrailer(lines);
}

TEST(CompleteListingTest, SexAndAgeMode) {
  Board board(activeBoard(), "0");
  const ProgramResult result = board.run();
  // A failed run ends the test here and shows what the program printed, rather than a long
  // mismatch of listings.
  ASSERT_EQ(result.exitStatus, 0) << escapeBytes(result.standardOutput);
  EXPECT_EQ(result.standardOutput, "");

  Lines expected;
  addHeader(expected, true);
  // The handle is padded to 25 columns and the location to 26. A colour code is a bar and two
  // digits, so the closing |1230 is code 12 followed by the age 30. Each padding follows the next
  // field's code.
  expected.add(
      "    #   1  SYSOP" + blanks(20) + "Anytown" + blanks(19) + "Male, 30",
      "|15    #|09   1  |10SYSOP|11" + blanks(20) + "Anytown|13" + blanks(19) + "Male|15, |1230");
  addPurged(expected);
  expected.add("    #   3  Jane" + blanks(21) + "Springfield" + blanks(15) + "Female, 25",
               "|15    #|09   3  |10Jane|11" + blanks(21) + "Springfield|13" + blanks(15) +
                   "Female|15, |1225");
  expected.add(
      "    #   4  Bob" + blanks(22) + "Shelbyville" + blanks(15) + "Male, 16",
      "|15    #|09   4  |10Bob|11" + blanks(22) + "Shelbyville|13" + blanks(15) + "Male|15, |1216");
  addSmallBoardSummary(expected);
  EXPECT_SAME_BYTES(board.plain(), expected.plain);
  EXPECT_SAME_BYTES(board.colour(), expected.colour);
}

// Same accounts as in the sex and age mode; the last column now holds the date as stored in the
// record, and the purged line is unchanged.
TEST(CompleteListingTest, LastCallDateMode) {
  Board board(activeBoard(), "1");
  ASSERT_EQ(board.run().exitStatus, 0);

  Lines expected;
  addHeader(expected, false);
  expected.add(
      "    #   1  SYSOP" + blanks(20) + "Anytown" + blanks(19) + "03/14/96",
      "|15    #|09   1  |10SYSOP|11" + blanks(20) + "Anytown|13" + blanks(19) + "|1303/14/96");
  addPurged(expected);
  // An empty last-call date: the plain line ends in the location's padding.
  expected.add("    #   3  Jane" + blanks(21) + "Springfield" + blanks(15),
               "|15    #|09   3  |10Jane|11" + blanks(21) + "Springfield|13" + blanks(15) + "|13");
  expected.add(
      "    #   4  Bob" + blanks(22) + "Shelbyville" + blanks(15) + "01/02/96",
      "|15    #|09   4  |10Bob|11" + blanks(22) + "Shelbyville|13" + blanks(15) + "|1301/02/96");
  addSmallBoardSummary(expected);
  EXPECT_SAME_BYTES(board.plain(), expected.plain);
  EXPECT_SAME_BYTES(board.colour(), expected.colour);
}

// With no account counted, every zero divisor counts as 1: the listing is
// complete and the figures are 0.
void addEmptySummary(Lines& lines, const std::string& purged) {
  addCallerHead(lines, "    0", purged);
  for (const auto& [plainLabel, colourLabel] :
       {std::pair<std::string, std::string>{"    Males:   ", "    |11Males|15:   |13"},
        {"    Females: ", "    |11Females|15: |13"},
        {"    Total:   ", "    |11Total|15:   |13"}}) {
    // These blanks give the same widths of 15, 20 and 18 as in a listing with accounts, so the
    // columns must not move when the figures are 0.
    addCallerRow(lines, plainLabel, colourLabel, blanks(14) + "0", blanks(16) + "0.00",
                 blanks(14) + "0.00");
  }
  addActivityHead(lines);
  const std::vector<std::string> zeros = {"     0",    "   0.0",   "       0", "     0.0",
                                          "        0", "     0.0", "     0",   "   0.0"};
  addActivityRow(lines, " Males:   ", " |11Males|15:   |12", zeros);
  addActivityRow(lines, " Females: ", " |11Females|15: |12", zeros);
  addActivityRow(lines, " Total:   ", " |11Total|15:   |12", zeros);
  lines.doubleRule();
  addTrailer(lines);
}

// Purged records still get a line each and are counted, while the user figures stay 0.
TEST(CompleteListingTest, EveryAccountDeleted) {
  Board board({purged("A"), purged("B")}, "0");
  const ProgramResult result = board.run();
  ASSERT_EQ(result.exitStatus, 0) << escapeBytes(result.standardOutput);
  Lines expected;
  addHeader(expected, true);
  addPurged(expected);
  addPurged(expected);
  addEmptySummary(expected, " 2");
  EXPECT_SAME_BYTES(board.plain(), expected.plain);
  EXPECT_SAME_BYTES(board.colour(), expected.colour);
}

// With no accounts at all the summary follows the header directly, and the purged count is 0 as
// well.
TEST(CompleteListingTest, OnlyTheBoardRecord) {
  Board board({}, "0");
  const ProgramResult result = board.run();
  ASSERT_EQ(result.exitStatus, 0) << escapeBytes(result.standardOutput);
  Lines expected;
  addHeader(expected, true);
  addEmptySummary(expected, " 0");
  EXPECT_SAME_BYTES(board.plain(), expected.plain);
  EXPECT_SAME_BYTES(board.colour(), expected.colour);
}

TEST(CompleteListingTest, RunningTwiceGivesIdenticalListings) {
  Board board(activeBoard(), "0");
  ASSERT_EQ(board.run().exitStatus, 0);
  // The texts are copied before the second run and compared with what is read after it, so output
  // that grew or changed from one run to the next would fail.
  const std::string plain = board.plain();
  const std::string colour = board.colour();
  ASSERT_EQ(board.run().exitStatus, 0);
  EXPECT_EQ(board.plain(), plain);
  EXPECT_EQ(board.colour(), colour);
}

}  // namespace
}  // namespace kstn::test
