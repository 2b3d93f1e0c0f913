// The one line of both listings that each user record gets.
#pragma once

#include <cstdint>

#include "lister/listing/listing_stream.h"
#include "lister/userfile/user_record.h"

namespace kstn::listing {

// The user line of one record: the purged line for a deleted account, else
// number, handle, location and either sex and age or the last call date.
// Handle and location are padded to 25 and 26 columns by their own length;
// longer texts push the rest of the line right.
void writeUserLine(ListingPair& listings, const userfile::UserRecord& record, int16_t recordNumber,
                   int16_t age, int16_t listMode);

}  // namespace kstn::listing
