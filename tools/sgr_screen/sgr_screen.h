// A small reader of SGR-coloured text, independent of kstnview's writers:
// it turns the ANSI form or the terminal form back into lines of cells, so
// that the tests and the fuzzers can compare them cell by cell with what
// the pipe codes say.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kstn::test {

struct ScreenCell {
  char32_t character = U' ';  // a CP437 byte (ANSI form) or a code point (terminal form)
  uint8_t foreground = 7;     // PC colour numbers
  uint8_t background = 0;
  bool blink = false;  // the terminal form's SGR 5
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

using ScreenLine = std::vector<ScreenCell>;

struct Screen {
  std::vector<ScreenLine> lines;
  std::string error;  // empty when every byte was understood
};

// The ANSI form, up to its Ctrl-Z: SGR 0 (reset), 1 (bright foreground),
// 5 (bright background, as iCE colours show it), 30-37 and 40-47 in ANSI
// order; CR LF ends a line, and a character written in the last of
// `columns` columns wraps to the next line. Any other escape sequence or
// control byte is an error.
Screen readAnsiScreen(std::string_view bytes, std::size_t columns);

// The terminal form: UTF-8, SGR 0, 5 (blink), 30-37, 90-97, 40-47 and 100-107; LF ends
// a line. Malformed UTF-8, any other escape sequence or control character
// (C0, DEL or C1) is an error.
Screen readTerminalScreen(std::string_view bytes);

}  // namespace kstn::test
