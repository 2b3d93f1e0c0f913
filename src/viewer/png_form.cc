#include "viewer/png_form.h"

#include <ansilove.h>

#include <string>

namespace kstn::view {

bool pngAvailable() { return true; }

PngResult pngForm(std::string ansi, uint16_t columns, bool iceColours) {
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
  options.font = ANSILOVE_FONT_CP437;
  options.bits = 8;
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
