// The readers of the other boards' colour codes, each onto the one screen
// (an 80-column screen, or the SAUCE record's width, that wraps at once):
// Synchronet's Ctrl-A codes, PCBoard's @X codes and Wildcat's @XY@ codes.
// In all three CR goes to the first column, LF one row down in the same
// column, BS one column left and TAB to the next multiple of 8; the first
// Ctrl-Z ends the text (a SAUCE record after it is read as by every
// reader); every other control byte is dropped. The rows are bounded as
// the ANSI reader's are: at most 16 a byte of the file and 25 more.
#pragma once

#include <string_view>

#include "viewer/display_file.h"

namespace kstn::view {

// Synchronet: Ctrl-A (byte 1) and one character, any case:
// - K R G Y B M C W the foreground (black, red, green, brown, blue,
//   magenta, cyan, light grey; bright with H), 0-7 the background in the
//   same order; H high intensity, I blink (a bright background under the
//   SAUCE record's iCE flag), N, - and _ normal (light grey on black);
// - L clears the screen (in the colour then), > clears to the end of the
//   line, < is a backspace, [ a CR, ] a LF; a byte above 127 moves the
//   cursor right by that byte less 127; A is a Ctrl-A of the text; Z ends
//   the text; " and a file name (to the end of its line) are removed;
// - every other one (pauses, delays, date, time, the user's flags and
//   level) is removed with its character.
// Example: "\1h\1rHi\1n!" is 'H' 'i' light red and '!' light grey.
ReadResult readCtrlAFile(std::string_view bytes);

// PCBoard: "@X" and two capital hexadecimal digits, the background then
// the foreground (PC colours; a background of 8-F is drawn bright, not
// blinking, as the ansilove CLI draws it; @X00 and @XFF are colours too);
// "@CLS@" clears the screen to light grey on black and homes the cursor;
// every other word of "@", a capital letter, at most 30 capital letters,
// digits and ':', and "@" (@USER@, @PAUSE@, @POS:10@, ...) is removed; any
// other "@" is a character.
// Example: "@X1EHi@USER@" is 'H' 'i' yellow on blue.
ReadResult readPcboardFile(std::string_view bytes);

// Wildcat: "@", two capital hexadecimal digits, "@": the background then
// the foreground (a background of 8-F bright, as PCBoard's); any other "@"
// is a character.
// Example: "@1E@Hi" is 'H' 'i' yellow on blue.
ReadResult readWildcatFile(std::string_view bytes);

// Whether `bytes` begin with a code of the kind: Ctrl-A and a colour,
// attribute or clear-screen character (K R G Y B M C W, 0-7, H I N - _ L);
// "@X" and two capital hexadecimal digits; "@", two of them and "@".
bool beginsWithCtrlA(std::string_view bytes);
bool beginsWithPcboardColour(std::string_view bytes);
bool beginsWithWildcatColour(std::string_view bytes);

}  // namespace kstn::view
