// Which bytes act on a terminal or a viewer instead of showing: the one rule
// for every text that reaches a screen, a display file or a message line,
// and the one way a message shows a name or an argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kstn::base {

// The C0 controls 0x00-0x1F (ESC, BEL, a lone CR or LF, backspace, Ctrl-Z,
// ...) and DEL, 0x7F.
inline constexpr bool isControlByte(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// The C1 controls, U+0080 to U+009F: a terminal that reads UTF-8 acts on
// them (U+009B is a CSI, as ESC [ is).
inline constexpr bool isC1Control(char32_t character) {
  return character >= 0x80 && character <= 0x9F;
}

// A character that acts instead of showing: C0, DEL or C1.
inline constexpr bool isControlCharacter(char32_t character) {
  return character < 0x80 ? isControlByte(static_cast<uint8_t>(character)) : isC1Control(character);
}

// What is shown in place of a control byte.
inline constexpr char kShownForControl = '?';

// The length of the control that starts `text` at `at`, read as UTF-8: 1
// for a C0 control or DEL, 2 for a C1 control (0xC2 0x80 to 0xC2 0x9F),
// else 0.
inline constexpr std::size_t controlLengthAt(std::string_view text, std::size_t at) {
  const auto byte = static_cast<uint8_t>(text[at]);
  if (isControlByte(byte)) return 1;
  if (byte == 0xC2 && at + 1 < text.size() && isC1Control(static_cast<uint8_t>(text[at + 1]))) {
    return 2;
  }
  return 0;
}

// Hands `text` to `put` in pieces, every control in it (controlLengthAt)
// shown as kShownForControl: the one way a message shows a file name, an
// argument or a command, which may hold ESC or BEL, so that no message can
// retitle the window or move the cursor. Piece by piece, so that a message
// can be written while memory has run out. "a\x1b]0;x\x07" gives "a?]0;x?".
template <typename Put>
void putShown(std::string_view text, const Put& put) {
  while (!text.empty()) {
    std::size_t shown = 0;
    std::size_t control = 0;
    for (; shown < text.size(); ++shown) {
      control = controlLengthAt(text, shown);
      if (control != 0) break;
    }
    put(text.substr(0, shown));
    if (control == 0) return;
    put(std::string_view(&kShownForControl, 1));
    text.remove_prefix(shown + control);
  }
}

// The same, as one string.
inline std::string shownText(std::string_view text) {
  std::string shown;
  putShown(text, [&shown](std::string_view piece) { shown += piece; });
  return shown;
}

}  // namespace kstn::base
