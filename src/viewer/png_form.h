// A picture of the screen as callers see it, drawn by libansilove.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/calendar_date.h"
#include "viewer/display_file.h"

namespace kstn::view {

// The largest picture drawn, in character cells of 8 by 16 pixels. The PNG
// library refuses an image taller than 1,000,000 pixels, 62,500 rows of
// text; 160 columns is the widest text screen in common use, and keeps the
// largest picture drawn whole (1280 by 1,000,000 pixels, a byte each while
// drawn) under 2 GB of memory.
inline constexpr uint16_t kPictureColumns = 160;
inline constexpr uint32_t kPictureRows = 62'500;

// False when this kstnview was built without libansilove.
bool pngAvailable();

// True for a width the picture library takes: 1 to kPictureColumns.
bool pictureWidthFits(uint16_t columns);

// Why the picture of `file` cannot be drawn, else empty: no character to
// draw, wider than kPictureColumns, or taller than kPictureRows (a line too
// tall by itself is named, counting from `firstLine`, the input's line
// number of the file's first line after --lines). Asked before the picture
// library, which would otherwise print its own warnings and draw nothing.
// Example: a listing of 70,000 short lines gives "70000 rows tall: a picture
// is at most 62500 rows of text; draw a part of it with --lines FIRST-LAST".
std::string pictureRefusal(const DisplayFile& file, uint32_t firstLine);

struct PngResult {
  std::string bytes;  // the PNG file
  std::string error;  // empty when drawn
};

// How a picture is drawn: the library's options, with today's defaults.
struct PictureOptions {
  uint16_t columns = kScreenColumns;
  // The width of a character cell in pixels: 8, or 9 for the ninth column
  // of VGA text (the line-drawing characters 0xC0-0xDF repeat their eighth
  // column there; the others leave it background).
  uint8_t bits = 8;
  // A bright background drawn bright rather than as blinking.
  bool iceColours = false;
  // Set for an option that resamples the whole picture at once (the DOS
  // aspect ratio): such a picture is drawn as one image, as the library
  // draws it, rather than in bands.
  bool drawWhole = false;
};

// Draws the ANSI form `ansi` (from ansiForm, handed over: the library reads
// it in place rather than from a copy) in the IBM VGA 8x16 font,
// `options.columns` wide, one row of character cells per screen line up to
// the last that holds a character, as one image: its memory grows with the
// picture. A text with no character at all cannot be drawn and gives an
// error; the caller asks pictureRefusal first, since past the limits the
// library prints its own warnings before it fails.
PngResult pngForm(std::string ansi, const PictureOptions& options);

// How the picture of a file is cut into bands: `rows` rows of text each,
// drawn on `threads` threads (0: one for each processor, at most 16).
struct BandPlan {
  uint32_t rows = 32;
  unsigned threads = 0;
};

// The same picture as pngForm(ansiForm(file, ...), options), pixel for
// pixel, drawn in bands of rows on every processor: each band's rows of
// `file` drawn by the library as a picture of their own, decoded, and
// their rows written, in order, into one PNG compressed as they come. Its
// memory is that of the compressed picture and a few bands for each
// thread, however tall the picture. A file with no character to draw
// cannot be drawn (pictureRefusal says so first).
PngResult bandedPngForm(const DisplayFile& file, const PictureOptions& options,
                        const BandPlan& plan = {});

// The picture of `file` as kstnview draws it: in bands, or whole (through
// the ANSI form with `title` and `date` in its record) when
// options.drawWhole; the cells are then freed before drawing, which does
// not need them.
PngResult pictureForm(DisplayFile& file, const PictureOptions& options, const std::string& title,
                      const base::CalendarDate& date);

}  // namespace kstn::view
