// PNG files decoded to RGB pixels, for comparing pictures pixel by pixel
// (their bytes depend on the image library's build).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kstn::test {

struct RgbImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
  std::string error;             // empty when decoded

  uint32_t at(uint32_t x, uint32_t y) const { return pixels[std::size_t{y} * width + x]; }
};

// False when the tests were built without libpng; decodePng then fails.
bool pngDecoderAvailable();

RgbImage decodePng(std::string_view file);

}  // namespace kstn::test
