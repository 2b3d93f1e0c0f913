// PNG pictures as rows of pixels, through libpng: one decoded from the
// picture library's bytes, and one PNG written a few rows at a time. The
// rows are as the file stores them (palette indexes packed 2 to a byte for
// 16 colours), so a row passes from one to the other unchanged. libpng's
// own messages are kept: a failure is returned as text, never printed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kstn::view {

// What a picture is made of, beside its pixels: the header's format, the
// palette and its transparency, and the pixel size it states.
struct PngFormat {
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
  std::vector<std::array<uint8_t, 3>> palette;
  std::vector<uint8_t> transparency;  // tRNS of a palette picture
  bool hasPixelSize = false;          // pHYs
  uint32_t pixelsPerUnitX = 0;
  uint32_t pixelsPerUnitY = 0;
  int pixelUnit = 0;
  std::size_t rowBytes = 0;
  friend bool operator==(const PngFormat&, const PngFormat&) = default;
};

struct PngRows {
  PngFormat format;
  std::vector<uint8_t> pixels;  // format.height rows of format.rowBytes
  std::string error;            // empty when decoded
};

// Decodes `png` whole: no interlaced picture (the picture library writes
// none).
PngRows decodePngRows(std::string_view png);

// One PNG written as its rows come: begin() with the format (its height
// the whole picture's), then writeRows() in order until every row is
// written, then finish(). The bytes are compressed as the rows come, so
// only the compressed picture is held. Every step after a failure does
// nothing; error() says what failed.
class PngRowWriter {
 public:
  PngRowWriter();
  ~PngRowWriter();
  PngRowWriter(const PngRowWriter&) = delete;
  PngRowWriter& operator=(const PngRowWriter&) = delete;

  void begin(const PngFormat& format);
  // `count` rows of the format's rowBytes each, one after the other.
  void writeRows(const uint8_t* rows, std::size_t count);
  void finish();

  const std::string& error() const;
  // The PNG file, once finished without a failure.
  std::string takeBytes();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kstn::view
