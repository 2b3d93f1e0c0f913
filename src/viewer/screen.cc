/*
 * Draws cells into a DisplayFile through a cursor that may stand on a row not yet made. A reader
 * calls startScreen first, which sets the width and the row bound, then writes, moves and erases,
 * and takes the result from finishScreen. Moves never fail: rowAt makes rows when cells are
 * written, and there a row past the bound sets the screen's error.
 */
#include "viewer/screen.h"

#include <algorithm>
#include <vector>

#include "viewer/sauce.h"

namespace kstn::view {

namespace {

constexpr uint16_t kTabStop = 8;

// The row `row`, made when it is not there yet; none (and the refusal)
// past the last row a file may have.
Line* rowAt(Screen& screen, std::size_t row) {
  // Tested before the resize below, so a far cursor move cannot allocate rows past the bound.
  if (row >= screen.mostRows) {
    screen.error = ViewError(ViewErrorKind::writesBelow);
    screen.error.limit = screen.mostRows;
    return nullptr;
  }
  std::vector<Line>& lines = screen.file.lines;
  if (lines.size() <= row) lines.resize(row + 1);
  return &lines[row];
}

}  // namespace

std::string_view startScreen(Screen& screen, std::string_view bytes) {
  if (const auto sauce = takeSauce(bytes, screen.file)) screen.iceColours = sauce->iceColours;
  // The record has to be taken first, as it is found from the end of the bytes. With no Ctrl-Z,
  // find gives npos and the minimum is the whole size.
  const std::string_view text = bytes.substr(0, std::min(bytes.find(kCtrlZ), bytes.size()));
  // Ten bytes of text allow 25 + 16 * 10 = 185 rows, if kMostLines is not lower.
  screen.mostRows = std::min(kMostLines, kScreenRows + kRowsPerByte * text.size());
  return text;
}

void put(Screen& screen, const Cell& cell) {
  Line* const line = rowAt(screen, screen.row);
  if (line == nullptr) return;
  // Anywhere but at the end of the last row is out of the text's order.
  if (screen.row + 1 < screen.file.lines.size() || line->size() != screen.column) {
    screen.moved = true;
  }
  // Columns skipped by a cursor move are filled with default cells.
  if (line->size() <= screen.column) line->resize(screen.column + std::size_t{1});
  (*line)[screen.column] = cell;
  if (++screen.column == screen.file.columns) {
    screen.column = 0;
    // The new row is not made yet, so text that exactly fills its last row adds no empty one.
    screen.row = std::min(screen.row + 1, kMostLines);
  }
}

void carriageReturn(Screen& screen) { screen.column = 0; }

void lineFeed(Screen& screen) { screen.row = std::min(screen.row + 1, kMostLines); }

void backspace(Screen& screen) {
  if (screen.column == 0) return;
  --screen.column;
}

void moveRight(Screen& screen, std::size_t count) {
  const std::size_t last = screen.file.columns - std::size_t{1};
  screen.column = static_cast<uint16_t>(std::min(screen.column + count, last));
}

// From column 10 this moves 8 - 2 = 6, to 16; from 16 a full 8, to 24.
void tab(Screen& screen) { moveRight(screen, kTabStop - screen.column % kTabStop); }

void erase(Screen& screen, std::size_t row, std::size_t from, std::size_t to, const Cell& blank) {
  std::vector<Line>& lines = screen.file.lines;
  if (blank == Cell{}) {
    // As never written: the end of the row goes, a part before it blanks.
    if (row >= lines.size()) return;
    Line& line = lines[row];
    // With 10 cells, erasing 4 to 79 leaves 4; erasing from 12 leaves all 10, as the minimum keeps
    // the row from growing.
    if (to + 1 >= line.size()) {
      line.resize(std::min(line.size(), from));
    } else {
      std::fill(line.begin() + static_cast<std::ptrdiff_t>(from),
                line.begin() + static_cast<std::ptrdiff_t>(to + 1), blank);
    }
    return;
  }
  Line* const line = rowAt(screen, row);
  if (line == nullptr) return;
  if (line->size() <= to) line->resize(to + 1);
  std::fill(line->begin() + static_cast<std::ptrdiff_t>(from),
            line->begin() + static_cast<std::ptrdiff_t>(to + 1), blank);
}

void clearScreen(Screen& screen, const Cell& blank) {
  // The swap also frees the rows' storage, which clear() would keep.
  std::vector<Line>().swap(screen.file.lines);
  screen.row = 0;
  screen.column = 0;
  if (blank == Cell{}) return;
  const std::size_t last = screen.file.columns - std::size_t{1};
  for (std::size_t row = 0; row < kScreenRows && !screen.error.failed(); ++row) {
    erase(screen, row, 0, last, blank);
  }
}

ReadResult finishScreen(Screen& screen) {
  ReadResult result;
  result.error = std::move(screen.error);
  std::vector<Line>& lines = screen.file.lines;
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  screen.file.cursorMoved = screen.moved;
  result.file = std::move(screen.file);
  return result;
}

}  // namespace kstn::view
