#include "viewer/png_form.h"

#include <ansilove.h>

#include <string>

namespace kstn::view {

bool pngAvailable() { return true; }

// The fonts' numbers, as picture_options.cc gives them without the header.
static_assert(ANSILOVE_FONT_CP437 == 1 && ANSILOVE_FONT_CP437_80x50 == 2 &&
              ANSILOVE_FONT_CP737 == 3 && ANSILOVE_FONT_CP869 == 15 &&
              ANSILOVE_FONT_TERMINUS == 20 && ANSILOVE_FONT_MICROKNIGHT == 30 &&
              ANSILOVE_FONT_MICROKNIGHT_PLUS == 31 && ANSILOVE_FONT_MOSOUL == 32 &&
              ANSILOVE_FONT_POT_NOODLE == 33 && ANSILOVE_FONT_TOPAZ == 34 &&
              ANSILOVE_FONT_TOPAZ_PLUS == 35 && ANSILOVE_FONT_TOPAZ500 == 36 &&
              ANSILOVE_FONT_TOPAZ500_PLUS == 37);

PngResult pngForm(std::string ansi, uint16_t columns, bool iceColours,
                  const PictureOptions& picture) {
  PngResult result;
  // The library takes the width as a 16-bit signed number; within the
  // limit it cannot wrap.
  if (!pictureWidthFits(columns)) {
    result.error = "a picture is 1 to " + std::to_string(kPictureColumns) + " columns wide";
    return result;
  }
  ansilove_ctx context{};
  ansilove_options options{};
  if (ansilove_init(&context, &options) != 0) {
    result.error = "the picture library could not start";
    return result;
  }
  options.columns = static_cast<int16_t>(columns);
  options.font = picture.fontOrDefault().library;
  options.bits = picture.pixelsWide();
  // Without --dos-aspect and --scale the library's own defaults stay.
  if (picture.dosAspect) options.dos = true;
  if (picture.scale > 1) options.scale_factor = picture.scale;
  options.icecolors = iceColours;

  // The library reads the text from its context; it normally maps a file
  // there and unmaps it when cleaned, so the marker it started with is put
  // back before cleaning and the buffer stays ours. It only reads it.
  uint8_t* const unmapped = context.buffer;
  context.buffer = reinterpret_cast<uint8_t*>(ansi.data());
  context.length = ansi.size();
  context.maplen = 0;
  if (ansilove_ansi(&context, &options) != 0) {
    result.error = ansilove_error(&context);
  } else if (context.png.buffer == nullptr || context.png.length <= 0) {
    result.error = "the picture library drew nothing";
  } else {
    result.bytes.assign(reinterpret_cast<const char*>(context.png.buffer),
                        static_cast<std::size_t>(context.png.length));
  }
  context.buffer = unmapped;
  context.maplen = 0;
  ansilove_clean(&context);
  return result;
}

}  // namespace kstn::view
