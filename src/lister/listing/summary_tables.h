// The closing block of both listings: the counts line, the Caller Stats and
// Activity Stats tables and the trailer.
#pragma once

#include "lister/listing/listing_stream.h"
#include "lister/stats/run_totals.h"

namespace kstn::listing {

// Lays out the block from the run's figures. Numbers are right-aligned in
// their fields and never cut, so a wide figure pushes the rest of its row to
// the right.
void writeSummary(ListingPair& listings, const stats::ClosingFigures& figures);

}  // namespace kstn::listing
