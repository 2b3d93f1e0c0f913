// The coloured banner and the two counts shown to the sysop at the end of a
// run.
#pragma once

#include <cstdint>

namespace kstn::console {

// Written after both listings are complete and before any file is closed.
void writeConsoleSummary(int16_t validated, int16_t purged);

}  // namespace kstn::console
