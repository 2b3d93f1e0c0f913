// Expected cells written compactly, and a readable form of them for
// failure messages.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/display_file.h"

namespace kstn::testing {

// The characters of `text`, all in one foreground and background.
inline view::Line run(std::string_view text, uint8_t foreground = 7, uint8_t background = 0) {
  view::Line line;
  for (const char c : text) {
    line.push_back(
        view::Cell{static_cast<uint8_t>(c), foreground, static_cast<uint8_t>(background & 15u)});
  }
  return line;
}

inline view::Line operator+(view::Line left, const view::Line& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

// "[7/0]ab[14/0]c" per line: the colours before each run (" blink" added
// for blinking cells), bytes escaped.
inline std::string describe(const std::vector<view::Line>& lines) {
  std::string out;
  for (const view::Line& line : lines) {
    int foreground = -1;
    int background = -1;
    int blink = -1;
    for (const view::Cell& cell : line) {
      if (cell.foreground != foreground || cell.background != background || cell.blink != blink) {
        foreground = cell.foreground;
        background = cell.background;
        blink = cell.blink;
        out += '[';
        out += std::to_string(foreground);
        out += '/';
        out += std::to_string(background);
        if (cell.blink) out += " blink";
        out += ']';
      }
      if (cell.character < 0x20 || cell.character > 0x7E || cell.character == '\\') {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", cell.character);
        out += hex;
      } else {
        out += static_cast<char>(cell.character);
      }
    }
    out += "\n";
  }
  return out;
}

}  // namespace kstn::testing
