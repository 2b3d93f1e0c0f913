// What the fuzz targets of kstnview's readers check of a screen and of the
// forms written from it, written once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/cp437.h"
#include "sgr_screen/sgr_screen.h"
#include "viewer/display_file.h"

namespace kstn::fuzz {

// No control byte (C0 or DEL) in `text` but those of `allowed`.
inline bool noControlBut(std::string_view text, std::string_view allowed) {
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if ((byte < 0x20 || byte == 0x7F) && allowed.find(c) == std::string_view::npos) return false;
  }
  return true;
}

// The terminal form of `file`, read back by the SGR reader, is `file`
// cell for cell: character, colours and blink.
inline bool sameAsTerminal(const view::DisplayFile& file, const test::Screen& screen) {
  if (screen.lines.size() != file.lines.size()) return false;
  for (std::size_t row = 0; row < file.lines.size(); ++row) {
    const view::Line& line = file.lines[row];
    if (screen.lines[row].size() != line.size()) return false;
    for (std::size_t column = 0; column < line.size(); ++column) {
      const view::Cell& cell = line[column];
      const test::ScreenCell expected{base::unicodeOf(cell.character), cell.foreground,
                                      cell.background, cell.blink};
      if (!(screen.lines[row][column] == expected)) return false;
    }
  }
  return true;
}

// Past this many lines only a screen's bounds are checked: the forms of a
// file that moves its cursor far down are long, and the same per line.
inline constexpr std::size_t kLinesFormsAreCheckedFor = 100'000;

}  // namespace kstn::fuzz
