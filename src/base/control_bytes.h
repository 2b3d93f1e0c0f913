// Which bytes act on a terminal or a viewer instead of showing: the one rule
// for every text that reaches a screen, a display file or a message line.
#pragma once

#include <cstdint>

namespace kstn::base {

// The C0 controls 0x00-0x1F (ESC, BEL, a lone CR or LF, backspace, Ctrl-Z,
// ...) and DEL, 0x7F.
inline constexpr bool isControlByte(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// What is shown in place of a control byte.
inline constexpr char kShownForControl = '?';

}  // namespace kstn::base
