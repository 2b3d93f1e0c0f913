// Odd but legal user records, through the real program: texts of 0 and 255
// bytes (a long one runs over the fields after it, and the listing shows
// those bytes as part of the text), any byte at all inside a text, birth
// dates that are not dates, and numbers at the ends of their widths. Both
// listings are compared whole, byte for byte.
//
// The expected listing is a reference run's listing with the lines that
// depend on the odd record put in literally: the header, the rules, the
// titles and the trailer come from a board of ordinary accounts, which the
// complete-listing tests pin down themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/board.h"
#include "support/bytes.h"

namespace kstn::test {
namespace {

using fixture::account;
using fixture::RecordSpec;

std::size_t countLineEnds(const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos;
       at = text.find("\r\n", at + 2)) {
    ++count;
  }
  return count;
}

// A line of each listing, without its line end.
struct LinePair {
  std::string plain;
  std::string colour;
};

// Listings split into lines, which the expected text is made from.
struct ListingLines {
  std::vector<std::string> plain;
  std::vector<std::string> colour;
  void put(std::size_t at, const LinePair& line) {
    plain.at(at) = line.plain;
    colour.at(at) = line.colour;
  }
};

ListingLines referenceLines(const std::vector<RecordSpec>& accounts, const std::string& listMode) {
  const Listings full = fullListings(accounts, listMode);
  return {lineCopies(full.plain), lineCopies(full.colour)};
}

// Line numbers, from 0: five header lines, one line per account, then the
// summary block.
constexpr std::size_t kFirstUserLine = 5;
std::size_t summaryLine(std::size_t accounts, std::size_t offset) {
  return kFirstUserLine + accounts + offset;
}
constexpr std::size_t kCountsLine = 1;
constexpr std::size_t kCallerRows = 7;     // males, females, total
constexpr std::size_t kActivityRows = 16;  // males, females, total

// The user's text as the record holds it: the length byte at `at`, then
// that many bytes, whatever fields they belong to.
std::string textAt(const RecordSpec& spec, std::size_t at) {
  const std::string record = fixture::buildRecord(spec);
  return record.substr(at + 1, static_cast<unsigned char>(record[at]));
}

RecordSpec male(std::string handle, std::string location, std::string birthDate) {
  return account(std::move(handle), std::move(location), std::move(birthDate), 'M');
}

TEST(OddInputTest, TextsAreWrittenByteForByteWhateverTheyHold) {
  struct Case {
    RecordSpec spec;
    std::string listMode;
    std::string twinBirthDate;  // an ordinary date of the same age
    LinePair line;
    const char* why;
  };
  RecordSpec empty = male("", "", "");
  RecordSpec longHandle = male(std::string(255, 'H'), "Here", "03/15/66");
  const std::string handle255 = textAt(longHandle, 0);
  RecordSpec longLocation = male("SYSOP", std::string(255, 'L'), "03/15/66");
  const std::string location255 = textAt(longLocation, 166);
  RecordSpec longLastCall = male("SYSOP", "Here", "03/15/66");
  longLastCall.lastCallDate = std::string(255, 'D');
  const std::string lastCall255 = textAt(longLastCall, 126);
  // Month 12, and the last two of 255 bytes are the 9s of the date itself:
  // year 99, so -4 years old in March 1996.
  RecordSpec longBirthDate = male("SYSOP", "Here", "12" + std::string(253, '9'));
  const std::string oddHandle("A\0B|C\r\n\x1A\xFF", 10);
  const std::string oddLocation("\xFF\x1A\n\r|15\0", 8);
  RecordSpec oddBytes = male(oddHandle, oddLocation, "03/15/66");
  RecordSpec oddLastCall = male("SYSOP", "Here", "03/15/66");
  oddLastCall.lastCallDate = std::string("\r\n\x1A|09\0\xFF", 8);
  // A handle of 25 bytes ending in CR, a location starting with LF: in the
  // plain listing they meet as a CR LF in mid-line, in the colour listing
  // "|11" stands between them.
  RecordSpec splitLineEnd = male(std::string(24, 'h') + "\r", "\nLoc", "03/15/66");

  const Case cases[] = {
      {empty,
       "0",
       "",
       {"    #   1  " + blanks(25) + blanks(26) + "Male, 96",
        "|15    #|09   1  |10|11" + blanks(25) + "|13" + blanks(26) + "Male|15, |1296"},
       "every text empty: full padding; an empty birth date is year 0, month 0"},
      {empty,
       "1",
       "",
       {"    #   1  " + blanks(25) + blanks(26),
        "|15    #|09   1  |10|11" + blanks(25) + "|13" + blanks(26) + "|13"},
       "every text empty, last call date shown"},
      {longHandle,
       "0",
       "03/15/66",
       {"    #   1  " + handle255 + "Here" + blanks(22) + "Male, 30",
        "|15    #|09   1  |10" + handle255 + "|11Here|13" + blanks(22) + "Male|15, |1230"},
       "a handle of 255 bytes runs over the birth date, the last call date and the location"},
      {longLocation,
       "0",
       "03/15/66",
       {"    #   1  SYSOP" + blanks(20) + location255 + "Male, 30",
        "|15    #|09   1  |10SYSOP|11" + blanks(20) + location255 + "|13Male|15, |1230"},
       "a location of 255 bytes runs over the flags, the sex byte and the numbers"},
      {longLastCall,
       "1",
       "03/15/66",
       {"    #   1  SYSOP" + blanks(20) + "Here" + blanks(22) + lastCall255,
        "|15    #|09   1  |10SYSOP|11" + blanks(20) + "Here|13" + blanks(22) + "|13" + lastCall255},
       "a last call date of 255 bytes runs over the location"},
      {longBirthDate,
       "0",
       "99/99/99",
       {"    #   1  SYSOP" + blanks(20) + "Here" + blanks(22) + "Male, -4",
        "|15    #|09   1  |10SYSOP|11" + blanks(20) + "Here|13" + blanks(22) + "Male|15, |12-4"},
       "a birth date of 255 bytes: month from its first two bytes, year from its last two"},
      {oddBytes,
       "0",
       "03/15/66",
       {"    #   1  " + oddHandle + blanks(15) + oddLocation + blanks(18) + "Male, 30",
        "|15    #|09   1  |10" + oddHandle + "|11" + blanks(15) + oddLocation + "|13" + blanks(18) +
            "Male|15, |1230"},
       "NUL, pipe codes, CR, LF, Ctrl-Z and 0xFF in a handle and a location"},
      {oddLastCall,
       "1",
       "03/15/66",
       {"    #   1  SYSOP" + blanks(20) + "Here" + blanks(22) + oddLastCall.lastCallDate,
        "|15    #|09   1  |10SYSOP|11" + blanks(20) + "Here|13" + blanks(22) + "|13" +
            oddLastCall.lastCallDate},
       "the same bytes in a last call date"},
      {splitLineEnd,
       "0",
       "03/15/66",
       {"    #   1  " + splitLineEnd.handle + "\nLoc" + blanks(22) + "Male, 30",
        "|15    #|09   1  |10" + splitLineEnd.handle + "|11\nLoc|13" + blanks(22) +
            "Male|15, |1230"},
       "a CR ending the handle and an LF starting the location"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    // The same account with ordinary texts: the same figures everywhere else.
    ListingLines expected = referenceLines({male("Twin", "Twin", row.twinBirthDate)}, row.listMode);
    expected.put(kFirstUserLine, row.line);

    Board board({row.spec}, row.listMode);
    const ProgramResult result = board.run();
    ASSERT_EQ(result.exitStatus, 0) << escapeBytes(result.standardOutput);
    const std::string plain = board.plain();
    const std::string colour = board.colour();
    EXPECT_SAME_BYTES(plain, joinLines(expected.plain));
    EXPECT_SAME_BYTES(colour, joinLines(expected.colour));
    // In step: apart from the CR LF pairs the record's own bytes make, both
    // listings have the same line ends.
    EXPECT_EQ(countLineEnds(plain) - countLineEnds(row.line.plain),
              countLineEnds(colour) - countLineEnds(row.line.colour));
  }
}

LinePair callerRow(const std::string& plainLabel, const std::string& colourLabel,
                   const std::string& users, const std::string& percent, const std::string& age) {
  return {plainLabel + users + " " + percent + "% " + age,
          colourLabel + users + " |10" + percent + "% |09" + age};
}

// The eight fields of an activity row, already right-aligned.
LinePair activityRow(const std::string& plainLabel, const std::string& colourLabel,
                     const std::vector<std::string>& f) {
  return {plainLabel + f[0] + " " + f[1] + " " + f[2] + " " + f[3] + " " + f[4] + " " + f[5] + " " +
              f[6] + " " + f[7],
          colourLabel + f[0] + " |13" + f[1] + " |10" + f[2] + " |13" + f[3] + " |09" + f[4] +
              " |13" + f[5] + " |14" + f[6] + " |13" + f[7]};
}

LinePair countsLine(const std::string& validated) {
  return {blanks(16) + validated + " Validated Users,     0 Purged Users",
          blanks(15) + "|12 " + validated + " |09Validated Users,    |12 0 |09Purged Users"};
}

LinePair modeZeroLine(const std::string& number, const std::string& handle, std::size_t handlePad,
                      const std::string& location, std::size_t locationPad, const std::string& tail,
                      const std::string& colourTail) {
  return {
      "    #" + number + "  " + handle + blanks(handlePad) + location + blanks(locationPad) + tail,
      "|15    #|09" + number + "  |10" + handle + "|11" + blanks(handlePad) + location + "|13" +
          blanks(locationPad) + colourTail};
}

TEST(OddInputTest, NumbersAtTheEndsOfTheirWidths) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const std::vector<std::string> zeros = {"     0",    "   0.0",   "       0", "     0.0",
                                          "        0", "     0.0", "     0",   "   0.0"};
  struct Case {
    std::vector<RecordSpec> accounts;
    std::vector<LinePair> userLines;
    std::string validated;
    std::vector<std::string> callerMales;  // users, percent, average age
    std::vector<std::string> callerFemales;
    std::vector<std::string> callerTotal;
    std::vector<std::string> activityMales;
    std::vector<std::string> activityFemales;
    std::vector<std::string> activityTotal;
    const char* why;
  };

  RecordSpec biggest = male("Max", "Big", "03/15/66");
  biggest.uploadK = kMax;
  biggest.downloadK = kMin;
  biggest.calls = 65535;
  biggest.posts = 65535;

  RecordSpec negative = account("Min", "Neg", "12/01/70", 'F');
  negative.uploadK = -1;
  negative.downloadK = -123456789;
  negative.posts = 65535;

  RecordSpec wrapOne = male("Wrap1", "Sum", "03/15/66");
  wrapOne.uploadK = kMax;
  wrapOne.downloadK = -5;
  wrapOne.calls = 65535;
  wrapOne.posts = 1;
  RecordSpec wrapTwo = wrapOne;
  wrapTwo.handle = "Wrap2";
  wrapTwo.downloadK = -7;
  wrapTwo.posts = 65535;

  const Case cases[] = {
      {{biggest},
       {modeZeroLine("   1", "Max", 22, "Big", 23, "Male, 30", "Male|15, |1230")},
       "    1",
       {blanks(14) + "1", blanks(14) + "100.00", blanks(13) + "30.00"},
       {blanks(14) + "0", blanks(16) + "0.00", blanks(14) + "0.00"},
       {blanks(14) + "1", blanks(14) + "100.00", blanks(13) + "30.00"},
       {" 65535", "65535.0", "2147483647", "2147483647.0", "-2147483648", "-2147483648.0", " 65535",
        "65535.0"},
       zeros,
       {" 65535", "65535.0", "2147483647", "2147483647.0", "-2147483648", "-2147483648.0", " 65535",
        "65535.0"},
       "the largest upload, the smallest download (its negation wraps to itself), 65535 calls "
       "and posts: wide numbers push the row right"},
      {{negative},
       {modeZeroLine("   1", "Min", 22, "Neg", 23, "Female, 25", "Female|15, |1225")},
       "    1",
       {blanks(14) + "0", blanks(16) + "0.00", blanks(14) + "0.00"},
       {blanks(14) + "1", blanks(14) + "100.00", blanks(13) + "25.00"},
       {blanks(14) + "1", blanks(14) + "100.00", blanks(13) + "25.00"},
       zeros,
       {"     0", "   0.0", "       1", "     1.0", "123456789", "123456789.0", " 65535",
        "65535.0"},
       {"     0", "   0.0", "       1", "     1.0", "123456789", "123456789.0", " 65535",
        "65535.0"},
       "negative kilobytes are made positive after the pass"},
      {{wrapOne, wrapTwo},
       {modeZeroLine("   1", "Wrap1", 20, "Sum", 23, "Male, 30", "Male|15, |1230"),
        modeZeroLine("   2", "Wrap2", 20, "Sum", 23, "Male, 30", "Male|15, |1230")},
       "    2",
       {blanks(14) + "2", blanks(14) + "100.00", blanks(13) + "30.00"},
       {blanks(14) + "0", blanks(16) + "0.00", blanks(14) + "0.00"},
       {blanks(14) + "2", blanks(14) + "100.00", blanks(13) + "30.00"},
       // 2 x 65535 calls wrap to 65534, 1 + 65535 posts to 0; two largest
       // uploads wrap to -2, made positive only after the pass.
       {" 65534", "32767.0", "       2", "     1.0", "       12", "     6.0", "     0", "   0.0"},
       zeros,
       {" 65534", "32767.0", "       2", "     1.0", "       12", "     6.0", "     0", "   0.0"},
       "sums wrap in their widths before they are made positive"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    const std::size_t n = row.accounts.size();
    std::vector<RecordSpec> ordinary;
    for (std::size_t i = 0; i < n; ++i) ordinary.push_back(male("Twin", "Twin", "03/15/66"));
    ListingLines expected = referenceLines(ordinary, "0");
    for (std::size_t i = 0; i < n; ++i) expected.put(kFirstUserLine + i, row.userLines[i]);
    expected.put(summaryLine(n, kCountsLine), countsLine(row.validated));
    const auto caller = [&](std::size_t at, const char* plainLabel, const char* colourLabel,
                            const std::vector<std::string>& f) {
      expected.put(summaryLine(n, kCallerRows + at),
                   callerRow(plainLabel, colourLabel, f[0], f[1], f[2]));
    };
    caller(0, "    Males:   ", "    |11Males|15:   |13", row.callerMales);
    caller(1, "    Females: ", "    |11Females|15: |13", row.callerFemales);
    caller(2, "    Total:   ", "    |11Total|15:   |13", row.callerTotal);
    expected.put(summaryLine(n, kActivityRows),
                 activityRow(" Males:   ", " |11Males|15:   |12", row.activityMales));
    expected.put(summaryLine(n, kActivityRows + 1),
                 activityRow(" Females: ", " |11Females|15: |12", row.activityFemales));
    expected.put(summaryLine(n, kActivityRows + 2),
                 activityRow(" Total:   ", " |11Total|15:   |12", row.activityTotal));

    Board board(row.accounts, "0");
    const ProgramResult result = board.run();
    ASSERT_EQ(result.exitStatus, 0) << escapeBytes(result.standardOutput);
    EXPECT_SAME_BYTES(board.plain(), joinLines(expected.plain));
    EXPECT_SAME_BYTES(board.colour(), joinLines(expected.colour));
  }
}

TEST(OddInputTest, BirthDatesThatAreNotDates) {
  // Ages in March 1996. The month text is the first two bytes, the year
  // text the last two; a text that is not wholly a number counts as 0.
  struct Case {
    std::string birthDate;
    std::string age;
    std::string averageAge;  // fix(age, 18, 2), the only account's
    const char* why;
  };
  const Case cases[] = {
      {"ab/cd/ef", "96", "96.00", "letters: year 0, month 0"},
      {"13/01/80", "15", "15.00", "month 13 is always still to come"},
      {"00/00/00", "96", "96.00", "month 0 never subtracts"},
      {"-1/01/-5", "101", "101.00", "a negative year adds"},
      {"$F/..$F", "80", "80.00", "hexadecimal: year 15, month 15"},
      {"99/99/99", "-4", "-4.00", "year 99 and a month still to come: a negative age"},
      {"7", "88", "88.00", "one byte is both the month and the year"},
      {"03/15/7 ", "96", "96.00", "a blank after the year digit: year 0"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    ListingLines expected = referenceLines({male("Twin", "Twin", "03/15/66")}, "0");
    expected.put(kFirstUserLine, modeZeroLine("   1", "SYSOP", 20, "Here", 22, "Male, " + row.age,
                                              "Male|15, |12" + row.age));
    const std::string average = blanks(18 - row.averageAge.size()) + row.averageAge;
    expected.put(summaryLine(1, kCallerRows),
                 callerRow("    Males:   ", "    |11Males|15:   |13", blanks(14) + "1",
                           blanks(14) + "100.00", average));
    expected.put(summaryLine(1, kCallerRows + 2),
                 callerRow("    Total:   ", "    |11Total|15:   |13", blanks(14) + "1",
                           blanks(14) + "100.00", average));

    Board board({male("SYSOP", "Here", row.birthDate)}, "0");
    const ProgramResult result = board.run();
    ASSERT_EQ(result.exitStatus, 0) << escapeBytes(result.standardOutput);
    EXPECT_SAME_BYTES(board.plain(), joinLines(expected.plain));
    EXPECT_SAME_BYTES(board.colour(), joinLines(expected.colour));
  }
}

}  // namespace
}  // namespace kstn::test
