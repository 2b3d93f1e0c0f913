/*
 * Turns the cells of a DisplayFile into terminal text, line by line, writing a colour sequence
 * just where a cell's look differs from the one before it.
 */
#include "viewer/terminal_form.h"

#include <string>
#include <string_view>

#include "base/cp437.h"
#include "viewer/text_form.h"

namespace kstn::view {

namespace {

// The leading 0 resets everything, so a cell that does not blink needs no code to end blinking.
void appendSgr(std::string& out, const Cell& cell) {
  // Bright colours (8-15) are the 90s and 100s.
  out += cell.blink ? "\x1b[0;5;" : "\x1b[0;";
  out += std::to_string(base::sgrForeground(cell.foreground));
  out += ';';
  out += std::to_string(base::sgrBackground(cell.background));
  out += 'm';
}

}  // namespace

std::string terminalForm(const DisplayFile& file, bool colour) {
  if (!colour) return textForm(file);
  std::string out;
  for (const Line& line : file.lines) {
    // Null at the start of each line, so its first cell sets the colours again after the reset,
    // and an empty line gets no sequence.
    const Cell* shown = nullptr;  // the colours in force on this line
    for (const Cell& cell : line) {
      if (shown == nullptr || shown->foreground != cell.foreground ||
          shown->background != cell.background || shown->blink != cell.blink) {
        appendSgr(out, cell);
        shown = &cell;
      }
      base::appendUtf8(out, base::unicodeOf(cell.character));
    }
    if (shown != nullptr) out += "\x1b[0m";
    out += '\n';
  }
  return out;
}

}  // namespace kstn::view
