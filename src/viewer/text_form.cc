/*
 * Turns cells into UTF-8 text, using only their characters; a file without lines gives an empty
 * string.
 */
#include "viewer/text_form.h"

#include "base/cp437.h"

namespace kstn::view {

std::string textForm(const DisplayFile& file) {
  std::string out;
  for (const Line& line : file.lines) {
    for (const Cell& cell : line) base::appendUtf8(out, base::unicodeOf(cell.character));
    out += '\n';
  }
  return out;
}

}  // namespace kstn::view
