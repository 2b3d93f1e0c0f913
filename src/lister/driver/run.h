// One whole run of the lister.
#pragma once

#include <string_view>

#include "lister/listing/listing_stream.h"
#include "lister/stats/run_totals.h"
#include "lister/userfile/user_file.h"

namespace kstn::driver {

// The listings' whole text from an open user file: the header, one line per
// record after the first, and the closing tables. Returns the closing
// figures, for the summary on the screen.
stats::ClosingFigures writeListings(userfile::UserFile& userFile, listing::ListingPair& listings,
                                    std::string_view bbsName, int16_t listMode);

// The closed standard streams must be held already (runCommandLine does).
// Reads kstn.cfg, writes both listings from the user file, shows the summary
// on the screen and returns the exit status 0. A failure does not return: it
// ends the process through the stop rule with the error number as status.
// `format` is the user file's format (--format).
int runLister(userfile::Format format = userfile::Format::board);

}  // namespace kstn::driver
