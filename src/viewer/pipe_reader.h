// The one reader of pipe-coded display files: bytes in, cells out.
#pragma once

#include <string_view>

#include "viewer/display_file.h"

namespace kstn::view {

// Reads a display file such as the colour listing:
// - "|00" to "|15" set the foreground, "|16" to "|23" the background 0-7,
//   "|24" to "|31" the bright backgrounds 8-15; a "|" not followed by two
//   digits making 00-31 is an ordinary character ("|2x", "|32", "|99", a
//   "|" at the end);
// - "|" and two capital letters are the boards' own codes, not text:
//   "|CL" clears the screen (the lines so far are gone, the colour stays),
//   every other one ("|PA" a pause, "|UH" the caller's handle, ...) is
//   removed;
// - CR LF ends a line; the colour goes on into the next line. A lone CR or
//   LF is a character like any other byte;
// - a SAUCE record at the end (with its comment block and the Ctrl-Z in
//   front of it) is not text: its title and width are kept. Any other
//   Ctrl-Z is a character;
// - the text starts light grey on black. A last line without CR LF counts
//   when it holds a character; colour codes alone after the last CR LF do
//   not make a line.
// Example: "|14Hi|17!\r\n" is one line: 'H' and 'i' yellow on black, '!'
// yellow on blue.
DisplayFile readDisplayFile(std::string_view bytes);

}  // namespace kstn::view
