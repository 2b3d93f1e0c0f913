#include "viewer/png_rows.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace kstn::view {

namespace {

// What libpng said when it failed, copied by its error function before it
// jumps back to the step that called it.
struct Failure {
  char message[160] = {};
};

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  Failure* failure = static_cast<Failure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Runs one step of libpng; false when it failed. libpng reports a failure
// by jumping back here, past the step's frames, so a step only calls libpng
// and creates no object with a destructor.
template <typename Step>
bool guarded(png_structp png, const Step& step) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  step();
  return true;
}

struct Source {
  const char* bytes;
  std::size_t size;
  std::size_t at;
};

void readBytes(png_structp png, png_bytep data, png_size_t length) {
  Source* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, "the picture ends early");
  std::memcpy(data, source->bytes + source->at, length);
  source->at += length;
}

ViewError failed(const Failure& failure) {
  ViewError error(ViewErrorKind::pngLibrarySaid);
  error.value = failure.message;
  return error;
}

// The header and the chunks a picture of the library's holds beside its
// pixels.
void readFormat(png_structp png, png_infop info, PngFormat& format, int& interlace) {
  png_read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int compression = 0;
  int filter = 0;
  png_get_IHDR(png, info, &width, &height, &format.bitDepth, &format.colourType, &interlace,
               &compression, &filter);
  format.width = width;
  format.height = height;
  format.rowBytes = png_get_rowbytes(png, info);
}

}  // namespace

PngRows decodePngRows(std::string_view png) {
  PngRows rows;
  Failure failure;
  png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
  if (reader == nullptr) {
    rows.error = ViewError(ViewErrorKind::pngLibraryDown);
    return rows;
  }
  png_infop info = png_create_info_struct(reader);
  Source source{png.data(), png.size(), 0};
  png_set_read_fn(reader, &source, readBytes);
  PngFormat& format = rows.format;
  int interlace = 0;
  png_colorp palette = nullptr;
  int colours = 0;
  png_bytep alpha = nullptr;
  int alphas = 0;
  png_uint_32 unitX = 0;
  png_uint_32 unitY = 0;
  if (info == nullptr) {
    rows.error = ViewError(ViewErrorKind::pngLibraryDown);
  } else if (!guarded(reader, [&] {
               readFormat(reader, info, format, interlace);
               png_get_PLTE(reader, info, &palette, &colours);
               png_get_tRNS(reader, info, &alpha, &alphas, nullptr);
               format.hasPixelSize =
                   png_get_pHYs(reader, info, &unitX, &unitY, &format.pixelUnit) != 0;
             })) {
    rows.error = failed(failure);
  } else if (interlace != PNG_INTERLACE_NONE) {
    rows.error = ViewError(ViewErrorKind::pictureInterlaced);
  } else {
    format.pixelsPerUnitX = unitX;
    format.pixelsPerUnitY = unitY;
    for (int i = 0; i < colours; ++i) {
      format.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
    }
    if (alpha != nullptr) format.transparency.assign(alpha, alpha + alphas);
    rows.pixels.resize(std::size_t{format.height} * format.rowBytes);
    std::vector<png_bytep> pointers(format.height);
    for (std::size_t y = 0; y < pointers.size(); ++y) {
      pointers[y] = rows.pixels.data() + y * format.rowBytes;
    }
    if (!guarded(reader, [&] { png_read_image(reader, pointers.data()); })) {
      rows.error = failed(failure);
    }
  }
  png_destroy_read_struct(&reader, info == nullptr ? nullptr : &info, nullptr);
  return rows;
}

namespace {

void putBigEndian(std::string& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes += static_cast<char>((value >> shift) & 0xFF);
  }
}

}  // namespace

CompressedRows compressRows(const uint8_t* rows, std::size_t count, std::size_t rowBytes,
                            bool last) {
  CompressedRows piece;
  std::string filtered;
  filtered.reserve(count * (rowBytes + 1));
  for (std::size_t y = 0; y < count; ++y) {
    filtered += '\0';  // filter type None
    filtered.append(reinterpret_cast<const char*>(rows + y * rowBytes), rowBytes);
  }
  piece.length = filtered.size();
  piece.adler = static_cast<uint32_t>(
      adler32_z(1, reinterpret_cast<const Bytef*>(filtered.data()), filtered.size()));
  z_stream stream{};
  // Raw deflate (no zlib header: the stream's one header comes first).
  if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  piece.deflated.resize(deflateBound(&stream, filtered.size()) + 16);
  stream.next_in = reinterpret_cast<Bytef*>(filtered.data());
  stream.avail_in = static_cast<uInt>(filtered.size());
  stream.next_out = reinterpret_cast<Bytef*>(piece.deflated.data());
  stream.avail_out = static_cast<uInt>(piece.deflated.size());
  // A full bound of room: one call deflates it all.
  const int status = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
  const std::size_t written = piece.deflated.size() - stream.avail_out;
  deflateEnd(&stream);
  if (status != (last ? Z_STREAM_END : Z_OK)) throw std::bad_alloc();
  piece.deflated.resize(written);
  return piece;
}

namespace {

// Appends to `bytes` a chunk of `type` holding `data` (at most 2^31 - 1
// bytes, as a PNG chunk is), with its length and checksum.
void appendChunk(std::string& bytes, const char* type, std::string_view data) {
  putBigEndian(bytes, static_cast<uint32_t>(data.size()));
  const std::size_t from = bytes.size();
  bytes.append(type, 4);
  bytes.append(data);
  const auto* checked = reinterpret_cast<const Bytef*>(bytes.data() + from);
  putBigEndian(bytes, static_cast<uint32_t>(crc32_z(0, checked, bytes.size() - from)));
}

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

// One chunk of a PNG file: its type, its data, and where it stands
// (its length first, its checksum last) in the file.
struct Chunk {
  std::string_view type;
  std::string_view data;
  std::string_view whole;
};

uint32_t bigEndianAt(std::string_view bytes, std::size_t at) {
  uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The chunks of `png` up to its IEND, or empty when it is no whole PNG
// file ending there.
std::vector<Chunk> chunksOf(std::string_view png) {
  std::vector<Chunk> chunks;
  if (png.substr(0, kSignature.size()) != kSignature) return {};
  std::size_t at = kSignature.size();
  while (png.size() - at >= 12) {
    const uint32_t length = bigEndianAt(png, at);
    if (length > png.size() - at - 12) return {};
    chunks.push_back(
        {png.substr(at + 4, 4), png.substr(at + 8, length), png.substr(at, length + 12)});
    at += std::size_t{length} + 12;
    if (chunks.back().type == "IEND") return chunks;
  }
  return {};
}

// The chunks before the first IDAT: the picture's format.
std::size_t firstPixels(const std::vector<Chunk>& chunks) {
  std::size_t i = 0;
  while (i < chunks.size() && chunks[i].type != "IDAT") ++i;
  return i;
}

// fcTL: frame `sequence` of `header`'s whole size at the top left corner,
// shown `milliseconds`, the area left as it is after it (dispose "none")
// and the frame's pixels replacing what was there (blend "source").
std::string frameControl(uint32_t sequence, std::string_view header, uint16_t milliseconds) {
  std::string control;
  putBigEndian(control, sequence);
  control.append(header.substr(0, 8));  // the width and the height
  putBigEndian(control, 0);             // x
  putBigEndian(control, 0);             // y
  control += static_cast<char>(milliseconds >> 8);
  control += static_cast<char>(milliseconds & 0xFF);
  control += static_cast<char>(1000 >> 8);  // the delay's denominator: milliseconds
  control += static_cast<char>(1000 & 0xFF);
  control += '\0';  // APNG_DISPOSE_OP_NONE
  control += '\0';  // APNG_BLEND_OP_SOURCE
  return control;
}

// Whether the chunks before the pixels are the same in both.
bool sameFormat(const std::vector<Chunk>& one, const std::vector<Chunk>& two) {
  const std::size_t pixels = firstPixels(one);
  if (firstPixels(two) != pixels) return false;
  for (std::size_t i = 0; i < pixels; ++i) {
    if (one[i].whole != two[i].whole) return false;
  }
  return true;
}

using Colour = std::array<uint8_t, 3>;

// The palette of a palette picture's PLTE chunk; empty for another
// picture, or one with transparency.
std::vector<Colour> paletteOf(const std::vector<Chunk>& chunks) {
  if (chunks.empty() || chunks.front().data.size() != 13 || chunks.front().data[9] != 3) return {};
  std::vector<Colour> palette;
  for (std::size_t i = 0; i < firstPixels(chunks); ++i) {
    if (chunks[i].type == "tRNS") return {};
    if (chunks[i].type != "PLTE") continue;
    const std::string_view data = chunks[i].data;
    for (std::size_t at = 0; at + 3 <= data.size(); at += 3) {
      palette.push_back({static_cast<uint8_t>(data[at]), static_cast<uint8_t>(data[at + 1]),
                         static_cast<uint8_t>(data[at + 2])});
    }
  }
  return palette;
}

// The smallest bit depth of a palette picture that holds `colours`.
int depthFor(std::size_t colours) {
  int depth = 1;
  while (depth < 8 && colours > (std::size_t{1} << depth)) depth *= 2;
  return depth;
}

// `png`, a palette picture whose colours are all in `palette`, written
// again with that palette at `depth` bits a pixel, its rows compressed a
// few at a time; the error when it cannot be decoded.
AnimatedPng repaletted(std::string_view png, const std::vector<Colour>& palette, int depth) {
  PngRows decoded = decodePngRows(png);
  if (decoded.error.failed()) return AnimatedPng{{}, std::move(decoded.error)};
  const PngFormat& from = decoded.format;
  // The index of each of the picture's colours in the new palette.
  std::vector<uint8_t> index(from.palette.size());
  for (std::size_t i = 0; i < from.palette.size(); ++i) {
    for (std::size_t j = 0; j < palette.size(); ++j) {
      if (palette[j] == from.palette[i]) index[i] = static_cast<uint8_t>(j);
    }
  }
  PngFormat format = from;
  format.palette = palette;
  format.bitDepth = depth;
  format.rowBytes = (std::size_t{from.width} * static_cast<unsigned>(depth) + 7) / 8;
  const auto oldDepth = static_cast<unsigned>(from.bitDepth);
  const auto newDepth = static_cast<unsigned>(depth);
  const unsigned oldMask = (1u << oldDepth) - 1;
  constexpr std::size_t kRowsAPiece = 256;
  PngStream stream;
  stream.begin(format);
  std::vector<uint8_t> rows;
  for (std::size_t y = 0; y < from.height; y += kRowsAPiece) {
    const std::size_t count = std::min<std::size_t>(kRowsAPiece, from.height - y);
    rows.assign(count * format.rowBytes, 0);
    for (std::size_t r = 0; r < count; ++r) {
      const uint8_t* in = decoded.pixels.data() + (y + r) * from.rowBytes;
      uint8_t* out = rows.data() + r * format.rowBytes;
      for (std::size_t x = 0; x < from.width; ++x) {
        const std::size_t bit = x * oldDepth;
        const unsigned old = (in[bit / 8] >> (8 - oldDepth - bit % 8)) & oldMask;
        const unsigned colour = old < index.size() ? index[old] : 0;
        const std::size_t newBit = x * newDepth;
        out[newBit / 8] =
            static_cast<uint8_t>(out[newBit / 8] | colour << (8 - newDepth - newBit % 8));
      }
    }
    stream.append(compressRows(rows.data(), count, format.rowBytes, y + count == from.height));
  }
  stream.finish();
  return AnimatedPng{stream.takeBytes(), {}};
}

}  // namespace

AnimatedPng animatedPng(std::string_view first, std::string_view second, uint16_t milliseconds) {
  AnimatedPng result;
  std::vector<Chunk> one = chunksOf(first);
  std::vector<Chunk> two = chunksOf(second);
  if (one.empty() || two.empty() || one.front().type != "IHDR" || one.front().data.size() != 13 ||
      firstPixels(one) == one.size()) {
    result.error = ViewError(ViewErrorKind::frameNotPng);
    return result;
  }
  // A picture the library made again from full colour (a scaled one) has
  // in its palette only the colours it shows, and a frame of the blink may
  // show a colour the other does not: both are then written again with
  // every colour of either, the first's first, in the same order.
  AnimatedPng firstAgain;
  AnimatedPng secondAgain;
  const std::vector<Colour> palette = paletteOf(one);
  const std::vector<Colour> paletteTwo = paletteOf(two);
  if (!sameFormat(one, two) && !palette.empty() && !paletteTwo.empty() &&
      one.front().data.substr(0, 8) == two.front().data.substr(0, 8)) {
    std::vector<Colour> both = palette;
    for (const Colour& colour : paletteTwo) {
      if (std::find(both.begin(), both.end(), colour) == both.end()) both.push_back(colour);
    }
    if (both.size() <= 256) {
      const int depth = depthFor(both.size());
      firstAgain = repaletted(first, both, depth);
      if (firstAgain.error.failed()) return firstAgain;
      secondAgain = repaletted(second, both, depth);
      if (secondAgain.error.failed()) return secondAgain;
      one = chunksOf(firstAgain.bytes);
      two = chunksOf(secondAgain.bytes);
    }
  }
  if (!sameFormat(one, two)) {
    result.error = ViewError(ViewErrorKind::framesUnlike);
    return result;
  }
  const std::size_t pixels = firstPixels(one);
  std::size_t size = 256;
  for (const Chunk& chunk : one) size += chunk.whole.size();
  for (const Chunk& chunk : two) size += chunk.whole.size();
  result.bytes.reserve(size);
  result.bytes.assign(kSignature);
  result.bytes.append(one.front().whole);
  std::string control;
  putBigEndian(control, 2);  // frames
  putBigEndian(control, 0);  // plays: for ever
  appendChunk(result.bytes, "acTL", control);
  for (std::size_t i = 1; i < pixels; ++i) result.bytes.append(one[i].whole);
  uint32_t sequence = 0;
  appendChunk(result.bytes, "fcTL", frameControl(sequence++, one.front().data, milliseconds));
  // The first frame: the first picture's pixels and what follows them.
  for (std::size_t i = pixels; i + 1 < one.size(); ++i) result.bytes.append(one[i].whole);
  appendChunk(result.bytes, "fcTL", frameControl(sequence++, one.front().data, milliseconds));
  // The second: each IDAT's data as frame data after its sequence number,
  // in pieces a chunk can hold.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  std::string frameData;
  for (std::size_t i = pixels; i < two.size(); ++i) {
    if (two[i].type != "IDAT") continue;
    for (std::size_t at = 0; at < two[i].data.size(); at += kPiece) {
      frameData.clear();
      putBigEndian(frameData, sequence++);
      frameData.append(two[i].data.substr(at, kPiece));
      appendChunk(result.bytes, "fdAT", frameData);
    }
  }
  appendChunk(result.bytes, "IEND", {});
  return result;
}

void PngStream::chunk(const char* type, std::string_view data) { appendChunk(bytes_, type, data); }

void PngStream::begin(const PngFormat& format) {
  bytes_.assign("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  putBigEndian(header, format.width);
  putBigEndian(header, format.height);
  header += static_cast<char>(format.bitDepth);
  header += static_cast<char>(format.colourType);
  header.append(3, '\0');  // deflate, adaptive filtering, no interlace
  chunk("IHDR", header);
  if (!format.palette.empty()) {
    std::string palette;
    for (const std::array<uint8_t, 3>& colour : format.palette) {
      palette.append(reinterpret_cast<const char*>(colour.data()), colour.size());
    }
    chunk("PLTE", palette);
  }
  if (!format.transparency.empty()) {
    chunk("tRNS", std::string_view(reinterpret_cast<const char*>(format.transparency.data()),
                                   format.transparency.size()));
  }
  if (format.hasPixelSize) {
    std::string size;
    putBigEndian(size, format.pixelsPerUnitX);
    putBigEndian(size, format.pixelsPerUnitY);
    size += static_cast<char>(format.pixelUnit);
    chunk("pHYs", size);
  }
  pending_ = "\x78\x9c";  // deflate with a 32 KiB window, the default level
  adler_ = 1;
}

void PngStream::append(const CompressedRows& piece) {
  adler_ = static_cast<uint32_t>(
      adler32_combine(adler_, piece.adler, static_cast<z_off_t>(piece.length)));
  if (pending_.empty()) {
    chunk("IDAT", piece.deflated);
    return;
  }
  pending_ += piece.deflated;
  chunk("IDAT", pending_);
  std::string().swap(pending_);
}

void PngStream::finish() {
  std::string checksum;
  putBigEndian(checksum, adler_);
  chunk("IDAT", checksum);
  chunk("IEND", {});
}

}  // namespace kstn::view
