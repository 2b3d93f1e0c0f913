#include "viewer/png_rows.h"

#include <png.h>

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

struct Sink {
  std::string bytes;
  bool outOfMemory = false;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  Sink* sink = static_cast<Sink*>(png_get_io_ptr(png));
  try {
    sink->bytes.append(reinterpret_cast<const char*>(data), length);
  } catch (const std::exception&) {
    sink->outOfMemory = true;
  }
  // Outside the handler: the jump must not leave an exception behind.
  if (sink->outOfMemory) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

std::string failed(const Failure& failure) {
  return std::string("the PNG library failed: ") + failure.message;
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
    rows.error = "the PNG library could not start";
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
    rows.error = "the PNG library could not start";
  } else if (!guarded(reader, [&] {
               readFormat(reader, info, format, interlace);
               png_get_PLTE(reader, info, &palette, &colours);
               png_get_tRNS(reader, info, &alpha, &alphas, nullptr);
               format.hasPixelSize =
                   png_get_pHYs(reader, info, &unitX, &unitY, &format.pixelUnit) != 0;
             })) {
    rows.error = failed(failure);
  } else if (interlace != PNG_INTERLACE_NONE) {
    rows.error = "the picture library drew an interlaced picture";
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

struct PngRowWriter::State {
  Failure failure;
  Sink sink;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::size_t rowBytes = 0;
  std::vector<png_bytep> pointers;
  std::string error;

  // After a step of libpng that failed: running out of memory is told as
  // everywhere else in kstnview, by std::bad_alloc; anything else is kept.
  void fail() {
    if (sink.outOfMemory) throw std::bad_alloc();
    error = failed(failure);
  }
};

PngRowWriter::PngRowWriter() : state_(std::make_unique<State>()) {}

PngRowWriter::~PngRowWriter() {
  if (state_->png != nullptr) {
    png_destroy_write_struct(&state_->png, state_->info == nullptr ? nullptr : &state_->info);
  }
}

void PngRowWriter::begin(const PngFormat& format) {
  State& s = *state_;
  if (!s.error.empty()) return;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s.failure, onError, onWarning);
  if (s.png != nullptr) s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) {
    s.error = "the PNG library could not start";
    return;
  }
  s.rowBytes = format.rowBytes;
  std::vector<png_color> palette;
  for (const std::array<uint8_t, 3>& colour : format.palette) {
    palette.push_back(png_color{colour[0], colour[1], colour[2]});
  }
  // libpng's defaults otherwise, as the picture library's: zlib's level 6,
  // and no filter for a palette picture.
  const bool begun = guarded(s.png, [&] {
    png_set_write_fn(s.png, &s.sink, appendBytes, flushNothing);
    png_set_IHDR(s.png, s.info, format.width, format.height, format.bitDepth, format.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) {
      png_set_PLTE(s.png, s.info, palette.data(), static_cast<int>(palette.size()));
    }
    if (!format.transparency.empty()) {
      png_set_tRNS(s.png, s.info, const_cast<png_bytep>(format.transparency.data()),
                   static_cast<int>(format.transparency.size()), nullptr);
    }
    if (format.hasPixelSize) {
      png_set_pHYs(s.png, s.info, format.pixelsPerUnitX, format.pixelsPerUnitY, format.pixelUnit);
    }
    png_write_info(s.png, s.info);
  });
  if (!begun) s.fail();
}

void PngRowWriter::writeRows(const uint8_t* rows, std::size_t count) {
  State& s = *state_;
  if (!s.error.empty() || count == 0) return;
  s.pointers.resize(count);
  for (std::size_t y = 0; y < count; ++y) {
    s.pointers[y] = const_cast<png_bytep>(rows + y * s.rowBytes);
  }
  if (!guarded(s.png, [&] {
        png_write_rows(s.png, s.pointers.data(), static_cast<png_uint_32>(count));
      })) {
    s.fail();
  }
}

void PngRowWriter::finish() {
  State& s = *state_;
  if (!s.error.empty()) return;
  if (!guarded(s.png, [&] { png_write_end(s.png, s.info); })) s.fail();
}

const std::string& PngRowWriter::error() const { return state_->error; }

std::string PngRowWriter::takeBytes() { return std::move(state_->sink.bytes); }

}  // namespace kstn::view
