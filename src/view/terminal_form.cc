/*
 * Writes a display file as UTF-8 lines with SGR colour sequences, or hands it to the plain text
 * form when colour is off. A sequence goes out only where the colours change.
 */
#include "view/terminal_form.h"

#include <string_view>

#include "view/cp437.h"
#include "view/text_form.h"

namespace kstn::view {

namespace {

void appendNumber(std::string& out, unsigned value) {
  if (value >= 10) appendNumber(out, value / 10);
  out += static_cast<char>('0' + value % 10);
}

// The leading 0 clears earlier attributes, so each sequence stands alone: yellow on blue is
// 0;93;44.
void appendSgr(std::string& out, const Cell& cell) {
  // Bright colours (8-15) are the 90s and 100s.
  const unsigned foreground =
      (base::isBright(cell.foreground) ? 90u : 30u) + base::ansiNumber(cell.foreground);
  const unsigned background =
      (base::isBright(cell.background) ? 100u : 40u) + base::ansiNumber(cell.background);
  out += "\x1b[0;";
  appendNumber(out, foreground);
  out += ';';
  appendNumber(out, background);
  out += 'm';
}

}  // namespace

std::string terminalForm(const DisplayFile& file, bool colour) {
  if (!colour) return textForm(file);
  std::string out;
  for (const Line& line : file.lines) {
    // Starting at null makes each line with cells set its own colours, needed since the previous
    // line ended with a reset.
    const Cell* shown = nullptr;  // the colours in force on this line
    for (const Cell& cell : line) {
      if (shown == nullptr || shown->foreground != cell.foreground ||
          shown->background != cell.background) {
        appendSgr(out, cell);
        shown = &cell;
      }
      appendUtf8(out, unicodeOf(cell.character));
    }
    // Resetting before the newline keeps a background from spilling into the next row.
    if (shown != nullptr) out += "\x1b[0m";
    out += '\n';
  }
  return out;
}

}  // namespace kstn::view
