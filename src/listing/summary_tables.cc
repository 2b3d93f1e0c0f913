/*
 * Lays out the closing summary as text: a line of counts, a caller table, an activity table and a
 * trailer. Each row function turns its numbers into fixed-width fields once, then passes writeLine
 * two lists of pieces, plain and coloured, built from those same fields. The colour list differs
 * only by its "|" and two-digit codes, which add characters but no columns, so both forms must
 * keep the same visible text. Nothing is totalled or averaged here; the figures arrive finished
 * and are only read.
 */
#include "listing/summary_tables.h"

#include <string>

#include "base/product_text.h"
#include "numbers/int_field.h"
#include "numbers/number_field.h"

namespace kstn::listing {

namespace {

using numbers::fixField;
using numbers::intField;
using stats::ActivityRow;
using stats::CallerRow;

// The colour form splits its 16 leading blanks into 15 before the code and one after it, so the
// first number starts in the same column in both forms.
void writeCountsLine(ListingPair& listings, int16_t validated, int16_t purged) {
  const numbers::FieldText users = intField(validated, 5);
  const numbers::FieldText gone = intField(purged, 2);
  listings.writeLine({kBlanks.substr(0, 16), users, " Validated Users,    ", gone, " Purged Users"},
                     {"               |12 ", users, " |09Validated Users,", "    |12", gone,
                      " |09Purged Users"});
}

// Both labels must show 13 columns once the codes are taken out. The number then ends at column 28
// (13 + 15), the percentage at 49 (28 + 1 + 20) with its sign at 50, and the age at 69 (51 + 18).
void writeCallerRow(ListingPair& listings, std::string_view plainLabel,
                    std::string_view colourLabel, const CallerRow& row) {
  const numbers::FieldText users = intField(row.users, 15);
  const std::string percent = fixField(row.percent, 20, 2);
  const std::string age = fixField(row.averageAge, 18, 2);
  listings.writeLine({plainLabel, users, " ", percent, "% ", age},
                     {colourLabel, users, " |10", percent, "% |09", age});
}

// With a label of 10 visible columns the calls end at column 16 and their average at 23, right
// under "Calls" and the first "Avg" of the heading. A changed width moves every later column, and
// the whole row comes to 74.
void writeActivityRow(ListingPair& listings, std::string_view plainLabel,
                      std::string_view colourLabel, const ActivityRow& row) {
  const numbers::FieldText calls = intField(row.calls, 6);
  const std::string callsAverage = fixField(row.callsAverage, 6, 1);
  const numbers::FieldText upload = intField(row.uploadK, 8);
  const std::string uploadAverage = fixField(row.uploadAverage, 8, 1);
  const numbers::FieldText download = intField(row.downloadK, 9);
  const std::string downloadAverage = fixField(row.downloadAverage, 8, 1);
  const numbers::FieldText posts = intField(row.posts, 6);
  const std::string postsAverage = fixField(row.postsAverage, 6, 1);
  listings.writeLine({plainLabel, calls, " ", callsAverage, " ", upload, " ", uploadAverage, " ",
                      download, " ", downloadAverage, " ", posts, " ", postsAverage},
                     {colourLabel, calls, " |13", callsAverage, " |10", upload, " |13",
                      uploadAverage, " |09", download, " |13", downloadAverage, " |14", posts,
                      " |13", postsAverage});
}

// The title lines of the two tables: the colour form is "|14" and the same
// 76 characters.
void writeTableTitle(ListingPair& listings, std::string_view title) {
  listings.writeLine({title}, {"|14", title});
}

// Blanks that fill a line of `used` characters to 76.
std::string_view fillTo76(std::size_t used) {
  // The test comes before the subtraction because the sizes are unsigned: 80 used would wrap to a
  // huge count and return all of kBlanks instead of nothing. With 66 used it returns 10 blanks.
  return kBlanks.substr(0, used < kLineColumns ? kLineColumns - used : 0);
}

void writeTrailer(ListingPair& listings) {
  using base::kProductName;
  using base::kProductTitle;
  const std::string_view lead = kBlanks.substr(0, 25);
  // The 1 counts the blank between name and title. Colour codes are left out of the sum, so one
  // tail serves both forms.
  const std::string_view productTail =
      fillTo76(lead.size() + kProductName.size() + 1 + kProductTitle.size());
  listings.writeLine({lead, kProductName, " ", kProductTitle, productTail},
                     {lead, "|09", kProductName, " |11", kProductTitle, productTail});

  using base::kNoticeFirstPart;
  using base::kNoticeSecondPart;
  const std::string_view indent = kBlanks.substr(0, 20);
  const std::string_view noticeTail =
      fillTo76(indent.size() + kNoticeFirstPart.size() + kNoticeSecondPart.size());
  listings.writeLine({indent, kNoticeFirstPart, kNoticeSecondPart, noticeTail},
                     {indent, "|14", kNoticeFirstPart, "|10", kNoticeSecondPart, noticeTail});
}

}  // namespace

void writeSummary(ListingPair& listings, const stats::ClosingFigures& figures) {
  listings.doubleRule();
  writeCountsLine(listings, figures.validated, figures.purgedCount);
  listings.writeLine("  ");
  writeTableTitle(listings,
                  "                               Caller Stats                                 ");
  listings.doubleRule();
  // Each code stands directly before its word, leaving the blanks between the words as in the
  // plain heading; a shift in one form has to be repeated in the other.
  listings.writeLine(
      "     Users             Number              Percent           Average Age    ",
      "     |03Users             |05Number              |02Percent           |01Average Age    ");
  listings.singleRule();

  writeCallerRow(listings, "    Males:   ", "    |11Males|15:   |13", figures.maleCallers);
  writeCallerRow(listings, "    Females: ", "    |11Females|15: |13", figures.femaleCallers);
  // The total is a row of its own in the figures, not the sum of the two rows above.
  writeCallerRow(listings, "    Total:   ", "    |11Total|15:   |13", figures.totalCallers);
  listings.doubleRule();

  listings.writeLine("  ");
  writeTableTitle(listings,
                  "                              Activity Stats                                ");
  listings.doubleRule();
  // The colour heading is given in two pieces only for length; joined and without codes they match
  // the plain one.
  listings.writeLine({"  Users    Calls    Avg     ULk      Avg      DLk       Avg    Posts   Avg  "},
                     {"  |03Users    |04Calls    |05Avg     |02UL|10k      |05Avg      ",
                      "|01DL|09k       |05Avg    |06Posts   |05Avg  "});
  listings.singleRule();

  writeActivityRow(listings, " Males:   ", " |11Males|15:   |12", figures.maleActivity);
  writeActivityRow(listings, " Females: ", " |11Females|15: |12", figures.femaleActivity);
  writeActivityRow(listings, " Total:   ", " |11Total|15:   |12", figures.totalActivity);
  listings.doubleRule();

  writeTrailer(listings);
  listings.writeLine("  ");
  listings.writeLine("  ");
  listings.writeLine("@9");
}

}  // namespace kstn::listing
