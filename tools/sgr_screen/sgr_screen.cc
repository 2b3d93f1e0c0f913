/*
 * Turns the bytes of the ANSI and terminal forms back into rows of coloured cells, so that tests
 * can compare what a screen would show. Both readers walk the bytes with one position: an ESC goes
 * to a shared SGR parser, which changes the colour state and moves the position on, and a
 * character is stored with the colours then in force. That state lasts across line ends until it
 * is reset. At the first thing a form should not contain, a reader sets the screen's error and
 * returns the lines finished so far, so callers must look at the error first.
 */
#include "sgr_screen/sgr_screen.h"

#include <array>
#include <cstdio>

namespace kstn::test {

namespace {

// ANSI colour number to PC colour number (blue and red swap places).
constexpr std::array<uint8_t, 8> kPcOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The initial values, light grey on black, are also what parameter 0 restores. Brightness is kept
// apart from the colours so that a later 30 to 37 or 40 to 47 does not clear it.
struct SgrState {
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool bold = false;
  bool blink = false;     // the ANSI form's SGR 5: a bright background
  bool blinking = false;  // the terminal form's: a blinking cell
};

// The buffer is large enough: 9 characters of text, at most 20 digits for a 64-bit offset and the
// closing NUL make 30.
std::string where(std::size_t at, std::string_view what) {
  char text[32];
  std::snprintf(text, sizeof text, " at byte %zu", at);
  return std::string(what) + text;
}

// Reads "ESC [ params m" at `at`; returns false (with an error) for anything
// else. `terminal` chooses the terminal form's numbers.
bool readSgr(std::string_view bytes, std::size_t& at, SgrState& state, bool terminal,
             std::string& error) {
  if (at + 1 >= bytes.size() || bytes[at + 1] != '[') {
    error = where(at, "ESC not followed by [");
    return false;
  }
  std::size_t end = at + 2;
  std::vector<unsigned> parameters;
  unsigned value = 0;
  bool digits = false;
  for (;; ++end) {
    if (end >= bytes.size()) {
      error = where(at, "unfinished escape sequence");
      return false;
    }
    const char c = bytes[end];
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<unsigned>(c - '0');
      digits = true;
    } else if (c == ';' || c == 'm') {
      // A parameter without digits counts as 0, so "ESC[m" is a reset and "ESC[;5m" is a reset
      // followed by 5.
      parameters.push_back(digits ? value : 0);
      value = 0;
      digits = false;
      if (c == 'm') break;
    } else {
      error = where(at, "escape sequence other than SGR");
      return false;
    }
  }
  // Applied from left to right, so a reset must come first. In the terminal form "0;93;40" resets,
  // then gives kPcOfAnsi[3] + 8 = 14 as foreground and 0 as background.
  for (const unsigned p : parameters) {
    if (p == 0) {
      state = SgrState{};
    } else if (!terminal && p == 1) {
      state.bold = true;
    } else if (p == 5) {
      // The ANSI form's bright background; the terminal form's blinking cell.
      (terminal ? state.blinking : state.blink) = true;
    } else if (p >= 30 && p <= 37) {
      state.foreground = kPcOfAnsi[p - 30];
    } else if (p >= 40 && p <= 47) {
      state.background = kPcOfAnsi[p - 40];
    } else if (terminal && p >= 90 && p <= 97) {
      state.foreground = static_cast<uint8_t>(kPcOfAnsi[p - 90] + 8);
    } else if (terminal && p >= 100 && p <= 107) {
      state.background = static_cast<uint8_t>(kPcOfAnsi[p - 100] + 8);
    } else {
      error = where(at, "unexpected SGR parameter " + std::to_string(p));
      return false;
    }
  }
  // The position moves past the "m" only on success; on an error it still points at the ESC.
  at = end + 1;
  return true;
}

// Bold over foreground 6 gives 6 | 8 = 14. The terminal form's bright colours already include the
// 8, and its reading never sets bold or blink.
ScreenCell cellOf(char32_t character, const SgrState& state) {
  return ScreenCell{character, static_cast<uint8_t>(state.foreground | (state.bold ? 8 : 0)),
                    static_cast<uint8_t>(state.background | (state.blink ? 8 : 0)), state.blinking};
}

}  // namespace

Screen readAnsiScreen(std::string_view bytes, std::size_t columns) {
  Screen screen;
  SgrState state;
  ScreenLine line;
  bool pending = false;  // a line has begun (something since the last line end)
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    // 0x1A ends the text, so a record after it is not read as characters.
    if (byte == 0x1A) break;
    if (byte == 0x1B) {
      if (!readSgr(bytes, at, state, false, screen.error)) return screen;
      continue;
    }
    // Only CR and LF together end a line; either one alone falls through to the control byte
    // error.
    if (byte == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      screen.lines.push_back(line);
      line.clear();
      pending = false;
      at += 2;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      screen.error = where(at, "control byte " + std::to_string(byte));
      return screen;
    }
    line.push_back(cellOf(byte, state));
    pending = true;
    // A CR LF straight after a full row therefore adds an empty row, which is how a line end too
    // many after exactly 80 characters shows up.
    if (line.size() == columns) {
      // The cursor wraps by itself after the last column.
      screen.lines.push_back(line);
      line.clear();
      pending = false;
    }
    ++at;
  }
  // A last row without a line end still counts, but nothing is added after a CR LF or a full row.
  if (pending) screen.lines.push_back(line);
  return screen;
}

Screen readTerminalScreen(std::string_view bytes) {
  Screen screen;
  SgrState state;
  ScreenLine line;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    if (byte == 0x1B) {
      if (!readSgr(bytes, at, state, true, screen.error)) return screen;
      continue;
    }
    if (byte == '\n') {
      screen.lines.push_back(line);
      line.clear();
      ++at;
      continue;
    }
    // The lead byte gives the length; 0 marks a continuation byte or a value from 0xF8 up, neither
    // of which can start a character.
    std::size_t length = byte < 0x80             ? 1
                         : (byte & 0xE0) == 0xC0 ? 2
                         : (byte & 0xF0) == 0xE0 ? 3
                         : (byte & 0xF8) == 0xF0 ? 4
                                                 : 0;
    if (length == 0 || at + length > bytes.size()) {
      screen.error = where(at, "malformed UTF-8");
      return screen;
    }
    // The mask keeps the lead byte's payload bits. For E2 95 90 it is 0x7F >> 3 = 0x0F, leaving 2,
    // and two steps of six bits then give U+2550.
    char32_t value = length == 1 ? byte : static_cast<char32_t>(byte & (0x7F >> length));
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<uint8_t>(bytes[at + i]);
      if ((next & 0xC0) != 0x80) {
        screen.error = where(at, "malformed UTF-8");
        return screen;
      }
      value = (value << 6) | (next & 0x3Fu);
    }
    // Refuses C0, DEL and C1 characters, a CR among them. LF was dealt with above.
    if (value < 0x20 || (value >= 0x7F && value < 0xA0)) {
      screen.error = where(at, "control character " + std::to_string(value));
      return screen;
    }
    line.push_back(cellOf(value, state));
    at += length;
  }
  // Each line of this form must end in LF; text left over is an error and is not added as a line.
  if (!line.empty()) screen.error = "the last line has no LF";
  return screen;
}

}  // namespace kstn::test
