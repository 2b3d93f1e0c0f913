// The top of both listings: the title and the column header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lister/listing/listing_stream.h"

namespace kstn::listing {

// "The Complete User Listing For " and the board's name, cut to 255 bytes.
std::string listingTitle(std::string_view bbsName);

// Lines H1 to H5: a line of two blanks, the centred title, the double rule,
// the column header of the list mode (0: Sex and Age, other: Last Call
// Date), the single rule.
void writeHeader(ListingPair& listings, std::string_view title, int16_t listMode);

}  // namespace kstn::listing
