// The one screen model of kstnview: a display file as callers see it, lines
// of cells, each a CP437 character in a foreground and a background of the
// 16 PC text colours (and blinking or not). Every reader (pipe codes, ANSI
// art) fills it; every output form is written from it, and none looks at
// the codes of the input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/pc_colours.h"
#include "viewer/platform/view_error.h"

namespace kstn::view {

inline constexpr uint16_t kScreenColumns = 80;

// The most input kstnview takes, in raw bytes (a SAUCE record included). The
// largest listing kstnlist writes (65,535 accounts, every handle and
// location 255 bytes long) is under 35 MiB.
inline constexpr std::size_t kMostInputBytes = std::size_t{64} << 20;

// The most lines a display file may have: as many as the largest input
// holds when every line is an empty one (CR LF). A reader whose cursor can
// move down (ANSI art) stops there, whatever the file asks for.
inline constexpr std::size_t kMostLines = kMostInputBytes / 2;

struct Cell {
  uint8_t character = ' ';
  // PC colour numbers (base::PcColour), 0-15; a bright background (8-15)
  // is an "iCE" colour.
  uint8_t foreground = base::number(base::kDefaultForeground);
  uint8_t background : 7 = base::number(base::kDefaultBackground);
  // Blinking, as a screen without iCE colours shows the blink attribute
  // (ANSI art's SGR 5 without its SAUCE's iCE flag); pipe codes never blink.
  // A bit beside the background keeps a cell three bytes: the largest
  // listing is 35 million cells, and every form reads them all.
  bool blink : 1 = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 3);

// One line of the file. A pipe-code line may be longer than the screen is
// wide, and wraps there; a line of ANSI art is one row of its screen, at
// most `columns` cells, up to the last cell written (the rest of the row is
// blank in light grey on black).
using Line = std::vector<Cell>;

struct DisplayFile {
  // Every line up to the last one that holds a cell, empty lines included.
  std::vector<Line> lines;
  // From a SAUCE record at the end of the file, when it has one: the width
  // the text was made for (else 80) and its title, CP437, trailing blanks
  // removed (else empty).
  uint16_t columns = kScreenColumns;
  std::string sauceTitle;
  // The width a SAUCE record gives for character art as it stands, even
  // one too wide to be used for `columns` (0: no such record).
  uint16_t sauceColumns = 0;
  // True when the reader drew a cell anywhere but at the end of the last
  // row (cursor moves, overwriting): board codes, which draw text in
  // order, are not written from such a file.
  bool cursorMoved = false;
};

// What a reader gives: the file, or why it cannot be read (told with the
// input's name; none when it was read).
struct ReadResult {
  DisplayFile file;
  ViewError error;
};

// The 16 colours of a VGA text screen as 0xRRGGBB, by PC colour number.
inline constexpr std::array<uint32_t, 16> kVgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// True when any cell has a bright background, which a plain ANSI screen
// would show blinking instead.
bool usesIceColours(const DisplayFile& file);

// True when any cell blinks.
bool usesBlink(const DisplayFile& file);

// The rows one line takes on a screen `columns` wide (0 counts as 1): an
// empty line one, a longer one a row for each screenful. At 80 columns,
// lines of 0, 80 and 81 cells take 1, 1 and 2.
uint64_t lineRows(const Line& line, uint16_t columns);

// The rows the lines take on a screen `columns` wide (at least 1), up to
// the last line that holds a character: an empty line takes one, a longer
// one wraps. Example: at 80 columns, lines of 0, 80, 81 and 0 cells, then
// one of 1, take 1 + 1 + 2 + 1 + 1 = 6 rows; without the last, 4.
uint64_t screenRows(const DisplayFile& file, uint16_t columns);

// The first line that is not all blanks, without its leading and trailing
// blanks (a listing's centred title); empty when there is none.
std::string titleLine(const DisplayFile& file);

// The title of the output in both encodings: the CP437 bytes of the SAUCE
// record and the UTF-8 of the web page. A title typed on the command line
// (`typed`, UTF-8) goes to the page as typed and through the CP437 table
// to the record; else the file's SAUCE title, else its title line, both
// CP437, through the table to the page; a SAUCE title that fills its 35
// bytes and begins the title line stands for that line (a .ANS that kstnview
// made of a listing gives the listing's title back). Chosen from the whole
// file, before any --lines cut.
struct Titles {
  std::string cp437;
  std::string utf8;
};
Titles chooseTitles(const std::optional<std::string>& typed, const DisplayFile& file);

// Keeps lines `first` to `last` (counted from 1; no `last`: to the end,
// and a `last` past the end stops there). False, and the file as it was,
// when `first` is past its last line.
bool keepLines(DisplayFile& file, uint32_t first, std::optional<uint32_t> last);

}  // namespace kstn::view
