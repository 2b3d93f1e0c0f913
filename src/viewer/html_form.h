// The board's web page: one self-contained HTML5 page.
#pragma once

#include <string>

#include "viewer/display_file.h"
#include "viewer/picture_options.h"

namespace kstn::view {

// A UTF-8 page with no script and nothing loaded from elsewhere: `title`
// (UTF-8: its characters kept, control characters C0, DEL and C1 left out,
// each malformed byte shown as U+FFFD) in <title>, cut to 70 characters as
// written with an ellipsis at its end when longer, and whole in a heading
// that takes no room on the screen ("Untitled" and no heading when it has
// nothing but blanks); the text in one <pre> as wide as the file's columns,
// on black, in cells as tall as the font's blocks and as wide as its
// advance, so that blocks and box rules join from row to row; each run of
// cells in colours other than light grey on black in a <span> whose classes
// name them (f0-f15 the foreground, b0-b15 the background, blink a blinking
// cell; the 16 VGA colours are in the page's style, and when a cell blinks
// the blinking one, an animation that stops for a reader who prefers
// reduced motion). The text's characters go through the CP437 table; in the
// text and the title alike "&", "<", ">" and both quotes are written as
// references, so a handle "<script>" is shown, never run. The text of the
// <pre> is the text form without the blanks at the ends of its lines that
// are on the page's black (they show nothing). With `picture`'s 9-pixel
// cells (--cell-width 9) the page has VGA's 9-dot look: every cell 9/8 as
// wide, the ninth column a blank of the cell's background (letter spacing),
// but each run of the line-drawing characters 0xC0-0xDF, which VGA draws
// with their eighth column repeated there, in a span of class r9 that
// draws them once more an eighth of a cell to the right, so that their
// rules and blocks still join; without it (its only option the page
// follows) the page is as before.
std::string htmlForm(const DisplayFile& file, const std::string& title,
                     const PictureOptions& picture = {});

}  // namespace kstn::view
