#include "viewer/text_form.h"

#include "viewer/cp437.h"

namespace kstn::view {

std::string textForm(const DisplayFile& file) {
  std::string out;
  for (const Line& line : file.lines) {
    for (const Cell& cell : line) appendUtf8(out, unicodeOf(cell.character));
    out += '\n';
  }
  return out;
}

}  // namespace kstn::view
