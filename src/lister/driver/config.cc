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
    if (peek() == kLf) advance();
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
    if (!number) stopRun(base::kBadNumber, Step::configNumber);
    skipLine();
    return base::low16Signed(*number);
  }

 private:
  void fill() {
    const platform::Result<std::size_t> got = source_.read(buffer_.data(), buffer_.size());
    if (!got.ok()) stopRun(got.error(), Step::configRead);
    next_ = 0;
    filled_ = got.value();
    if (filled_ == 0) ended_ = true;
  }

  ByteSource& source_;
  std::array<uint8_t, 512> buffer_{};
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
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

ListerConfig parseConfig(ByteSource& source) {
  ConfigScanner scanner(source);
  ListerConfig config;
  config.bbsName = scanner.textValue();
  config.listMode = scanner.numberValue();
  config.userFilePath = scanner.textValue();
  config.plainListPath = scanner.textValue();
  config.colorListPath = scanner.textValue(/*lastLine=*/true);
  return config;
}

OpenConfig readConfig() {
  platform::Result<platform::File> opened = platform::openForReading(kConfigFileName);
  if (!opened.ok()) stopRun(opened.error(), Step::configOpen);
  platform::keepStandardOutputOff(opened.value());
  FileSource source(opened.value());
  ListerConfig config = parseConfig(source);
  return OpenConfig{std::move(config), std::move(opened.value())};
}

}  // namespace kstn::driver
