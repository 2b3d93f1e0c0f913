// A picture of the screen as callers see it, drawn by libansilove.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kstn::view {

// False when this kstnview was built without libansilove.
bool pngAvailable();

struct PngResult {
  std::string bytes;  // the PNG file
  std::string error;  // empty when drawn
};

// Draws the ANSI form `ansi` (from ansiForm) in the IBM VGA 8x16 font,
// `columns` wide, each character cell 8 by 16 pixels, one row per screen
// line up to the last that holds a character; with `iceColours` a bright
// background is drawn bright rather than as blinking. A text with no
// character at all cannot be drawn and gives an error.
PngResult pngForm(std::string_view ansi, uint16_t columns, bool iceColours);

}  // namespace kstn::view
