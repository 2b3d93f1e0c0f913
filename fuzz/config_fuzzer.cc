// The configuration reader on arbitrary bytes.
//
// Input: one control byte, one byte for an injected read failure, then the
// bytes of kstn.cfg. The control byte's low four bits give the most bytes a
// read hands over (0: as many as asked), so that line ends, tokens and the
// 255-byte cut fall across the reader's refills. The failure byte, unless
// 0xFF, makes every read from twice its value on fail with error 162.
//
// Checked: the values do not depend on how the bytes arrive; a stop is
// error 106 on the number, or the injected failure; no text value is over
// 255 bytes or holds a CR or a Ctrl-Z; bytes with no CR and no Ctrl-Z are one
// line, the board's name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "lister/driver/config.h"

namespace kstn::fuzz {
namespace {

constexpr uint16_t kInjectedError = 162;

class FuzzSource : public driver::ByteSource {
 public:
  FuzzSource(std::string_view bytes, std::size_t mostPerRead, std::optional<std::size_t> failFrom)
      : bytes_(bytes), mostPerRead_(mostPerRead), failFrom_(failFrom) {}

  platform::Result<std::size_t> read(uint8_t* buffer, std::size_t size) override {
    if (failFrom_ && at_ >= *failFrom_) return platform::Failure{kInjectedError, 0};
    std::size_t count = std::min({size, mostPerRead_, bytes_.size() - at_});
    if (failFrom_) count = std::min(count, *failFrom_ - at_);
    std::copy_n(bytes_.data() + at_, count, buffer);
    at_ += count;
    return count;
  }

 private:
  std::string_view bytes_;
  std::size_t mostPerRead_;
  std::optional<std::size_t> failFrom_;
  std::size_t at_ = 0;
};

struct Outcome {
  std::optional<Stopped> stop;
  driver::ListerConfig config;

  bool operator==(const Outcome& other) const {
    if (stop.has_value() != other.stop.has_value()) return false;
    if (stop) return stop->error == other.stop->error && stop->step == other.stop->step;
    return config.bbsName == other.config.bbsName && config.listMode == other.config.listMode &&
           config.userFilePath == other.config.userFilePath &&
           config.plainListPath == other.config.plainListPath &&
           config.colorListPath == other.config.colorListPath;
  }
};

Outcome parse(std::string_view bytes, std::size_t mostPerRead,
              std::optional<std::size_t> failFrom = std::nullopt) {
  FuzzSource source(bytes, mostPerRead, failFrom);
  Outcome outcome;
  try {
    outcome.config = driver::parseConfig(source);
  } catch (const Stopped& stop) {
    outcome.stop = stop;
  }
  return outcome;
}

bool plainText(const std::string& text) {
  return text.size() <= driver::kMaxTextValue && text.find('\r') == std::string::npos &&
         text.find('\x1A') == std::string::npos;
}

}  // namespace
}  // namespace kstn::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kstn::failure::setStopHandler(kstn::fuzz::throwStop);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kstn::fuzz;
  if (size < 2) return 0;
  const std::size_t mostPerRead = (data[0] & 0x0F) == 0 ? SIZE_MAX : (data[0] & 0x0F);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  const Outcome whole = parse(bytes, SIZE_MAX);
  FUZZ_CHECK(parse(bytes, mostPerRead) == whole);
  FUZZ_CHECK(parse(bytes, 1) == whole);

  if (whole.stop) {
    FUZZ_CHECK(whole.stop->error == 106);
    FUZZ_CHECK(whole.stop->step == kstn::failure::Step::configNumber);
  } else {
    const kstn::driver::ListerConfig& config = whole.config;
    FUZZ_CHECK(plainText(config.bbsName));
    FUZZ_CHECK(plainText(config.userFilePath));
    FUZZ_CHECK(plainText(config.plainListPath));
    FUZZ_CHECK(plainText(config.colorListPath));
  }
  if (bytes.find_first_of(std::string_view("\r\x1A", 2)) == std::string_view::npos) {
    FUZZ_CHECK(!whole.stop);
    FUZZ_CHECK(whole.config.bbsName == bytes.substr(0, kstn::driver::kMaxTextValue));
    FUZZ_CHECK(whole.config.listMode == 0);
    FUZZ_CHECK(whole.config.userFilePath.empty());
    FUZZ_CHECK(whole.config.plainListPath.empty());
    FUZZ_CHECK(whole.config.colorListPath.empty());
  }

  if (data[1] != 0xFF) {
    const Outcome failed = parse(bytes, mostPerRead, std::size_t{data[1]} * 2);
    // Either the reader was done before the failing read, or it stopped on it.
    FUZZ_CHECK(failed == whole || (failed.stop && failed.stop->error == kInjectedError &&
                                   failed.stop->step == kstn::failure::Step::configRead));
  }
  return 0;
}
