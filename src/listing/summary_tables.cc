#include "listing/summary_tables.h"

#include <string>

#include "listing/number_field.h"
#include "listing/product_text.h"

namespace kstn::listing {

namespace {

using stats::ActivityRow;
using stats::Real40;

void writeCountsLine(ListingPair& listings, int16_t validated, int16_t purged) {
  const std::string users = intField(validated, 5);
  const std::string gone = intField(purged, 2);
  listings.writeLine(std::string(16, ' ') + users + " Validated Users,    " + gone + " Purged Users",
                     "               |12 " + users + " |09Validated Users," + "    |12" + gone +
                         " |09Purged Users");
}

struct CallerRow {
  std::string_view plainLabel;
  std::string_view colourLabel;
  int16_t users;
  Real40 percent;
  Real40 averageAge;
};

void writeCallerRow(ListingPair& listings, const CallerRow& row) {
  const std::string users = intField(row.users, 15);
  const std::string percent = fixField(row.percent, 20, 2);
  const std::string age = fixField(row.averageAge, 18, 2);
  listings.writeLine(std::string(row.plainLabel) + users + " " + percent + "% " + age,
                     std::string(row.colourLabel) + users + " |10" + percent + "% |09" + age);
}

void writeActivityRow(ListingPair& listings, std::string_view plainLabel,
                      std::string_view colourLabel, const ActivityRow& row) {
  const std::string calls = intField(row.calls, 6);
  const std::string callsAverage = fixField(row.callsAverage, 6, 1);
  const std::string upload = intField(row.uploadK, 8);
  const std::string uploadAverage = fixField(row.uploadAverage, 8, 1);
  const std::string download = intField(row.downloadK, 9);
  const std::string downloadAverage = fixField(row.downloadAverage, 8, 1);
  const std::string posts = intField(row.posts, 6);
  const std::string postsAverage = fixField(row.postsAverage, 6, 1);
  listings.writeLine(std::string(plainLabel) + calls + " " + callsAverage + " " + upload + " " +
                         uploadAverage + " " + download + " " + downloadAverage + " " + posts +
                         " " + postsAverage,
                     std::string(colourLabel) + calls + " |13" + callsAverage + " |10" + upload +
                         " |13" + uploadAverage + " |09" + download + " |13" + downloadAverage +
                         " |14" + posts + " |13" + postsAverage);
}

// The title lines of the two tables: the colour form is "|14" and the same
// 76 characters.
void writeTableTitle(ListingPair& listings, std::string_view title) {
  listings.writeLine(title, "|14" + std::string(title));
}

void writeTrailer(ListingPair& listings) {
  listings.writeLine(
      "                         Kestalon User Lister v2.0                          ",
      "                         |09Kestalon |11User Lister v2.0                          ");
  const std::string lead(20, ' ');
  const std::size_t textLength = lead.size() + kNoticeFirstPart.size() + kNoticeSecondPart.size();
  const std::string tail(textLength < 76 ? 76 - textLength : 0, ' ');
  listings.writeLine(lead + std::string(kNoticeFirstPart) + std::string(kNoticeSecondPart) + tail,
                     lead + "|14" + std::string(kNoticeFirstPart) + "|10" +
                         std::string(kNoticeSecondPart) + tail);
}

}  // namespace

void writeSummary(ListingPair& listings, const stats::RunTotals& totals) {
  const int16_t validated = stats::validated(totals);

  listings.doubleRule();
  writeCountsLine(listings, validated, totals.purgedCount);
  listings.writeLine("  ");
  writeTableTitle(listings,
                  "                               Caller Stats                                 ");
  listings.doubleRule();
  listings.writeLine(
      "     Users             Number              Percent           Average Age    ",
      "     |03Users             |05Number              |02Percent           |01Average Age    ");
  listings.singleRule();

  const stats::CallerFigures figures = stats::callerFigures(totals);
  writeCallerRow(listings, {"    Males:   ", "    |11Males|15:   |13", totals.male.users,
                            figures.malePercent, figures.maleAvgAge});
  writeCallerRow(listings, {"    Females: ", "    |11Females|15: |13", totals.female.users,
                            figures.femalePercent, figures.femaleAvgAge});
  writeCallerRow(listings, {"    Total:   ", "    |11Total|15:   |13", validated,
                            figures.totalPercent, figures.totalAvgAge});
  listings.doubleRule();

  listings.writeLine("  ");
  writeTableTitle(listings,
                  "                              Activity Stats                                ");
  listings.doubleRule();
  listings.plain().write(
      "  Users    Calls    Avg     ULk      Avg      DLk       Avg    Posts   Avg  ");
  listings.plain().endLine();
  listings.colour().write("  |03Users    |04Calls    |05Avg     |02UL|10k      |05Avg      ");
  listings.colour().write("|01DL|09k       |05Avg    |06Posts   |05Avg  ");
  listings.colour().endLine();
  listings.singleRule();

  writeActivityRow(listings, " Males:   ", " |11Males|15:   |12", stats::activityRow(totals.male));
  writeActivityRow(listings, " Females: ", " |11Females|15: |12",
                   stats::activityRow(totals.female));
  writeActivityRow(listings, " Total:   ", " |11Total|15:   |12", stats::totalActivityRow(totals));
  listings.doubleRule();

  writeTrailer(listings);
  listings.writeLine("  ");
  listings.writeLine("  ");
  listings.writeLine("@9");
}

}  // namespace kstn::listing
