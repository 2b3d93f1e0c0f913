// PNG pictures as rows of pixels: one decoded from the picture library's
// bytes through libpng, and one PNG written piece by piece, its rows
// compressed a piece at a time on any thread. The rows are as the file
// stores them (palette indexes packed 2 to a byte for 16 colours), so a
// row passes from one to the other unchanged. libpng's own messages are
// kept: a failure is returned as a ViewError with them, never printed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/platform/view_error.h"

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
  ViewError error;              // none when decoded
};

// Decodes `png` whole: no interlaced picture (the picture library writes
// none).
PngRows decodePngRows(std::string_view png);

// A run of rows as a piece of the picture's one zlib stream: filtered by
// no filter, deflated at zlib's level 6 on their own (no dictionary from
// the rows before, so that pieces are compressed at once on different
// threads, as pigz does), ending at a byte boundary, the `last` piece
// ending the stream. Running out of memory throws std::bad_alloc.
struct CompressedRows {
  std::string deflated;
  uint32_t adler = 1;   // the Adler-32 of the filtered rows
  uint64_t length = 0;  // their bytes
};
CompressedRows compressRows(const uint8_t* rows, std::size_t count, std::size_t rowBytes,
                            bool last);

// One PNG made of its pieces in order: begin() with the format (its
// height the whole picture's) writes the signature and the chunks before
// the pixels, append() each piece as an IDAT chunk of its own, finish()
// the stream's checksum and the end.
// Two PNG pictures of one format (the same chunks before their pixels:
// header, palette, transparency, pixel size) joined as the two frames of
// an animated PNG that loops for ever, each shown `milliseconds`: the
// first picture with its animation control and first frame's control
// chunk before its pixels (so a viewer without APNG shows the first frame),
// then the second's pixels as frame data. Its pixels are not decoded nor
// compressed again.
struct AnimatedPng {
  std::string bytes;
  ViewError error;  // none when joined
};
AnimatedPng animatedPng(std::string_view first, std::string_view second, uint16_t milliseconds);

class PngStream {
 public:
  void begin(const PngFormat& format);
  void append(const CompressedRows& piece);
  void finish();
  // Room for `bytes` of the file, so that it does not grow by copying.
  void reserve(std::size_t bytes) { bytes_.reserve(bytes); }
  std::string takeBytes() { return std::move(bytes_); }

 private:
  void chunk(const char* type, std::string_view data);
  std::string bytes_;
  std::string pending_;  // the zlib header, until the first piece
  uint32_t adler_ = 1;
};

}  // namespace kstn::view
