#include "viewer/png_rows.h"

#include <png.h>
#include <zlib.h>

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

void PngStream::chunk(const char* type, std::string_view data) {
  putBigEndian(bytes_, static_cast<uint32_t>(data.size()));
  const std::size_t from = bytes_.size();
  bytes_.append(type, 4);
  bytes_.append(data);
  const auto* checked = reinterpret_cast<const Bytef*>(bytes_.data() + from);
  putBigEndian(bytes_, static_cast<uint32_t>(crc32_z(0, checked, bytes_.size() - from)));
}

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
