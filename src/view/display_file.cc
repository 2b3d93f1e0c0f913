/*
 * Answers questions about a display file's cells by scanning its lines in order and stopping at
 * the first match.
 */
#include "view/display_file.h"

namespace kstn::view {

bool usesIceColours(const DisplayFile& file) {
  for (const Line& line : file.lines) {
    for (const Cell& cell : line) {
      if (cell.background >= 8) return true;
    }
  }
  return false;
}

std::string titleLine(const DisplayFile& file) {
  for (const Line& line : file.lines) {
    std::size_t first = 0;
    std::size_t end = line.size();
    while (first < end && line[first].character == ' ') ++first;
    while (end > first && line[end - 1].character == ' ') --end;
    // For "  Users  " first is 2 and end 7; in an empty or blank line they meet, and the next line
    // is tried.
    if (first == end) continue;
    std::string title;
    for (std::size_t i = first; i < end; ++i) title += static_cast<char>(line[i].character);
    return title;
  }
  return {};
}

}  // namespace kstn::view
