// The board's web page: one self-contained HTML5 page.
#pragma once

#include <string>

#include "viewer/display_file.h"

namespace kstn::view {

// A UTF-8 page with no script and nothing loaded from elsewhere: `title`
// (UTF-8: its characters kept, control characters C0, DEL and C1 left out,
// each malformed byte shown as U+FFFD) in <title>, the text in one <pre> as
// wide as the file's columns, on black, each run of cells in colours other
// than light grey on black in a <span> whose classes name them (f0-f15 the
// foreground, b0-b15 the background, blink a blinking cell; the 16 VGA
// colours are in the page's style, and the blinking one when a cell
// blinks). The text's
// characters go through the CP437 table; in the text and the title alike
// "&", "<", ">" and both quotes are written as references, so a handle
// "<script>" is shown, never run. The text of the <pre> is exactly the text
// form.
std::string htmlForm(const DisplayFile& file, const std::string& title);

}  // namespace kstn::view
