// The console channel: text at the cursor in the current PC colour.
#pragma once

#include <string_view>

#include "base/pc_colours.h"

namespace kstn::console {

// Stores the colour for the text written after it; the screen does not
// change.
void setColour(base::PcColour colour);

// Shows a piece at once. A Ctrl-C held since the run began is acted on here,
// at the first console write: "^C", a line end and exit status 255.
void write(std::string_view piece);

// CR LF.
void endLine();

}  // namespace kstn::console
