/*
 * Composes the top of the listings and the line for each user, sending every piece to a plain and
 * a colour stream. The two differ in the colour codes and in some drawn characters, so a change to
 * one text usually needs the same change in the other. The list mode must be the same for
 * writeHeader and writeUserLine, or the last columns will not match their heading.
 */
#include "listing/header_lines.h"

#include <string>

#include "numbers/int_field.h"
#include "userfile/age_sex.h"

namespace kstn::listing {

namespace {

constexpr std::string_view kTitleStart = "The Complete User Listing For ";
constexpr std::size_t kMaxTitle = 255;
constexpr std::size_t kHandleColumns = 25;
constexpr std::size_t kLocationColumns = 26;

}  // namespace

std::string listingTitle(std::string_view bbsName) {
  std::string title(kTitleStart);
  title.append(bbsName);
  // The opening text takes 30 bytes, so 225 bytes of the board's name fit.
  if (title.size() > kMaxTitle) title.resize(kMaxTitle);
  return title;
}

void writeHeader(ListingPair& listings, std::string_view title, int16_t listMode) {
  listings.writeLine("  ");
  listings.centreTitle(title);
  listings.doubleRule();
  if (listMode == 0) {
    listings.writeLine(
        "   Number   Handle                   Calling From             Sex   Age     ",
        "   |01Number   |02Handle                   |03Calling From             |05Sex   "
        "|04Age     ");
  } else {
    listings.writeLine(
        "   Number   Handle                   Calling From          Last Call Date   ",
        "   |01Number   |02Handle                   |03Calling From          |05Last Call "
        "Date   ");
  }
  listings.singleRule();
}

void writeUserLine(ListingPair& listings, const userfile::UserRecord& record,
                   int16_t recordNumber, int16_t age, int16_t listMode) {
  // Tested before anything else: a deleted account shows neither its number nor any of its fields,
  // and its age is not used.
  if (userfile::isDeleted(record)) {
    listings.writeLine("        --- Purged User ---",
                       "        |01\xC4|09\xC4|11\xC4|15 Purged User |11\xC4|09\xC4|01\xC4");
    return;
  }
  // Piece after piece, each to the plain listing and then to the colour
  // listing; the colour codes are pieces of their own, never joined to the
  // texts.
  ListingStream& plain = listings.plain();
  ListingStream& colour = listings.colour();
  listings.write("    #", "|15    #|09");
  listings.write(numbers::intField(recordNumber, 4));
  listings.write("  ", "  |10");
  plain.write(record.handle);
  colour.write(record.handle);
  colour.write("|11");
  // Padding is counted from the handle alone, so the colour code written just before it does not
  // shift the columns. A handle of 10 bytes gets 15 blanks in both listings.
  listings.padTo(record.handle, kHandleColumns);
  plain.write(record.location);
  colour.write(record.location);
  colour.write("|13");
  listings.padTo(record.location, kLocationColumns);
  // Only mode 0 uses the age; every other value lists the last call date, the same split as in
  // writeHeader.
  if (listMode == 0) {
    const std::string_view sex = userfile::sexText(record.sex);
    // Width 1 adds no blanks, so the age follows the comma and blank directly.
    const numbers::FieldText years = numbers::intField(age, 1);
    plain.write(sex);
    plain.write(", ");
    plain.write(years);
    plain.endLine();
    colour.write(sex);
    colour.write("|15, |12");
    colour.write(years);
    colour.endLine();
  } else {
    plain.write(record.lastCallDate);
    plain.endLine();
    colour.write("|13");
    colour.write(record.lastCallDate);
    colour.endLine();
  }
}

}  // namespace kstn::listing
