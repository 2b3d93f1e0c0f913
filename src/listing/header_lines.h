// The top of both listings and the one line each user record gets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "listing/listing_stream.h"
#include "userfile/user_record.h"

namespace kstn::listing {

// "The Complete User Listing For " and the board's name, cut to 255 bytes.
std::string listingTitle(std::string_view bbsName);

// Lines H1 to H5: a line of two blanks, the centred title, the double rule,
// the column header of the list mode (0: Sex and Age, other: Last Call
// Date), the single rule.
void writeHeader(ListingPair& listings, std::string_view title, int16_t listMode);

// The user line of one record: the purged line for a deleted account, else
// number, handle, location and either sex and age or the last call date.
// Handle and location are padded to 25 and 26 columns by their own length;
// longer texts push the rest of the line right.
void writeUserLine(ListingPair& listings, const userfile::UserRecord& record,
                   int16_t recordNumber, int16_t age, int16_t listMode);

}  // namespace kstn::listing
