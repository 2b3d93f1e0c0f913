#include "viewer/board_readers.h"

#include "viewer/screen.h"

namespace kstn::view {

namespace {

constexpr char kCtrlA = '\x01';
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kReturn = 0x0D;
constexpr uint8_t kDelete = 0x7F;

// The most characters between the "@" of a PCBoard word and its end.
constexpr std::size_t kLongestWord = 31;

// The value of a capital hexadecimal digit, else none (16).
uint8_t hexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return 16;
}

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }

// What every reader here does with a byte of the text that is no code:
// the moves of the screen, control bytes dropped, a character written.
void plainByte(Screen& screen, uint8_t byte, const Cell& pen) {
  switch (byte) {
    case kReturn:
      carriageReturn(screen);
      return;
    case kLineFeed:
      lineFeed(screen);
      return;
    case kBackspace:
      backspace(screen);
      return;
    case kTab:
      tab(screen);
      return;
  }
  if (byte < 0x20 || byte == kDelete) return;
  Cell cell = pen;
  cell.character = byte;
  put(screen, cell);
}

// Synchronet's colour state; the foreground and background as PC colours
// 0-7.
struct CtrlAPen {
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool high = false;
  bool blink = false;
};

Cell cellOf(const Screen& screen, const CtrlAPen& pen) {
  Cell cell;
  cell.foreground = static_cast<uint8_t>(pen.foreground | (pen.high ? 8 : 0));
  uint8_t background = pen.background;
  bool blink = pen.blink;
  if (blink && screen.iceColours) {
    background = static_cast<uint8_t>(background | 8);
    blink = false;
  }
  cell.background = static_cast<uint8_t>(background & 15u);
  cell.blink = blink;
  return cell;
}

char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The ANSI order of Synchronet's colour letters: K R G Y B M C W.
constexpr std::string_view kColourLetters = "KRGYBMCW";

// What Ctrl-A and `code` do; false when the text ends there (Z).
bool ctrlACode(Screen& screen, CtrlAPen& pen, char code) {
  const auto byte = static_cast<uint8_t>(code);
  if (byte > 127) {
    moveRight(screen, byte - 127u);
    return true;
  }
  const char letter = upperCase(code);
  if (const std::size_t colour = kColourLetters.find(letter); colour != std::string_view::npos) {
    pen.foreground = base::ansiNumber(static_cast<uint8_t>(colour));
    return true;
  }
  if (letter >= '0' && letter <= '7') {
    pen.background = base::ansiNumber(static_cast<uint8_t>(letter - '0'));
    return true;
  }
  const std::size_t last = screen.file.columns - std::size_t{1};
  switch (letter) {
    case 'H':
      pen.high = true;
      break;
    case 'I':
      pen.blink = true;
      break;
    case 'N':
    case '-':
    case '_':
      pen = CtrlAPen{};
      break;
    case 'L':
      clearScreen(screen, cellOf(screen, pen));
      break;
    case '>':
      erase(screen, screen.row, screen.column, last, cellOf(screen, pen));
      break;
    case '<':
      backspace(screen);
      break;
    case '[':
      carriageReturn(screen);
      break;
    case ']':
      lineFeed(screen);
      break;
    case 'A': {
      Cell cell = cellOf(screen, pen);
      cell.character = static_cast<uint8_t>(kCtrlA);
      put(screen, cell);
      break;
    }
    case 'Z':
      return false;
  }
  return true;
}

// A PCBoard word at `at` ("@" ... "@"): its length, else 0.
std::size_t pcboardWord(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || !isCapital(text[at + 1])) return 0;
  for (std::size_t end = at + 2; end < text.size() && end <= at + kLongestWord; ++end) {
    const char c = text[end];
    if (c == '@') return end - at + 1;
    if (!isCapital(c) && !(c >= '0' && c <= '9') && c != ':') return 0;
  }
  return 0;
}

// Background and foreground from two hexadecimal digits at `at`: a cell
// in those colours, else none.
bool hexColours(std::string_view text, std::size_t at, Cell& pen) {
  if (at + 1 >= text.size()) return false;
  const uint8_t background = hexValue(text[at]);
  const uint8_t foreground = hexValue(text[at + 1]);
  if (background > 15 || foreground > 15) return false;
  pen = Cell{' ', foreground, static_cast<uint8_t>(background & 15u), false};
  return true;
}

}  // namespace

ReadResult readCtrlAFile(std::string_view bytes) {
  Screen screen;
  const std::string_view text = startScreen(screen, bytes);
  CtrlAPen pen;
  for (std::size_t at = 0; at < text.size() && !screen.error.failed(); ++at) {
    const char byte = text[at];
    if (byte != kCtrlA) {
      plainByte(screen, static_cast<uint8_t>(byte), cellOf(screen, pen));
      continue;
    }
    if (++at == text.size()) break;
    if (text[at] == '"') {
      // The name of a file to include, to the end of its line.
      while (at + 1 < text.size() && text[at + 1] != '\r' && text[at + 1] != '\n') ++at;
      continue;
    }
    if (!ctrlACode(screen, pen, text[at])) break;
  }
  return finishScreen(screen);
}

ReadResult readPcboardFile(std::string_view bytes) {
  Screen screen;
  const std::string_view text = startScreen(screen, bytes);
  Cell pen;
  for (std::size_t at = 0; at < text.size() && !screen.error.failed(); ++at) {
    if (text[at] == '@') {
      if (at + 1 < text.size() && text[at + 1] == 'X' && hexColours(text, at + 2, pen)) {
        at += 3;
        continue;
      }
      if (const std::size_t word = pcboardWord(text, at); word > 0) {
        if (text.substr(at, word) == "@CLS@") clearScreen(screen, Cell{});
        at += word - 1;
        continue;
      }
    }
    plainByte(screen, static_cast<uint8_t>(text[at]), pen);
  }
  return finishScreen(screen);
}

ReadResult readWildcatFile(std::string_view bytes) {
  Screen screen;
  const std::string_view text = startScreen(screen, bytes);
  Cell pen;
  for (std::size_t at = 0; at < text.size() && !screen.error.failed(); ++at) {
    if (text[at] == '@' && at + 3 < text.size() && text[at + 3] == '@' &&
        hexColours(text, at + 1, pen)) {
      at += 3;
      continue;
    }
    plainByte(screen, static_cast<uint8_t>(text[at]), pen);
  }
  return finishScreen(screen);
}

bool beginsWithCtrlA(std::string_view bytes) {
  constexpr std::string_view kColourCodes = "KRGYBMCW01234567HIN-_L";
  return bytes.size() >= 2 && bytes[0] == kCtrlA &&
         kColourCodes.find(upperCase(bytes[1])) != std::string_view::npos;
}

bool beginsWithPcboardColour(std::string_view bytes) {
  Cell pen;
  return bytes.starts_with("@X") && hexColours(bytes, 2, pen);
}

bool beginsWithWildcatColour(std::string_view bytes) {
  Cell pen;
  return bytes.size() >= 4 && bytes[0] == '@' && bytes[3] == '@' && hexColours(bytes, 1, pen);
}

}  // namespace kstn::view
