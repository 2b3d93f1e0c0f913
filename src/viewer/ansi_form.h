// The .ANS form, for boards that show only ANSI display files.
#pragma once

#include <string>

#include "base/calendar_date.h"
#include "base/control_bytes.h"
#include "viewer/display_file.h"
#include "viewer/picture_options.h"

namespace kstn::view {

// Shown for a byte of the text or the title that would act on an ANSI
// terminal instead of showing (base::isControlByte).
using base::kShownForControl;

// The CP437 bytes of the text, with each change of colour as one SGR
// sequence that sets the whole state as ANSI editors write it: ESC "[0",
// ";1" for a bright foreground, ";5" for a bright background (shown as such
// with iCE colours) or a blinking cell, ";3" and ";4" with the ANSI colour
// numbers, "m"; e.g.
// ESC "[0;1;34;42m" for light blue on green. The first character is always
// preceded by one; the colour carries across lines as in the input. Lines
// end with CR LF, except a line that fills the width exactly (or a multiple
// of it), where the cursor has already wrapped. Then ESC "[0m", Ctrl-Z and
// the SAUCE record: `title` (CP437; cut to 35 bytes, its control bytes
// written as kShownForControl like the text's), `date`, the text's size,
// the width, the line count and the iCE flag; with `picture`'s options the
// letter spacing of --cell-width, the aspect ratio of --dos-aspect and the
// name of --font's font (none for a font SAUCE has no name for), else legacy
// spacing and aspect and IBM VGA.
std::string ansiForm(const DisplayFile& file, const std::string& title,
                     const base::CalendarDate& date, const PictureOptions& picture = {});

}  // namespace kstn::view
