// The text for the sysop's terminal: UTF-8 with SGR colours.
#pragma once

#include <string>

#include "viewer/display_file.h"

namespace kstn::view {

// With `colour`, each change of colour within a line is one SGR sequence
// that sets the whole state, ESC "[0;" foreground ";" background "m" (ESC
// "[0;5;" ... for a blinking cell), with
// SGR 30-37 and 90-97 for the foregrounds and 40-47 and 100-107 for the
// backgrounds; a line that set a colour ends with ESC "[0m" before its LF, so
// nothing of it bleeds into the next line or the shell. Without `colour`,
// the text form. Either way the only control bytes are those of the SGR
// sequences and the LFs: every byte of the file is shown as its CP437
// character, so a handle holding ESC sequences cannot move the cursor or
// retitle the window.
std::string terminalForm(const DisplayFile& file, bool colour);

}  // namespace kstn::view
