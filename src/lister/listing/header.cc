/*
 * Builds the title and writes the lines that open both listings. The caller makes the title with
 * listingTitle and passes it to writeHeader, which sends each line through the ListingPair so that
 * the two listings stay in step.
 */
#include "lister/listing/header.h"

#include "base/pc_colours.h"
#include "base/text_length.h"

namespace kstn::listing {

namespace {

using base::pipeCode;
using enum base::PcColour;

constexpr std::string_view kTitleStart = "The Complete User Listing For ";

}  // namespace

std::string listingTitle(std::string_view bbsName) {
  std::string title(kTitleStart);
  title.append(bbsName);
  // The fixed start takes 30 bytes, so at most the first 225 bytes of the name remain.
  if (title.size() > base::kLongestText) title.resize(base::kLongestText);
  return title;
}

void writeHeader(ListingPair& listings, std::string_view title, int16_t listMode) {
  listings.writeLine("  ");
  listings.centreTitle(title);
  listings.doubleRule();
  if (listMode == 0) {
    listings.writeLine(
        {"   Number   Handle                   Calling From             Sex   Age     "},
        {"   ", pipeCode(blue), "Number   ", pipeCode(green), "Handle                   ",
         pipeCode(cyan), "Calling From             ", pipeCode(magenta), "Sex   ", pipeCode(red),
         "Age     "});
  } else {
    // Both headings are 76 characters wide: here "Calling From" has 22 columns instead of 25,
    // which gives the date 17 where Sex and Age share 14.
    listings.writeLine(
        {"   Number   Handle                   Calling From          Last Call Date   "},
        {"   ", pipeCode(blue), "Number   ", pipeCode(green), "Handle                   ",
         pipeCode(cyan), "Calling From          ", pipeCode(magenta), "Last Call Date   "});
  }
  listings.singleRule();
}

}  // namespace kstn::listing
