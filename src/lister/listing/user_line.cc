/*
 * Each record becomes one row that goes to the plain and the colour listing in step, with the same
 * visible text in both. A deleted account gets a fixed row and ends the work early. Otherwise the
 * pieces go out strictly left to right, so their order is the column layout. Colour codes go to
 * the colour stream alone.
 */
#include "lister/listing/user_line.h"

#include "base/pc_colours.h"
#include "lister/numbers/int_field.h"
#include "lister/userfile/age_sex.h"

namespace kstn::listing {

namespace {

using base::pipeCode;
using enum base::PcColour;

constexpr std::size_t kHandleColumns = 25;
constexpr std::size_t kLocationColumns = 26;

}  // namespace

void writeUserLine(ListingPair& listings, const userfile::UserRecord& record, int16_t recordNumber,
                   int16_t age, int16_t listMode) {
  if (userfile::isDeleted(record)) {
    // Three marks on each side in both forms keep the words in the same columns.
    listings.writeLine(
        {"        --- Purged User ---"},
        {"        ", pipeCode(blue), "\xC4", pipeCode(lightBlue), "\xC4", pipeCode(lightCyan),
         "\xC4", pipeCode(white), " Purged User ", pipeCode(lightCyan), "\xC4", pipeCode(lightBlue),
         "\xC4", pipeCode(blue), "\xC4"});
    return;
  }
  // Piece after piece, each to the plain listing and then to the colour
  // listing; the colour codes are pieces of their own, never joined to the
  // texts.
  ListingStream& plain = listings.plain();
  ListingStream& colour = listings.colour();
  plain.write("    #");
  colour.write(pipeCode(white));
  colour.write("    #");
  colour.write(pipeCode(lightBlue));
  // Four columns hold numbers up to 9999; 10000 takes five and moves the rest right.
  listings.write(numbers::intField(recordNumber, 4));
  listings.write("  ");
  colour.write(pipeCode(lightGreen));
  plain.write(record.handle);
  colour.write(record.handle);
  colour.write(pipeCode(lightCyan));
  // The padding is reckoned from the handle alone, so colour codes cost no columns: ten characters
  // leave 15 blanks.
  listings.padTo(record.handle, kHandleColumns);
  plain.write(record.location);
  colour.write(record.location);
  // Also colours the sex below, which sets no code of its own.
  colour.write(pipeCode(lightMagenta));
  listings.padTo(record.location, kLocationColumns);
  // Any value but 0, negative ones included, selects the date, and age then goes unused.
  if (listMode == 0) {
    const std::string_view sex = userfile::sexText(record.sex);
    const numbers::FieldText years = numbers::intField(age, 1);
    plain.write(sex);
    plain.write(", ");
    plain.write(years);
    plain.endLine();
    colour.write(sex);
    colour.write(pipeCode(white));
    colour.write(", ");
    colour.write(pipeCode(lightRed));
    colour.write(years);
    colour.endLine();
  } else {
    plain.write(record.lastCallDate);
    plain.endLine();
    colour.write(pipeCode(lightMagenta));
    colour.write(record.lastCallDate);
    colour.endLine();
  }
}

}  // namespace kstn::listing
