// A picture of the screen as callers see it, drawn by libansilove.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/calendar_date.h"
#include "viewer/display_file.h"
#include "viewer/picture_options.h"

namespace kstn::view {

// The largest picture drawn, in character cells of 8 by 16 pixels. The PNG
// library refuses an image taller than 1,000,000 pixels, 62,500 rows of
// text; 160 columns is the widest text screen in common use, and keeps the
// largest picture drawn whole (1280 by 1,000,000 pixels, a byte each while
// drawn) under 2 GB of memory.
inline constexpr uint16_t kPictureColumns = 160;
inline constexpr uint32_t kPicturePixelRows = 1'000'000;
inline constexpr uint32_t kPictureRows = 62'500;  // of the default 16-pixel rows
static_assert(kPictureRows * 16 == kPicturePixelRows);

// False when this kstnview was built without libansilove.
bool pngAvailable();

// True for a width the picture library takes: 1 to kPictureColumns.
bool pictureWidthFits(uint16_t columns);

// The most rows of text a picture `columns` wide drawn with `picture`'s
// options may have: kPictureRows with none; fewer for a font of shorter
// rows' sake never (80x50's 8-pixel rows allow more), for --scale and
// --dos-aspect as many as stay within kPicturePixelRows pixels and a
// quarter of the largest plain picture's area (the library makes such a
// picture again in full colour).
uint32_t mostPictureRows(uint16_t columns, const PictureOptions& picture);

// Why the picture of `file` cannot be drawn, else empty: no character to
// draw, wider than kPictureColumns, or taller than kPictureRows (a line too
// tall by itself is named, counting from `firstLine`, the input's line
// number of the file's first line after --lines). Asked before the picture
// library, which would otherwise print its own warnings and draw nothing.
// Example: a listing of 70,000 short lines gives "70000 rows tall: a picture
// is at most 62500 rows of text; draw a part of it with --lines FIRST-LAST".
ViewError pictureRefusal(const DisplayFile& file, uint32_t firstLine,
                         const PictureOptions& picture = {});

struct PngResult {
  std::string bytes;  // the PNG file
  ViewError error;    // none when drawn
};

// How a picture is drawn: its width, whether a bright background is drawn
// bright, and the options of --cell-width, --dos-aspect, --scale and
// --font.
struct PictureDrawing {
  uint16_t columns = kScreenColumns;
  // A bright background drawn bright rather than as blinking.
  bool iceColours = false;
  PictureOptions picture;
  // An option that resamples the whole picture at once (the DOS aspect
  // ratio, a scale): such a picture is drawn as one image, as the library
  // draws it, rather than in bands.
  bool drawWhole() const { return picture.dosAspect || picture.scale > 1; }
};

// Draws the ANSI form `ansi` (from ansiForm, handed over: the library reads
// it in place rather than from a copy) in the font and cells of
// `drawing.picture` (IBM VGA, 8 by 16 pixels, by default), `drawing.columns` wide, one row of
// character cells per screen line up to the last that holds a character, as one image: its memory
// grows with the picture. A text with no character at all cannot be drawn and gives an error; the
// caller asks pictureRefusal first, since past the limits the library prints its own warnings
// before it fails.
PngResult pngForm(std::string ansi, const PictureDrawing& drawing);

// How the picture of a file is cut into bands: `rows` rows of text each,
// drawn on `threads` threads (0: one for each processor, at most 16).
struct BandPlan {
  uint32_t rows = 32;
  unsigned threads = 0;
};

// The same picture as pngForm(ansiForm(file, ...), drawing), pixel for
// pixel, drawn in bands of rows on every processor: each band's rows of
// `file` drawn by the library as a picture of their own, decoded, and
// their rows written, in order, into one PNG compressed as they come. Its
// memory is that of the compressed picture and a few bands for each
// thread, however tall the picture. A file with no character to draw
// cannot be drawn (pictureRefusal says so first).
PngResult bandedPngForm(const DisplayFile& file, const PictureDrawing& drawing,
                        const BandPlan& plan = {});

// The picture of `file` as kstnview draws it: in bands, or whole (through
// the ANSI form with `title` and `date` in its record) when
// drawing.drawWhole(); the cells are then freed before drawing, which does
// not need them.
PngResult pictureForm(DisplayFile& file, const PictureDrawing& drawing, const std::string& title,
                      const base::CalendarDate& date);

// How long each phase of a blink shows in the animated picture: on and off
// alike, a blink twice a second, about as fast as a VGA screen blinks.
inline constexpr uint16_t kBlinkPhaseMilliseconds = 250;

// The picture of `file` with its blink, as an animated PNG (APNG) of two
// frames that loops for ever: pictureForm's picture (the blinking cells
// "on", as --png draws them) for kBlinkPhaseMilliseconds, then the same
// picture with each blinking cell's character hidden (a blank in its own
// colours, as the screen shows it while the blink is off, the ninth pixel
// column of a 9-pixel cell too), as long. Both frames are drawn as
// pictureForm draws (in bands, or whole), one after the other: its memory
// is pictureForm's, both frames compressed and the animation joined of
// them (a scaled picture's frames are decoded once more, one at a time, to
// share one palette). A file with no blinking cell gives pictureForm's PNG
// itself, a still picture.
PngResult animatedPictureForm(DisplayFile& file, const PictureDrawing& drawing,
                              const std::string& title, const base::CalendarDate& date);

}  // namespace kstn::view
