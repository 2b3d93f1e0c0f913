#include "viewer/png_form.h"

#include <ansilove.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "viewer/ansi_form.h"
#include "viewer/png_rows.h"

// The picture library reads the numbers of an ANSI sequence with strtok,
// whose place in the text is one for the whole process: two threads
// drawing at once would read each other's sequences. This strtok, which
// the library finds in kstnview before the C library's, keeps that place
// for each thread, and is otherwise the same function.
extern "C" char* strtok(char* text, const char* delimiters) noexcept {
  thread_local char* rest = nullptr;
  return strtok_r(text, delimiters, &rest);
}

namespace kstn::view {

namespace {

// The fonts' numbers, as picture_options.cc gives them without the header.
static_assert(ANSILOVE_FONT_CP437 == 1 && ANSILOVE_FONT_CP437_80x50 == 2 &&
              ANSILOVE_FONT_CP737 == 3 && ANSILOVE_FONT_CP869 == 15 &&
              ANSILOVE_FONT_TERMINUS == 20 && ANSILOVE_FONT_MICROKNIGHT == 30 &&
              ANSILOVE_FONT_MICROKNIGHT_PLUS == 31 && ANSILOVE_FONT_MOSOUL == 32 &&
              ANSILOVE_FONT_POT_NOODLE == 33 && ANSILOVE_FONT_TOPAZ == 34 &&
              ANSILOVE_FONT_TOPAZ_PLUS == 35 && ANSILOVE_FONT_TOPAZ500 == 36 &&
              ANSILOVE_FONT_TOPAZ500_PLUS == 37);

ViewError widthError() {
  ViewError error(ViewErrorKind::pictureWidth);
  error.limit = kPictureColumns;
  return error;
}

// Draws `ansi` with the library, whole.
PngResult drawAnsi(std::string& ansi, const PictureDrawing& drawing) {
  PngResult result;
  ansilove_ctx context{};
  ansilove_options options{};
  if (ansilove_init(&context, &options) != 0) {
    result.error = ViewError(ViewErrorKind::pictureLibraryDown);
    return result;
  }
  // The library takes the width as a 16-bit signed number; within the
  // limit it cannot wrap.
  const PictureOptions& picture = drawing.picture;
  options.columns = static_cast<int16_t>(drawing.columns);
  options.font = picture.fontOrDefault().library;
  options.bits = picture.pixelsWide();
  // Without --dos-aspect and --scale the library's own defaults stay.
  if (picture.dosAspect) options.dos = true;
  if (picture.scale > 1) options.scale_factor = picture.scale;
  options.icecolors = drawing.iceColours;

  // The library reads the text from its context; it normally maps a file
  // there and unmaps it when cleaned, so the marker it started with is put
  // back before cleaning and the buffer stays ours. It only reads it.
  uint8_t* const unmapped = context.buffer;
  context.buffer = reinterpret_cast<uint8_t*>(ansi.data());
  context.length = ansi.size();
  context.maplen = 0;
  if (ansilove_ansi(&context, &options) != 0) {
    result.error = ViewError(ViewErrorKind::pictureLibrarySaid);
    result.error.value = ansilove_error(&context);
  } else if (context.png.buffer == nullptr || context.png.length <= 0) {
    result.error = ViewError(ViewErrorKind::pictureDrewNothing);
  } else {
    result.bytes.assign(reinterpret_cast<const char*>(context.png.buffer),
                        static_cast<std::size_t>(context.png.length));
  }
  context.buffer = unmapped;
  context.maplen = 0;
  ansilove_clean(&context);
  return result;
}

// Where a band begins: a line, and the first cell of it on the band's
// first row (a line longer than the width takes a row for each screenful).
struct BandStart {
  std::size_t line = 0;
  std::size_t cell = 0;
};

// The first row of every band of `bandRows` rows, for the `rows` rows
// drawn.
std::vector<BandStart> bandStarts(const DisplayFile& file, uint16_t columns, uint64_t rows,
                                  uint32_t bandRows) {
  std::vector<BandStart> starts;
  uint64_t row = 0;
  for (std::size_t i = 0; i < file.lines.size() && row < rows; ++i) {
    const uint64_t taken = lineRows(file.lines[i], columns);
    // The rows of this line on which a band begins.
    for (uint64_t first = (row + bandRows - 1) / bandRows * bandRows;
         first < row + taken && first < rows; first += bandRows) {
      starts.push_back({i, static_cast<std::size_t>((first - row) * columns)});
    }
    row += taken;
  }
  return starts;
}

// The screen of one band: its `rows` rows from `start`, each a line of its
// own (a screenful of a longer line is exactly the width, and wraps as the
// whole line does), then a row holding one blank. The library draws a
// picture as tall as its last row with a character, so that row makes
// every band's picture `rows` + 1 rows tall, the blank row cut afterwards.
DisplayFile bandScreen(const DisplayFile& file, uint16_t columns, BandStart start, uint32_t rows) {
  DisplayFile band;
  band.columns = columns;
  band.lines.reserve(rows + std::size_t{1});
  for (uint32_t row = 0; row < rows && start.line < file.lines.size(); ++row) {
    const Line& line = file.lines[start.line];
    const std::size_t end = std::min(line.size(), start.cell + columns);
    band.lines.emplace_back(line.begin() + static_cast<std::ptrdiff_t>(start.cell),
                            line.begin() + static_cast<std::ptrdiff_t>(end));
    start.cell = end;
    if (start.cell >= line.size()) {
      ++start.line;
      start.cell = 0;
    }
  }
  band.lines.push_back(Line{Cell{}});
  return band;
}

// A band drawn: its format and its own rows of pixels compressed, or why
// it could not be drawn.
struct DrawnBand {
  PngRows rows;  // the format; the pixels are compressed
  ViewError error;
  CompressedRows piece;
  uint32_t cellHeight = 0;
  bool outOfMemory = false;
};

// Band `rows` rows from `start`; the `last` ends the picture's stream.
DrawnBand drawBand(const DisplayFile& file, const PictureDrawing& options, BandStart start,
                   uint32_t rows, bool last) {
  DrawnBand band;
  try {
    std::string ansi = ansiForm(bandScreen(file, options.columns, start, rows), {}, {});
    PngResult drawn = drawAnsi(ansi, options);
    if (drawn.error.failed()) {
      band.error = std::move(drawn.error);
      return band;
    }
    std::string().swap(ansi);
    band.rows = decodePngRows(drawn.bytes);
  } catch (const std::bad_alloc&) {
    band.outOfMemory = true;
    return band;
  }
  if (band.rows.error.failed()) {
    band.error = std::move(band.rows.error);
    return band;
  }
  PngFormat& format = band.rows.format;
  if (format.height % (rows + 1) != 0) {
    band.error = ViewError(ViewErrorKind::pictureBandHeight);
    band.error.amount = format.height;
    band.error.number = rows + 1;
    return band;
  }
  band.cellHeight = format.height / (rows + 1);
  format.height = rows * band.cellHeight;
  try {
    band.piece = compressRows(band.rows.pixels.data(), format.height, format.rowBytes, last);
  } catch (const std::bad_alloc&) {
    band.outOfMemory = true;
  }
  std::vector<uint8_t>().swap(band.rows.pixels);
  return band;
}

// The bands in order: drawn on the threads, taken in order by the one
// that writes them. At most `window` bands are drawn or waiting at once.
class BandQueue {
 public:
  BandQueue(std::size_t count, std::size_t window) : count_(count), slots_(window) {}

  // The next band to draw, or false when there is none left or the
  // picture is given up. Waits while the window is full.
  bool claim(std::size_t& band) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(
        lock, [this] { return stopped_ || next_ >= count_ || next_ < written_ + slots_.size(); });
    if (stopped_ || next_ >= count_) return false;
    band = next_++;
    return true;
  }

  void deliver(std::size_t band, DrawnBand drawn) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot& slot = slots_[band % slots_.size()];
    slot.band = std::move(drawn);
    slot.ready = true;
    changed_.notify_all();
  }

  // Band `written_`, once drawn; its place is then free.
  DrawnBand take() {
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& slot = slots_[written_ % slots_.size()];
    changed_.wait(lock, [&slot] { return slot.ready; });
    DrawnBand band = std::move(slot.band);
    slot = Slot{};
    ++written_;
    changed_.notify_all();
    return band;
  }

  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  struct Slot {
    DrawnBand band;
    bool ready = false;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::size_t count_;
  std::vector<Slot> slots_;
  std::size_t next_ = 0;     // the next band to draw
  std::size_t written_ = 0;  // the bands taken
  bool stopped_ = false;
};

// The drawing threads, stopped and joined however the writing ends.
class Drawers {
 public:
  explicit Drawers(BandQueue& queue) : queue_(queue) {}
  ~Drawers() {
    queue_.stop();
    for (std::thread& thread : threads_) thread.join();
  }
  Drawers(const Drawers&) = delete;
  Drawers& operator=(const Drawers&) = delete;

  // Starts up to `count` threads running `work`; the number started.
  template <typename Work>
  std::size_t start(unsigned count, const Work& work) {
    for (unsigned i = 0; i < count; ++i) {
      try {
        threads_.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // the system gives no more threads: those started draw it all
      }
    }
    return threads_.size();
  }

 private:
  BandQueue& queue_;
  std::vector<std::thread> threads_;
};

unsigned threadsFor(const BandPlan& plan, std::size_t bands) {
  unsigned threads = plan.threads;
  if (threads == 0) threads = std::min(std::thread::hardware_concurrency(), 16u);
  threads = std::max(threads, 1u);
  return static_cast<unsigned>(std::min<std::size_t>(threads, bands));
}

// Whether band `band` of `format` is drawn as the first band was: the
// same width and palette, and cells as tall.
bool sameFormat(const DrawnBand& band, const PngFormat& first, uint32_t cellHeight) {
  PngFormat format = band.rows.format;
  format.height = first.height;
  return format == first && band.cellHeight == cellHeight;
}

}  // namespace

bool pngAvailable() { return true; }

PngResult pngForm(std::string ansi, const PictureDrawing& options) {
  if (!pictureWidthFits(options.columns)) return PngResult{{}, widthError()};
  return drawAnsi(ansi, options);
}

PngResult bandedPngForm(const DisplayFile& file, const PictureDrawing& options,
                        const BandPlan& plan) {
  if (!pictureWidthFits(options.columns)) return PngResult{{}, widthError()};
  const uint64_t rows = screenRows(file, options.columns);
  if (rows == 0 || plan.rows == 0) return PngResult{{}, ViewError(ViewErrorKind::noTextToDraw)};
  const std::vector<BandStart> starts = bandStarts(file, options.columns, rows, plan.rows);
  const auto drawOne = [&](std::size_t band) {
    const auto bandRows =
        static_cast<uint32_t>(std::min<uint64_t>(plan.rows, rows - band * plan.rows));
    return drawBand(file, options, starts[band], bandRows, band + 1 == starts.size());
  };

  const unsigned threads = threadsFor(plan, starts.size());
  BandQueue queue(starts.size(), std::size_t{threads} * 2);
  PngResult result;
  {
    Drawers drawers(queue);  // declared after all it uses, so joined before they go
    const auto draw = [&] {
      std::size_t band = 0;
      while (queue.claim(band)) {
        queue.deliver(band, drawOne(band));
      }
    };
    // Without a thread to draw on (the system gives none), this one draws
    // each band before writing it.
    const bool drawing = drawers.start(threads, draw) > 0;
    PngStream stream;
    PngFormat first;
    uint32_t cellHeight = 0;
    for (std::size_t band = 0; band < starts.size(); ++band) {
      DrawnBand drawn = drawing ? queue.take() : drawOne(band);
      if (drawn.outOfMemory) throw std::bad_alloc();
      if (drawn.error.failed()) return PngResult{{}, std::move(drawn.error)};
      if (band == 0) {
        first = drawn.rows.format;
        cellHeight = drawn.cellHeight;
        first.height = static_cast<uint32_t>(rows * cellHeight);
        stream.begin(first);
        // As many bands as compressed as the first, and an eighth more: a
        // string that doubles as it grows would hold both copies at once.
        const std::size_t piece = drawn.piece.deflated.size() + 64;
        stream.reserve(std::min(piece * starts.size() / 8 * 9 + 4096, std::size_t{64} << 20));
      } else if (!sameFormat(drawn, first, cellHeight)) {
        return PngResult{{}, ViewError(ViewErrorKind::pictureBandsUnlike)};
      }
      stream.append(drawn.piece);
    }
    stream.finish();
    result.bytes = stream.takeBytes();
  }
  return result;
}

PngResult pictureForm(DisplayFile& file, const PictureDrawing& options, const std::string& title,
                      const base::CalendarDate& date) {
  if (!options.drawWhole()) return bandedPngForm(file, options);
  std::string ansi = ansiForm(file, title, date, options.picture);
  std::vector<Line>().swap(file.lines);  // the cells are not needed while drawing
  return pngForm(std::move(ansi), options);
}

namespace {

void hideBlinkingCharacters(DisplayFile& file) {
  for (Line& line : file.lines) {
    for (Cell& cell : line) {
      if (cell.blink) cell.character = ' ';
    }
  }
}

}  // namespace

PngResult animatedPictureForm(DisplayFile& file, const PictureDrawing& options,
                              const std::string& title, const base::CalendarDate& date) {
  if (!usesBlink(file)) return pictureForm(file, options, title, date);
  PngResult on;
  PngResult off;
  if (options.drawWhole()) {
    // Both ANSI forms are made before the cells go; each is freed as it is
    // drawn.
    std::string onAnsi = ansiForm(file, title, date, options.picture);
    hideBlinkingCharacters(file);
    std::string offAnsi = ansiForm(file, title, date, options.picture);
    std::vector<Line>().swap(file.lines);
    on = pngForm(std::move(onAnsi), options);
    if (!on.error.failed()) off = pngForm(std::move(offAnsi), options);
  } else {
    on = bandedPngForm(file, options);
    hideBlinkingCharacters(file);
    if (!on.error.failed()) off = bandedPngForm(file, options);
  }
  if (on.error.failed()) return on;
  if (off.error.failed()) return off;
  AnimatedPng joined = animatedPng(on.bytes, off.bytes, kBlinkPhaseMilliseconds);
  return PngResult{std::move(joined.bytes), std::move(joined.error)};
}

}  // namespace kstn::view
