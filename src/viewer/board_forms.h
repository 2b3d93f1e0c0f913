// The other boards' display files, written from the one screen model: pipe
// codes, Synchronet's Ctrl-A codes, PCBoard's @X and Wildcat's @XY@ codes.
#pragma once

#include <string>

#include "viewer/display_file.h"
#include "viewer/input_kinds.h"

namespace kstn::view {

// The CP437 bytes of the text with each change of colour in `dialect`'s
// codes (not Dialect::ansi: that is ansiForm), read back by its reader as
// the same cells:
// - pipe: "|00"-"|15" the foreground, "|16"-"|31" the background; a line
//   ends with CR LF;
// - ctrlA: Ctrl-A N when intensity or blink goes off, then H, I, the
//   foreground letter (K R G Y B M C W) and the background digit 0-7 that
//   differ; a bright background, which the codes cannot say, is written
//   blinking on its dark one (as a board shows blink on an iCE terminal);
// - pcboard: "@X" and the background and foreground in hexadecimal;
// - wildcat: "@", the same two digits, "@";
// - in the three screen dialects a line ends with CR LF unless it fills
//   80 columns exactly (or a multiple), where the cursor has already
//   wrapped.
// The text starts light grey on black, as every reader does, so nothing is
// written before a first character in those colours. Blinking, which pipe,
// PCBoard and Wildcat codes cannot say, is left out. A character that is a
// control byte is written as base::kShownForControl; a character that
// would begin a code with the ones after it ("|" before "12", "@" before
// "X1F" or "USER@") is followed by the colour in force, so that it is read
// as itself; so is an "S" that would begin a SAUCE record in the last 128
// bytes. Nothing ends the file but the last line end: no Ctrl-Z, no
// SAUCE record.
// Example (pipe): a line "Hi" in yellow is "|14Hi\r\n".
std::string boardForm(const DisplayFile& file, Dialect dialect);

}  // namespace kstn::view
