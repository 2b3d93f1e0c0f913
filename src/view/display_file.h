// A pipe-coded display file as callers see it: lines of cells, each a CP437
// character in a foreground and a background of the 16 PC text colours.
// Every output form is written from this; none looks at the pipe codes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kstn::view {

// PC colour numbers: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, and 8-15 their bright forms (8 dark grey, 14
// yellow, 15 white). A file starts light grey on black.
inline constexpr uint8_t kLightGrey = 7;
inline constexpr uint8_t kBlack = 0;
inline constexpr uint16_t kScreenColumns = 80;

struct Cell {
  uint8_t character = ' ';
  uint8_t foreground = kLightGrey;  // 0-15
  uint8_t background = kBlack;      // 0-15; 8-15 are the bright ("iCE") ones
  friend bool operator==(const Cell&, const Cell&) = default;
};

using Line = std::vector<Cell>;

struct DisplayFile {
  std::vector<Line> lines;
  // From a SAUCE record at the end of the file, when it has one: the width
  // the text was made for (else 80) and its title, CP437, trailing blanks
  // removed (else empty).
  uint16_t columns = kScreenColumns;
  std::string sauceTitle;
  // The width a SAUCE record gives for character art as it stands, even
  // one too wide to be used for `columns` (0: no such record).
  uint16_t sauceColumns = 0;
};

// The 16 colours of a VGA text screen as 0xRRGGBB, by PC colour number.
inline constexpr std::array<uint32_t, 16> kVgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// ANSI numbers its colours with blue and red the other way round from the
// PC: the ANSI number of PC colour 0-7 (PC 1 blue is ANSI 4).
inline constexpr std::array<uint8_t, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// True when any cell has a bright background, which a plain ANSI screen
// would show blinking instead.
bool usesIceColours(const DisplayFile& file);

// The rows the lines take on a screen `columns` wide (at least 1), up to
// the last line that holds a character: an empty line takes one, a longer
// one wraps. Example: at 80 columns, lines of 0, 80, 81 and 0 cells, then
// one of 1, take 1 + 1 + 2 + 1 + 1 = 6 rows; without the last, 4.
uint64_t screenRows(const DisplayFile& file, uint16_t columns);

// The first line that is not all blanks, without its leading and trailing
// blanks (a listing's centred title); empty when there is none.
std::string titleLine(const DisplayFile& file);

}  // namespace kstn::view
