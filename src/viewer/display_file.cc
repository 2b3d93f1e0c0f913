/*
 * Answers questions about a screen model that a reader has filled: whether its cells use bright
 * backgrounds or blinking, how many rows its lines take once wrapped, and what title it gives.
 * Only keepLines changes the file handed to it. chooseTitles may fall back on titleLine, which
 * looks at the lines themselves, so a cut made earlier could change the title.
 */
#include "viewer/display_file.h"

#include "base/cp437.h"
#include "viewer/sauce.h"

namespace kstn::view {

bool usesIceColours(const DisplayFile& file) {
  for (const Line& line : file.lines) {
    for (const Cell& cell : line) {
      if (base::isBright(cell.background)) return true;
    }
  }
  return false;
}

bool usesBlink(const DisplayFile& file) {
  for (const Line& line : file.lines) {
    for (const Cell& cell : line) {
      if (cell.blink) return true;
    }
  }
  return false;
}

uint64_t lineRows(const Line& line, uint16_t columns) {
  // Width 0 becomes 1 because the next line divides by it; adding width - 1 rounds up, so 81 cells
  // at 80 columns give 160 / 80 = 2.
  const uint64_t width = columns == 0 ? 1 : columns;
  return line.empty() ? 1 : (line.size() + width - 1) / width;
}

uint64_t screenRows(const DisplayFile& file, uint16_t columns) {
  uint64_t rows = 0;
  uint64_t drawn = 0;  // the rows up to the last line that holds a character
  for (const Line& line : file.lines) {
    rows += lineRows(line, columns);
    if (!line.empty()) drawn = rows;
  }
  return drawn;
}

std::string titleLine(const DisplayFile& file) {
  for (const Line& line : file.lines) {
    std::size_t first = 0;
    std::size_t end = line.size();
    while (first < end && line[first].character == ' ') ++first;
    while (end > first && line[end - 1].character == ' ') --end;
    if (first == end) continue;
    std::string title;
    for (std::size_t i = first; i < end; ++i) title += static_cast<char>(line[i].character);
    return title;
  }
  return {};
}

Titles chooseTitles(const std::optional<std::string>& typed, const DisplayFile& file) {
  if (typed) return Titles{base::cp437FromUtf8(*typed), *typed};
  std::string cp437 = file.sauceTitle.empty() ? titleLine(file) : file.sauceTitle;
  // A record's title that fills its field was most likely cut there, as
  // kstnview's own .ANS cuts a listing's title: the line it begins is the
  // whole title.
  if (cp437.size() == kSauceTitleBytes) {
    std::string line = titleLine(file);
    if (line.starts_with(cp437)) cp437 = std::move(line);
  }
  // Converted before the return, since the move there gives cp437 away.
  std::string utf8 = base::utf8FromCp437(cp437);
  return Titles{std::move(cp437), std::move(utf8)};
}

bool keepLines(DisplayFile& file, uint32_t first, std::optional<uint32_t> last) {
  if (first > file.lines.size()) return false;
  // The tail goes first, while `last` still counts from the file's own first line: 3 to 5 of ten
  // lines resizes to 5, then erases 2 and leaves 3. `first` must be at least 1 and `last` not
  // below it, or the erase would leave the vector's range.
  if (last && *last < file.lines.size()) file.lines.resize(*last);
  file.lines.erase(file.lines.begin(), file.lines.begin() + static_cast<std::ptrdiff_t>(first - 1));
  return true;
}

}  // namespace kstn::view
