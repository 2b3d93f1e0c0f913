// The reader of ANSI art (.ANS): the bytes drawn on a screen as DOS's
// ANSI.SYS drew them, into the one screen model.
#pragma once

#include <string_view>

#include "viewer/display_file.h"

namespace kstn::view {

// Reads ANSI art onto a screen `columns` wide (its SAUCE record's width when
// that is 1 to 1000, else 80) and as tall as the rows written:
// - bytes 32-126 and 128-255 are CP437 characters, written at the cursor,
//   which moves right; a character in the last column moves the cursor to
//   the start of the next row at once (no deferred wrap);
// - CR to the first column, LF one row down in the same column, BS one
//   column left, TAB right to the next multiple of 8; the first Ctrl-Z ends
//   the text (and a SAUCE record after it is not text: its title, width
//   and iCE flag are kept); every other control byte (BEL, NUL, DEL, ...)
//   is dropped;
// - ESC "[" sequences: SGR "m" (0 reset, 1 bright, 5 blink, 7 reverse, 8
//   concealed, 22 and 25 and 27 and 28 undo 1, 5, 7, 8; 23, 24 and 26
//   change nothing, 30-37 and 40-47 the colours in ANSI order, 39 and 49
//   the default ones; a missing number is 0, others are ignored), the
//   cursor up "A", down "B", forward "C", back "D" (by 1 when the number is
//   0 or missing) and to a position "H" or "f" (row;column from 1), erase
//   in display "J" (0 below, 1 above, 2 all and home) and in line "K" (0 to
//   the end, 1 from the start, 2 all), save "s" and restore "u". Moves stop
//   at the top, left and right edges; down the screen grows. Every other
//   sequence (any other final byte, a private or intermediate byte, OSC,
//   DCS, SOS, PM, APC up to their BEL or ESC "\", any other ESC pair) is
//   dropped whole: it never reaches a cell, and no query is answered;
// - SGR 5 is a bright background when the SAUCE record sets iCE colours,
//   else a blinking cell; reverse swaps the colours and leaves brightness
//   and blink where they are; a concealed character takes its background
//   as its foreground. Erased cells take the current colours; erased in
//   light grey on black at the end of a row they are as never written;
// - the bounds: at most 16 numbers of a sequence are read, each at most
//   65535; a row past kMostLines, or past 16 rows for each byte of the
//   file and 25 more, is refused (one line, the refusal) when something is
//   written there, while a cursor merely moved there writes nothing and
//   costs nothing: a ten-byte file draws at most 185 rows.
// Rows never written between written ones are empty lines; nothing follows
// the last row written.
// Example: "AB" ESC "[1;1H" ESC "[1;31mC" is one line: 'C' light red, then
// 'B' light grey, both on black.
ReadResult readAnsiFile(std::string_view bytes);

}  // namespace kstn::view
