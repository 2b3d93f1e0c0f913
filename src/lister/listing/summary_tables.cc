/*
 * Writes the end of both listings: a line of counts, a table of callers, a table of activity and a
 * closing trailer. writeSummary fixes the order; the row helpers turn ready figures into text
 * fields and hand writeLine two lists of pieces, one plain and one with pipe codes set between the
 * same characters. No total or average is worked out here, so the figures must be final when they
 * arrive. Closing the listings is left to the caller.
 */
#include "lister/listing/summary_tables.h"

#include <string>

#include "base/pc_colours.h"
#include "base/product_text.h"
#include "lister/numbers/int_field.h"
#include "lister/numbers/number_field.h"

namespace kstn::listing {

namespace {

using base::pipeCode;
using numbers::fixField;
using numbers::intField;
using enum base::PcColour;
using stats::ActivityRow;
using stats::CallerRow;

void writeCountsLine(ListingPair& listings, int16_t validated, int16_t purged) {
  const numbers::FieldText users = intField(validated, 5);
  const numbers::FieldText gone = intField(purged, 2);
  // Both forms have 16 blanks before the number: the colour form writes 15, then the code, then
  // one more. A pipe code fills no column once it is shown as a colour.
  listings.writeLine({kBlanks.substr(0, 16), users, " Validated Users,    ", gone, " Purged Users"},
                     {kBlanks.substr(0, 15), pipeCode(lightRed), " ", users, " ",
                      pipeCode(lightBlue), "Validated Users,", "    ", pipeCode(lightRed), gone,
                      " ", pipeCode(lightBlue), "Purged Users"});
}

// The label a row starts with: the blanks before it, the name ("Males")
// and the colon with the blanks after it. The colour form shows the name in
// light cyan and the colon in white.
struct RowLabel {
  // The three parts together must have the same length in every row of a table, or the figures
  // shift sideways: 4 + 5 + 4 for "Males" and 4 + 7 + 2 for "Females" both give 13.
  std::string_view lead;
  std::string_view name;
  std::string_view colon;
};

void writeCallerRow(ListingPair& listings, const RowLabel& label, const CallerRow& row) {
  // Each field is made once and used in both lists, so the two listings show the same digits. The
  // pieces are only views, so these locals must live until writeLine returns.
  const numbers::FieldText users = intField(row.users, 15);
  const std::string percent = fixField(row.percent, 20, 2);
  const std::string age = fixField(row.averageAge, 18, 2);
  listings.writeLine({label.lead, label.name, label.colon, users, " ", percent, "% ", age},
                     {label.lead, pipeCode(lightCyan), label.name, pipeCode(white), label.colon,
                      pipeCode(lightMagenta), users, " ", pipeCode(lightGreen), percent, "% ",
                      pipeCode(lightBlue), age});
}

void writeActivityRow(ListingPair& listings, const RowLabel& label, const ActivityRow& row) {
  // Four amounts, each followed by its average. In the colour form every amount has a colour of
  // its own, while the four averages share light magenta.
  const numbers::FieldText calls = intField(row.calls, 6);
  const std::string callsAverage = fixField(row.callsAverage, 6, 1);
  const numbers::FieldText upload = intField(row.uploadK, 8);
  const std::string uploadAverage = fixField(row.uploadAverage, 8, 1);
  const numbers::FieldText download = intField(row.downloadK, 9);
  const std::string downloadAverage = fixField(row.downloadAverage, 8, 1);
  const numbers::FieldText posts = intField(row.posts, 6);
  const std::string postsAverage = fixField(row.postsAverage, 6, 1);
  // The pieces of the two forms, in the order they are written.
  // clang-format off
  listings.writeLine({label.lead, label.name, label.colon, calls, " ", callsAverage, " ", upload,
                      " ", uploadAverage, " ", download, " ", downloadAverage, " ", posts, " ",
                      postsAverage},
                     {label.lead, pipeCode(lightCyan), label.name, pipeCode(white), label.colon,
                      pipeCode(lightRed), calls, " ", pipeCode(lightMagenta), callsAverage, " ",
                      pipeCode(lightGreen), upload, " ", pipeCode(lightMagenta), uploadAverage, " ",
                      pipeCode(lightBlue), download, " ", pipeCode(lightMagenta), downloadAverage,
                      " ", pipeCode(yellow), posts, " ", pipeCode(lightMagenta), postsAverage});
  // clang-format on
}

// The title lines of the two tables: the colour form is the same 76
// characters in yellow.
void writeTableTitle(ListingPair& listings, std::string_view title) {
  // Nothing is centred or padded here: the title must arrive with its blanks already in place.
  listings.writeLine({title}, {pipeCode(yellow), title});
}

// Blanks that fill a line of `used` characters to 76.
std::string_view fillTo76(std::size_t used) {
  // A line of 70 gets 6 blanks, one of 76 or more gets none. Without the test the unsigned
  // subtraction would wrap round, and substr would return the whole run of 255 blanks.
  return kBlanks.substr(0, used < kLineColumns ? kLineColumns - used : 0);
}

void writeTrailer(ListingPair& listings) {
  using base::kProductName;
  using base::kProductTitle;
  const std::string_view lead = kBlanks.substr(0, 25);
  // The 1 counts the blank between name and title. The colour codes are left out of the sum, so
  // one tail serves both forms.
  const std::string_view productTail =
      fillTo76(lead.size() + kProductName.size() + 1 + kProductTitle.size());
  listings.writeLine({lead, kProductName, " ", kProductTitle, productTail},
                     {lead, pipeCode(lightBlue), kProductName, " ", pipeCode(lightCyan),
                      kProductTitle, productTail});

  using base::kNoticeFirstPart;
  using base::kNoticeSecondPart;
  const std::string_view indent = kBlanks.substr(0, 20);
  const std::string_view noticeTail =
      fillTo76(indent.size() + kNoticeFirstPart.size() + kNoticeSecondPart.size());
  listings.writeLine({indent, kNoticeFirstPart, kNoticeSecondPart, noticeTail},
                     {indent, pipeCode(yellow), kNoticeFirstPart, pipeCode(lightGreen),
                      kNoticeSecondPart, noticeTail});
}

}  // namespace

void writeSummary(ListingPair& listings, const stats::ClosingFigures& figures) {
  listings.doubleRule();
  writeCountsLine(listings, figures.validated, figures.purgedCount);
  listings.writeLine("  ");
  writeTableTitle(listings,
                  "                               Caller Stats                                 ");
  listings.doubleRule();
  // The headings use the darker shade of each column's colour and the rows below the light one,
  // such as green over light green; a change to one belongs in the other too.
  listings.writeLine(
      {"     Users             Number              Percent           Average Age    "},
      {"     ", pipeCode(cyan), "Users             ", pipeCode(magenta), "Number              ",
       pipeCode(green), "Percent           ", pipeCode(blue), "Average Age    "});
  listings.singleRule();

  writeCallerRow(listings, {"    ", "Males", ":   "}, figures.maleCallers);
  writeCallerRow(listings, {"    ", "Females", ": "}, figures.femaleCallers);
  writeCallerRow(listings, {"    ", "Total", ":   "}, figures.totalCallers);
  listings.doubleRule();

  listings.writeLine("  ");
  writeTableTitle(listings,
                  "                              Activity Stats                                ");
  listings.doubleRule();
  // "ULk" and "DLk" are split only to show the "k" in the lighter shade. The pieces of the colour
  // form must still join up to the plain heading's 76 characters.
  listings.writeLine(
      {"  Users    Calls    Avg     ULk      Avg      DLk       Avg    Posts   Avg  "},
      {"  ",        pipeCode(cyan),       "Users    ", pipeCode(red),
       "Calls    ", pipeCode(magenta),    "Avg     ",  pipeCode(green),
       "UL",        pipeCode(lightGreen), "k      ",   pipeCode(magenta),
       "Avg      ", pipeCode(blue),       "DL",        pipeCode(lightBlue),
       "k       ",  pipeCode(magenta),    "Avg    ",   pipeCode(brown),
       "Posts   ",  pipeCode(magenta),    "Avg  "});
  listings.singleRule();

  // These labels start with one blank instead of four, so the figures begin after 10 characters
  // here and not after 13, which leaves room for the eight fields.
  writeActivityRow(listings, {" ", "Males", ":   "}, figures.maleActivity);
  writeActivityRow(listings, {" ", "Females", ": "}, figures.femaleActivity);
  writeActivityRow(listings, {" ", "Total", ":   "}, figures.totalActivity);
  listings.doubleRule();

  writeTrailer(listings);
  listings.writeLine("  ");
  listings.writeLine("  ");
  // The last line of both listings; the plain one gets the same two characters as the colour one.
  listings.writeLine("@9");
}

}  // namespace kstn::listing
