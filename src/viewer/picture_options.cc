/*
 * Keeps one fixed table of fonts and answers from it which font is the default, which one a name
 * selects, and what names there are. The lookup and the name list walk the same table, so a new
 * row shows up in both.
 */
#include "viewer/picture_options.h"

#include <array>

namespace kstn::view {

namespace {

// The fonts libansilove carries, with the numbers of its header (png_form.cc
// checks each against it) and the names SAUCE gives them.
// clang-format off
constexpr std::array<PictureFont, 24> kFonts = {{
    {"cp437", 1, "IBM VGA", 16},
    {"80x50", 2, "IBM VGA50", 8},
    {"cp737", 3, "IBM VGA 737", 16},
    {"cp775", 4, "IBM VGA 775", 16},
    {"cp850", 5, "IBM VGA 850", 16},
    {"cp852", 6, "IBM VGA 852", 16},
    {"cp855", 7, "IBM VGA 855", 16},
    {"cp857", 8, "IBM VGA 857", 16},
    {"cp860", 9, "IBM VGA 860", 16},
    {"cp861", 10, "IBM VGA 861", 16},
    {"cp862", 11, "IBM VGA 862", 16},
    {"cp863", 12, "IBM VGA 863", 16},
    {"cp865", 13, "IBM VGA 865", 16},
    {"cp866", 14, "IBM VGA 866", 16},
    {"cp869", 15, "IBM VGA 869", 16},
    {"terminus", 20, "", 16},
    {"microknight", 30, "Amiga MicroKnight", 16},
    {"microknight+", 31, "Amiga MicroKnight+", 16},
    {"mosoul", 32, "Amiga mOsOul", 16},
    {"pot-noodle", 33, "Amiga P0T-NOoDLE", 16},
    {"topaz", 34, "Amiga Topaz 2", 16},
    {"topaz+", 35, "Amiga Topaz 2+", 16},
    {"topaz500", 36, "Amiga Topaz 1", 16},
    {"topaz500+", 37, "Amiga Topaz 1+", 16},
}};
// clang-format on

}  // namespace

// Chosen by position: the cp437 row has to stay first, or pictures drawn without --font change
// their font.
const PictureFont& defaultPictureFont() { return kFonts[0]; }

// The match is exact, case included: "CP437" finds nothing. The pointer leads into the static
// table, so it stays valid and is never freed.
const PictureFont* pictureFontNamed(std::string_view name) {
  for (const PictureFont& font : kFonts) {
    if (font.name == name) return &font;
  }
  // In PictureOptions a null font means the default, so an unknown name has to be caught before it
  // is stored there.
  return nullptr;
}

std::string pictureFontNames() {
  std::string names;
  for (const PictureFont& font : kFonts) {
    // Only the first name finds the text empty, giving "cp437, 80x50, ..." with no separator at
    // either end.
    if (!names.empty()) names += ", ";
    names += font.name;
  }
  return names;
}

}  // namespace kstn::view
