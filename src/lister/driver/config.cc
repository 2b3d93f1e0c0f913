#include "lister/driver/config.h"

#include <array>

#include "base/error_numbers.h"
#include "lister/failure/stop.h"
#include "lister/numbers/number_syntax.h"

namespace kstn::driver {

using failure::Step;
using failure::stopRun;

namespace {

constexpr int kEnd = -1;
constexpr uint8_t kCtrlZ = 0x1A;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr std::size_t kMaxToken = 32;

// A forward-only view of the configuration bytes in which 0x1A is the end:
// nothing at or after it is ever looked at.
class ConfigScanner {
 public:
  explicit ConfigScanner(ByteSource& source) : source_(source) {}

  int peek() {
    if (ended_) return kEnd;
    if (next_ == filled_) fill();
    if (ended_) return kEnd;
    if (buffer_[next_] == kCtrlZ) {
      ended_ = true;
      return kEnd;
    }
    return buffer_[next_];
  }

  void advance() { ++next_; }

  // Passes over the rest of the line and its line end.
  void skipLine() {
    int c;
    while ((c = peek()) != kEnd && c != kCr) advance();
    if (c != kCr) return;
    advance();
    if (peek() == kLf) {
      advance();
    } else {
      loneCr_ = true;
    }
  }

  // The bytes of a line up to its CR, 255 at the most. The rest of the line
  // and its line end are passed over, except after the last line: nothing
  // after it is ever read.
  std::string textValue(bool lastLine = false) {
    std::string value;
    int c;
    while ((c = peek()) != kEnd && c != kCr && value.size() < kMaxTextValue) {
      value.push_back(static_cast<char>(c));
      advance();
    }
    if (!lastLine) skipLine();
    return value;
  }

  int16_t numberValue() {
    int c;
    while ((c = peek()) != kEnd && c <= 0x20) advance();
    if (c == kEnd) return 0;
    std::string token;
    while ((c = peek()) != kEnd && c > 0x20) {
      if (token.size() < kMaxToken) token.push_back(static_cast<char>(c));
      advance();
    }
    const std::optional<uint32_t> number = base::parseNumber(token);
    if (!number) {
      fail(base::kBadNumber, Step::configNumber);
      return 0;
    }
    skipLine();
    return base::low16Signed(*number);
  }

  // The first failure, 0 while there is none: once a read has failed or the
  // number is bad, nothing more is read.
  uint16_t error() const { return error_; }
  Step step() const { return step_; }
  // True once a CR that no LF follows has ended a line.
  bool sawLoneCr() const { return loneCr_; }

 private:
  // The first failure is the one kept: a read that failed inside the
  // number's token leaves a token that may not parse either.
  void fail(uint16_t error, Step step) {
    if (error_ != 0) return;
    error_ = error;
    step_ = step;
    ended_ = true;
  }

  void fill() {
    const platform::Result<std::size_t> got = source_.read(buffer_.data(), buffer_.size());
    if (!got.ok()) {
      fail(got.error(), Step::configRead);
      return;
    }
    next_ = 0;
    filled_ = got.value();
    if (filled_ == 0) ended_ = true;
  }

  ByteSource& source_;
  std::array<uint8_t, 512> buffer_{};
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  bool loneCr_ = false;
  uint16_t error_ = 0;
  Step step_ = Step::configRead;
};

// A character device's size is 0, so kstn.cfg made a link to one holds no
// settings: the zero device would otherwise keep the reader looking for the
// end of line 1 for ever.
class FileSource : public ByteSource {
 public:
  explicit FileSource(const platform::File& file)
      : file_(file), device_(platform::isCharacterDevice(file)) {}
  platform::Result<std::size_t> read(uint8_t* buffer, std::size_t size) override {
    if (device_) return std::size_t{0};
    return platform::readSome(file_, buffer, size);
  }

 private:
  const platform::File& file_;
  bool device_;
};

}  // namespace

ConfigReading readConfigValues(ByteSource& source) {
  ConfigScanner scanner(source);
  ConfigReading reading;
  ListerConfig& config = reading.values;
  // Each value only while nothing has failed: after a failure nothing more
  // is read.
  const auto failed = [&scanner, &reading] {
    reading.error = scanner.error();
    reading.step = scanner.step();
    reading.loneCr = scanner.sawLoneCr();
    return reading.error != 0;
  };
  config.bbsName = scanner.textValue();
  if (failed()) return reading;
  config.listMode = scanner.numberValue();
  if (failed()) return reading;
  config.userFilePath = scanner.textValue();
  if (failed()) return reading;
  config.plainListPath = scanner.textValue();
  if (failed()) return reading;
  config.colorListPath = scanner.textValue(/*lastLine=*/true);
  (void)failed();
  return reading;
}

ListerConfig parseConfig(ByteSource& source) {
  ConfigReading reading = readConfigValues(source);
  if (reading.error != 0) stopRun(reading.error, reading.step);
  return std::move(reading.values);
}

OpenedConfig openConfig() {
  OpenedConfig opened;
  platform::Result<platform::File> file = platform::openForReading(kConfigFileName);
  if (!file.ok()) {
    opened.reading.error = file.error();
    opened.reading.step = Step::configOpen;
    return opened;
  }
  opened.file = std::move(file.value());
  platform::keepStandardOutputOff(opened.file);
  FileSource source(opened.file);
  opened.reading = readConfigValues(source);
  return opened;
}

OpenConfig readConfig() {
  OpenedConfig opened = openConfig();
  if (opened.reading.error != 0) stopRun(opened.reading.error, opened.reading.step);
  return OpenConfig{std::move(opened.reading.values), std::move(opened.file)};
}

}  // namespace kstn::driver
