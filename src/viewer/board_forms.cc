#include "viewer/board_forms.h"

#include "base/control_bytes.h"
#include "viewer/sauce.h"

namespace kstn::view {

namespace {

constexpr char kCtrlA = '\x01';
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
// The ANSI order of Synchronet's colour letters.
constexpr std::string_view kColourLetters = "KRGYBMCW";

// The colours a dialect can say of a cell.
Cell carried(Cell cell, Dialect dialect) {
  cell.character = ' ';
  if (dialect == Dialect::ctrlA) {
    if (base::isBright(cell.background)) {
      cell.background = static_cast<uint8_t>(cell.background & 7u);
      cell.blink = true;
    }
  } else {
    cell.blink = false;
  }
  return cell;
}

void appendPipe(std::string& out, uint8_t code) {
  out += '|';
  out += static_cast<char>('0' + code / 10);
  out += static_cast<char>('0' + code % 10);
}

void appendHexPair(std::string& out, const Cell& cell) {
  out += kHexDigits[cell.background];
  out += kHexDigits[cell.foreground];
}

void appendCtrlA(std::string& out, char code) {
  out += kCtrlA;
  out += code;
}

// The codes that take the colours from `from` to `to`; `always` writes
// them whole even where nothing changes.
void appendColours(std::string& out, Dialect dialect, const Cell& from, const Cell& to,
                   bool always) {
  switch (dialect) {
    case Dialect::pipe:
      if (always || from.foreground != to.foreground) appendPipe(out, to.foreground);
      if (from.background != to.background) {
        appendPipe(out, static_cast<uint8_t>(base::kPcColourCount + to.background));
      }
      return;
    case Dialect::ctrlA: {
      Cell was = from;
      if ((base::isBright(from.foreground) && !base::isBright(to.foreground)) ||
          (from.blink && !to.blink)) {
        appendCtrlA(out, 'N');
        was = Cell{};
      }
      if (base::isBright(to.foreground) && !base::isBright(was.foreground)) appendCtrlA(out, 'H');
      if (to.blink && !was.blink) appendCtrlA(out, 'I');
      if (always || (to.foreground & 7u) != (was.foreground & 7u)) {
        appendCtrlA(out, kColourLetters[base::ansiNumber(to.foreground & 7u)]);
      }
      if (to.background != was.background) {
        appendCtrlA(out, static_cast<char>('0' + base::ansiNumber(to.background)));
      }
      return;
    }
    case Dialect::pcboard:
      out += "@X";
      appendHexPair(out, to);
      return;
    case Dialect::wildcat:
      out += '@';
      appendHexPair(out, to);
      out += '@';
      return;
    case Dialect::ansi:
      return;
  }
}

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool isCapital(uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool isHexDigit(uint8_t c) { return isDigit(c) || (c >= 'A' && c <= 'F'); }

// Whether `character` followed by `next` could begin a code of the
// dialect, so that it must be kept apart from it.
bool beginsCode(Dialect dialect, uint8_t character, uint8_t next) {
  switch (dialect) {
    case Dialect::pipe:
      return character == '|' && (isDigit(next) || isCapital(next));
    case Dialect::pcboard:
      return character == '@' && isCapital(next);
    case Dialect::wildcat:
      return character == '@' && isHexDigit(next);
    case Dialect::ctrlA:
    case Dialect::ansi:
      return false;
  }
  return false;
}

// The form, with the colour in force written again after the character
// that ends at byte `breakAfter` of it (none: npos).
std::string written(const DisplayFile& file, Dialect dialect, std::size_t breakAfter) {
  const bool screen = dialect != Dialect::pipe;
  // A line of the screen dialects that fills the width ends without a line
  // end: the cursor has already wrapped.
  const auto wraps = [screen](const Line& line) {
    return screen && !line.empty() && line.size() % kScreenColumns == 0;
  };
  std::string out;
  Cell shown;  // the colours in force: every reader starts light grey on black
  for (std::size_t row = 0; row < file.lines.size(); ++row) {
    const Line& line = file.lines[row];
    // The character written after the line's last one, if any: the next
    // line's first, where no line end comes between.
    const Line* const next =
        row + 1 < file.lines.size() && wraps(line) ? &file.lines[row + 1] : nullptr;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const Cell wanted = carried(line[i], dialect);
      if (wanted != shown) {
        appendColours(out, dialect, shown, wanted, false);
        shown = wanted;
      }
      const uint8_t character = line[i].character;
      out += base::isControlByte(character) ? base::kShownForControl : static_cast<char>(character);
      const Cell* const after = i + 1 < line.size()                 ? &line[i + 1]
                                : next != nullptr && !next->empty() ? &next->front()
                                                                    : nullptr;
      if ((after != nullptr && beginsCode(dialect, character, after->character)) ||
          out.size() == breakAfter + 1) {
        appendColours(out, dialect, shown, shown, true);
      }
    }
    if (!wraps(line)) out += "\r\n";
  }
  return out;
}

}  // namespace

std::string boardForm(const DisplayFile& file, Dialect dialect) {
  std::string out = written(file, dialect, std::string::npos);
  // Text whose last 128 bytes begin with "SAUCE00" would be read back as a
  // record: a code after its "S" keeps it text. The last 128 bytes then
  // begin with the code's last byte, never an "S".
  if (findSauce(out)) out = written(file, dialect, out.size() - kSauceBytes);
  return out;
}

}  // namespace kstn::view
