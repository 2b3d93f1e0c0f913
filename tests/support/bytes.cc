/*
 * Splits texts at CR LF, joins them again, and turns bytes into printable text for failure
 * messages. sameBytes() decides by comparing the whole texts and uses the split lines only to find
 * where they part.
 */
#include "support/bytes.h"

#include <cstdio>
#include <vector>

namespace kstn::testing {

std::string escapeBytes(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so a literal \x41 in the text cannot be mistaken for an
    // escaped byte.
    if (byte < 0x20 || byte > 0x7E || byte == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// The views point into the caller's buffer, which must outlive them. A closing CR LF adds no empty
// line, and an empty text gives no lines.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

::testing::AssertionResult sameBytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const std::vector<std::string_view> got = splitLines(actual);
  const std::vector<std::string_view> want = splitLines(expected);
  std::size_t line = 0;
  while (line < got.size() && line < want.size() && got[line] == want[line]) ++line;
  // When only the final CR LF differs, all lines are equal: neither side has a line to show, and
  // the two sizes tell them apart.
  auto result = ::testing::AssertionFailure();
  result << "bytes differ (" << actual.size() << " bytes, expected " << expected.size()
         << "); first difference in line " << line + 1 << ":\n  actual:   "
         << (line < got.size() ? escapeBytes(got[line]) : std::string("<none>")) << "\n  expected: "
         << (line < want.size() ? escapeBytes(want[line]) : std::string("<none>"));
  return result;
}

std::vector<std::string> lineCopies(std::string_view text) {
  std::vector<std::string> lines;
  for (const std::string_view line : splitLines(text)) lines.emplace_back(line);
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string strayControls(std::string_view text, std::string_view allowed) {
  std::string stray;
  for (const char c : text) {
    // Unsigned, so that bytes from 0x80 up do not turn negative and pass for controls where char
    // is signed.
    const auto byte = static_cast<uint8_t>(c);
    if ((byte < 0x20 || byte == 0x7F) && allowed.find(c) == std::string_view::npos) stray += c;
  }
  return stray;
}

}  // namespace kstn::testing
