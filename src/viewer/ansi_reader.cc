/*
 * Turns the bytes of an ANSI art file into coloured cells with a state machine that looks at one
 * byte at a time. startScreen must come first, as it sets up the screen and returns the text to
 * read; finishScreen makes the result from that same screen. Bytes of an escape sequence only move
 * the state until a final byte hands the collected numbers to execute, which moves the cursor,
 * erases or changes the SGR state. Bytes that belong to no sequence move the cursor or are drawn.
 * Drawing and erasing both take their colours from cellOf at that moment, so a later SGR never
 * recolours cells already written.
 */
#include "viewer/ansi_reader.h"

#include <algorithm>
#include <array>

#include "viewer/screen.h"

namespace kstn::view {

namespace {

constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kReturn = 0x0D;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kDelete = 0x7F;

constexpr std::size_t kMostParameters = 16;
constexpr uint32_t kLargestParameter = 65535;

enum class State : uint8_t {
  text,
  escape,              // after ESC
  escapeIntermediate,  // ESC and bytes 0x20-0x2F, waiting for the final byte
  csi,                 // ESC [ and its numbers so far
  csiIgnored,          // a sequence dropped whole once its final byte comes
  controlString,       // OSC, DCS, SOS, PM or APC: to BEL or ESC backslash
  // An ESC inside a control string: whether it ends the string depends on the next byte.
  controlStringEscape,
};

// The SGR state, in ANSI's colour numbers 0-7.
struct Attributes {
  // These defaults, light grey on black, are also what SGR 0, 39 and 49 go back to.
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool conceal = false;
};

// The screen with what ANSI adds to it: the SGR state and the saved
// position.
struct AnsiScreen : Screen {
  Attributes attributes;
  std::size_t savedRow = 0;
  uint16_t savedColumn = 0;
};

// The cell a character is drawn in, in the colours the attributes give.
Cell cellOf(const AnsiScreen& screen, uint8_t character) {
  const Attributes& attributes = screen.attributes;
  auto foreground = base::ansiNumber(attributes.foreground);
  auto background = base::ansiNumber(attributes.background);
  // The swap comes before bold so that brightness stays with whatever is drawn as the foreground:
  // with SGR 1 and 7 on the default colours, 7 on 0 becomes 0 on 7, then 8 on 7.
  if (attributes.reverse) std::swap(foreground, background);
  if (attributes.bold) foreground = static_cast<uint8_t>(foreground | 8);
  bool blink = attributes.blink;
  // With iCE colours the blink bit is spent on the background: SGR 5 and 42 give background 2 | 8
  // = 10 and a cell that does not blink.
  if (blink && screen.iceColours) {
    background = static_cast<uint8_t>(background | 8);
    blink = false;
  }
  // Last, so that the foreground matches the background after the swap and the iCE brightening;
  // the character itself stays in the cell.
  if (attributes.conceal) foreground = background;
  return Cell{character, foreground, static_cast<uint8_t>(background & 15u), blink};
}

// Erases columns `from` to `to` (inclusive) of `row` in the current colours.
void eraseInColour(AnsiScreen& screen, std::size_t row, std::size_t from, std::size_t to) {
  erase(screen, row, from, to, cellOf(screen, ' '));
}

void eraseInLine(AnsiScreen& screen, uint32_t mode) {
  const std::size_t last = screen.file.columns - std::size_t{1};
  switch (mode) {
    case 0:
      eraseInColour(screen, screen.row, screen.column, last);
      return;
    case 1:
      eraseInColour(screen, screen.row, 0, screen.column);
      return;
    case 2:
      eraseInColour(screen, screen.row, 0, last);
      return;
  }
}

// Modes 0 and 1 visit only rows already held, apart from the cursor's own, so a cursor moved far
// down does not make them run through thousands of missing rows. An unlisted mode erases nothing.
void eraseInDisplay(AnsiScreen& screen, uint32_t mode) {
  const std::size_t last = screen.file.columns - std::size_t{1};
  switch (mode) {
    case 0:
      eraseInColour(screen, screen.row, screen.column, last);
      for (std::size_t row = screen.row + 1; row < screen.file.lines.size(); ++row) {
        eraseInColour(screen, row, 0, last);
      }
      return;
    case 1:
      for (std::size_t row = 0; row < std::min(screen.row, screen.file.lines.size()); ++row) {
        eraseInColour(screen, row, 0, last);
      }
      eraseInColour(screen, screen.row, 0, screen.column);
      return;
    case 2:
      clearScreen(screen, cellOf(screen, ' '));
      return;
  }
}

// Numbers apply from left to right, so order matters: "1;0;31" ends red and not bold, because the
// 0 clears the 1 before it.
void selectGraphicRendition(AnsiScreen& screen, const uint32_t* numbers, std::size_t count) {
  Attributes& attributes = screen.attributes;
  // ESC[m is ESC[0m.
  for (std::size_t i = 0; i < std::max<std::size_t>(count, 1); ++i) {
    const uint32_t number = count == 0 ? 0 : numbers[i];
    if (number >= 30 && number <= 37) {
      attributes.foreground = static_cast<uint8_t>(number - 30);
    } else if (number >= 40 && number <= 47) {
      attributes.background = static_cast<uint8_t>(number - 40);
    }
    switch (number) {
      case 0:
        attributes = Attributes{};
        break;
      case 1:
        attributes.bold = true;
        break;
      case 5:
        attributes.blink = true;
        break;
      case 7:
        attributes.reverse = true;
        break;
      case 8:
        attributes.conceal = true;
        break;
      case 22:
        attributes.bold = false;
        break;
      case 25:
        attributes.blink = false;
        break;
      case 27:
        attributes.reverse = false;
        break;
      case 28:
        attributes.conceal = false;
        break;
      case 39:
        attributes.foreground = Attributes{}.foreground;
        break;
      case 49:
        attributes.background = Attributes{}.background;
        break;
    }
  }
}

// A move by `count` (0 counts as 1) from `at`, stopping at 0 and at `last`.
std::size_t movedBy(std::size_t at, uint32_t count, bool down, std::size_t last) {
  const std::size_t by = count == 0 ? 1 : count;
  // The comparison comes before the subtraction because the type is unsigned: 5 up from row 3
  // gives 0 instead of wrapping to a huge row.
  if (!down) return at > by ? at - by : 0;
  return std::min(at + by, last);
}

// Missing numbers arrive as 0, which each command reads in its own way: a move takes it as 1, a
// position as the first row or column, an erase as mode 0. A final byte without a case does
// nothing.
void execute(AnsiScreen& screen, uint8_t final, const uint32_t* numbers, std::size_t count) {
  const uint32_t first = count > 0 ? numbers[0] : 0;
  const uint32_t second = count > 1 ? numbers[1] : 0;
  const std::size_t lastColumn = screen.file.columns - std::size_t{1};
  switch (final) {
    case 'm':
      selectGraphicRendition(screen, numbers, count);
      return;
    case 'A':
      screen.row = movedBy(screen.row, first, false, kMostLines);
      return;
    case 'B':
      screen.row = movedBy(screen.row, first, true, kMostLines);
      return;
    case 'C':
      screen.column = static_cast<uint16_t>(movedBy(screen.column, first, true, lastColumn));
      return;
    case 'D':
      screen.column = static_cast<uint16_t>(movedBy(screen.column, first, false, lastColumn));
      return;
    case 'H':
    case 'f':
      // Positions count from 1 and the screen from 0, so "3;5" becomes row 2, column 4. Zero is
      // tested first, since subtracting 1 from it would wrap.
      screen.row = first == 0 ? 0 : std::min<std::size_t>(first - 1, kMostLines);
      screen.column =
          static_cast<uint16_t>(second == 0 ? 0 : std::min<std::size_t>(second - 1, lastColumn));
      return;
    case 'J':
      eraseInDisplay(screen, first);
      return;
    case 'K':
      eraseInLine(screen, first);
      return;
    case 's':
      screen.savedRow = screen.row;
      screen.savedColumn = screen.column;
      return;
    case 'u':
      // Without an earlier save this goes to the top left, the initial saved position. Colours are
      // not part of what is saved.
      screen.row = screen.savedRow;
      screen.column = screen.savedColumn;
      return;
  }
}

bool isFinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isIntermediateByte(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }

}  // namespace

ReadResult readAnsiFile(std::string_view bytes) {
  AnsiScreen screen;
  const std::string_view text = startScreen(screen, bytes);

  State state = State::text;
  std::array<uint32_t, kMostParameters> numbers{};
  std::size_t count = 0;  // numbers begun, at most kMostParameters
  // In the switch on the state, `continue` means the byte is used up and `break` passes it on to
  // be read as text below.
  for (std::size_t at = 0; at < text.size() && !screen.error.failed(); ++at) {
    const auto byte = static_cast<uint8_t>(text[at]);
    switch (state) {
      case State::text:
        break;
      case State::escape:
        if (byte == '[') {
          state = State::csi;
          // Clearing keeps numbers of the previous sequence from showing through where this one
          // leaves a gap.
          numbers.fill(0);
          count = 0;
        } else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_') {
          state = State::controlString;
        } else if (isIntermediateByte(byte)) {
          state = State::escapeIntermediate;
        } else if (byte >= 0x30 && byte <= 0x7E) {
          state = State::text;
        } else if (byte != kEscape) {
          state = State::text;
          break;  // not a sequence: the byte is read as text
        }
        continue;
      case State::escapeIntermediate:
        if (isIntermediateByte(byte)) continue;
        state = State::text;
        if (byte >= 0x30 && byte <= 0x7E) continue;
        break;
      case State::csi:
        if (byte >= '0' && byte <= '9') {
          if (count == 0) count = 1;
          if (count <= kMostParameters) {
            uint32_t& number = numbers[count - 1];
            // Capping at every digit keeps the sum in 32 bits: the most it can reach is 65535 * 10
            // + 9 = 655359.
            number = std::min(number * 10 + (byte - '0'), kLargestParameter);
          }
          continue;
        }
        if (byte == ';') {
          // "ESC[;5H" is row 0 (missing), column 5: a ';' first begins two.
          if (count == 0) count = 1;
          // The count may go one past the array, to 17; there it stays, and the digits that follow
          // are dropped instead of being added to the sixteenth number. The call to execute cuts
          // it back to 16.
          if (count <= kMostParameters) ++count;
          continue;
        }
        if (isFinalByte(byte)) {
          state = State::text;
          execute(screen, byte, numbers.data(), std::min(count, kMostParameters));
          continue;
        }
        if (byte >= 0x20 && byte <= 0x3F) {
          // The rest must still be swallowed: in ESC "[?25h" the '?' leads here, "25" is skipped
          // and 'h' ends it, with nothing drawn or executed.
          state = State::csiIgnored;  // a private marker, ':' or an intermediate
          continue;
        }
        // The unfinished sequence is not executed, but the byte that cut it off still counts: an
        // ESC here begins a new sequence.
        state = State::text;  // a control byte or a character cuts the sequence off
        break;
      case State::csiIgnored:
        if (byte >= 0x20 && byte <= 0x3F) continue;
        state = State::text;
        if (isFinalByte(byte)) continue;
        break;
      case State::controlString:
        if (byte == kBell) state = State::text;
        if (byte == kEscape) state = State::controlStringEscape;
        continue;
      case State::controlStringEscape:
        // A second ESC keeps waiting, so ESC ESC "\" also ends the string.
        state = byte == '\\' ? State::text : byte == kEscape ? state : State::controlString;
        continue;
    }
    // The byte as text.
    switch (byte) {
      case kEscape:
        state = State::escape;
        continue;
      case kReturn:
        carriageReturn(screen);
        continue;
      case kLineFeed:
        lineFeed(screen);
        continue;
      case kBackspace:
        backspace(screen);
        continue;
      case kTab:
        tab(screen);
        continue;
    }
    if (byte < 0x20 || byte == kDelete) continue;
    put(screen, cellOf(screen, byte));
  }
  // Reached at the end of the text and also when the screen has failed, which stops the loop
  // early.
  return finishScreen(screen);
}

}  // namespace kstn::view
