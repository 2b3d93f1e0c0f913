// One whole run of the lister.
#pragma once

namespace kstn::driver {

// Reads kstn.cfg, writes both listings from the user file, shows the summary
// on the screen and returns the exit status 0. A failure does not return: it
// ends the process through the stop rule with the error number as status.
int runLister();

}  // namespace kstn::driver
