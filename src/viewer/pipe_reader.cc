#include "viewer/pipe_reader.h"

#include <algorithm>

#include "viewer/sauce.h"

namespace kstn::view {

namespace {

// |00-|15 set the foreground; the backgrounds follow.
constexpr uint8_t kForegroundCodes = base::kPcColourCount;
constexpr uint8_t kLastCode = 31;
constexpr std::string_view kLineEnd = "\r\n";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

DisplayFile readDisplayFile(std::string_view bytes) {
  DisplayFile file;
  takeSauce(bytes, file);

  // Room for every line and for the cells of each, made once: lines that
  // grow by doubling can hold twice the memory their cells need, which at
  // the size of input kstnview takes is hundreds of megabytes. A line has
  // at most as many cells as it has bytes.
  std::size_t lineEnds = 0;
  for (std::size_t end = bytes.find(kLineEnd); end != std::string_view::npos;
       end = bytes.find(kLineEnd, end + 2)) {
    ++lineEnds;
  }
  file.lines.reserve(lineEnds + 1);
  const auto reserveLine = [bytes](Line& line, std::size_t from) {
    const std::size_t end = std::min(bytes.find(kLineEnd, from), bytes.size());
    line.reserve(end - from);
  };

  uint8_t foreground = base::number(base::kDefaultForeground);
  uint8_t background = base::number(base::kDefaultBackground);
  Line line;
  reserveLine(line, 0);
  std::size_t at = 0;
  while (at < bytes.size()) {
    const char byte = bytes[at];
    if (byte == '|' && at + 2 < bytes.size() && isDigit(bytes[at + 1]) && isDigit(bytes[at + 2])) {
      const auto code = static_cast<uint8_t>((bytes[at + 1] - '0') * 10 + (bytes[at + 2] - '0'));
      if (code <= kLastCode) {
        if (code < kForegroundCodes) {
          foreground = code;
        } else {
          // |16-|23 give 0-7 and |24-|31 the bright 8-15.
          background = static_cast<uint8_t>(code - kForegroundCodes);
        }
        at += 3;
        continue;
      }
    }
    if (byte == '|' && at + 2 < bytes.size() && isCapital(bytes[at + 1]) &&
        isCapital(bytes[at + 2])) {
      // The boards' own two-letter codes: |CL clears the screen, every
      // other one (a pause, the caller's name, ...) shows nothing here.
      if (bytes.substr(at + 1, 2) == "CL") {
        file.lines.clear();
        line.clear();
      }
      at += 3;
      continue;
    }
    if (byte == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      file.lines.push_back(std::move(line));
      line = Line();
      at += 2;
      reserveLine(line, at);
      continue;
    }
    // The background is a colour 0-15: the mask says so to the bit field.
    line.push_back(
        Cell{static_cast<uint8_t>(byte), foreground, static_cast<uint8_t>(background & 15u)});
    ++at;
  }
  if (!line.empty()) file.lines.push_back(std::move(line));
  return file;
}

}  // namespace kstn::view
