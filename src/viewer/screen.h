// A cursor on the one screen model: what every reader of a screen-drawn
// dialect (ANSI art, Synchronet's Ctrl-A codes, PCBoard's @X, Wildcat's
// @XY@) shares. Characters go in at the cursor, which wraps at the width at
// once; rows grow downwards, each within the bound of the file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/display_file.h"

namespace kstn::view {

// The rows a DOS screen has: a coloured clear fills them.
inline constexpr std::size_t kScreenRows = 25;

// The most rows a file may draw for each of its bytes: a cursor move of a
// few bytes may skip many rows ("ESC[99B" is 99 rows in five bytes), but
// without a bound a ten-byte file would draw millions of empty lines.
inline constexpr std::size_t kRowsPerByte = 16;

struct Screen {
  DisplayFile file;
  // Below kMostLines, and within kRowsPerByte rows a byte of the file and
  // a screen more (startScreen).
  std::size_t mostRows = kMostLines;
  // The SAUCE record's iCE flag: bright backgrounds, not blinking.
  bool iceColours = false;
  std::size_t row = 0;  // at most kMostLines: below the last row a file may have
  uint16_t column = 0;  // below file.columns
  // True once a cell was written anywhere but at the end of the last row
  // (over cells already there, past cells skipped, above): drawn by cursor
  // moves, not in the text's order.
  bool moved = false;
  ViewError error;  // a row past mostRows: the file is refused
};

// Takes the SAUCE record off `bytes`, cuts them at the first Ctrl-Z and
// bounds the rows by what is left: the text to read.
std::string_view startScreen(Screen& screen, std::string_view bytes);

// Writes `cell` at the cursor and moves it right, to the next row at the
// last column.
void put(Screen& screen, const Cell& cell);

// Moves the cursor: to the first column; one row down in the same column;
// one column left; right by `count`, stopping at the last column; right to
// the next multiple of 8.
void carriageReturn(Screen& screen);
void lineFeed(Screen& screen);
void backspace(Screen& screen);
void moveRight(Screen& screen, std::size_t count);
void tab(Screen& screen);

// Erases columns `from` to `to` (inclusive) of `row` with `blank`; erased
// in light grey on black at the end of a row the cells are as never
// written.
void erase(Screen& screen, std::size_t row, std::size_t from, std::size_t to, const Cell& blank);

// Clears the screen and homes the cursor; a blank in any other colour than
// light grey on black fills a screen of kScreenRows rows.
void clearScreen(Screen& screen, const Cell& blank);

// The file read, its empty rows at the end dropped, or the refusal.
ReadResult finishScreen(Screen& screen);

}  // namespace kstn::view
