/*
 * Decodes in libpng's two steps, header then pixels, and packs each pixel into one integer;
 * without libpng, stubs with the same signatures report failure instead.
 */
#include "support/png_image.h"

#if KSTN_TEST_HAVE_LIBPNG
#include <png.h>
#endif

namespace kstn::test {

#if KSTN_TEST_HAVE_LIBPNG

bool pngDecoderAvailable() { return true; }

RgbImage decodePng(std::string_view file) {
  RgbImage image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, file.data(), file.size()) == 0) {
    image.error = png.message;
    return image;
  }
  // Set between the two steps: libpng converts palette, grey or 16-bit files to three 8-bit
  // channels, and PNG_IMAGE_SIZE depends on it.
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) {
    image.error = png.message;
    png_image_free(&png);
    return image;
  }
  image.width = png.width;
  image.height = png.height;
  image.pixels.resize(std::size_t{image.width} * image.height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    // Bytes 0x12, 0x34, 0x56 pack to 0x123456.
    image.pixels[i] = static_cast<uint32_t>(rgb[3 * i]) << 16 |
                      static_cast<uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  }
  return image;
}

#else

bool pngDecoderAvailable() { return false; }

RgbImage decodePng(std::string_view) {
  RgbImage image;
  image.error = "the tests were built without libpng";
  return image;
}

#endif

}  // namespace kstn::test
