// How the picture is drawn: the options of libansilove that kstnview
// offers (--cell-width, --dos-aspect, --scale, --font), and the fonts it
// carries. Known to every build: the .ANS form's SAUCE record says them too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kstn::view {

struct PictureFont {
  std::string_view name;       // as --font takes it (the ansilove CLI's -f name)
  uint8_t library;             // libansilove's ANSILOVE_FONT_ number
  std::string_view sauceName;  // SAUCE's TInfoS; empty: SAUCE has no name for it
  uint8_t cellHeight;          // pixels a row of text
};

// The font of a picture drawn without --font: IBM VGA, code page 437.
const PictureFont& defaultPictureFont();

// The font --font names, or none.
const PictureFont* pictureFontNamed(std::string_view name);

// Every name --font takes, separated by ", " (for messages and --help).
std::string pictureFontNames();

struct PictureOptions {
  uint8_t cellWidth = 0;              // --cell-width 8 or 9; 0: not given (8)
  bool dosAspect = false;             // --dos-aspect: stretched as a DOS screen showed it
  uint8_t scale = 1;                  // --scale 1 to kLargestScale
  const PictureFont* font = nullptr;  // --font; none: not given (IBM VGA)

  const PictureFont& fontOrDefault() const { return font ? *font : defaultPictureFont(); }
  uint8_t pixelsWide() const { return cellWidth == 9 ? 9 : 8; }
};

inline constexpr uint8_t kLargestScale = 4;

}  // namespace kstn::view
