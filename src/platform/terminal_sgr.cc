// The SGR colour sequences, shared by every platform whose screen takes
// them: POSIX terminals, and Windows consoles with virtual terminal
// processing.
#include <array>

#include "platform/terminal.h"

namespace kstn::platform {

std::string_view sgrForColour(uint8_t colour) {
  static constexpr std::array<std::string_view, 16> kSgr = {
      "\x1b[30m", "\x1b[34m", "\x1b[32m", "\x1b[36m",  // black blue green cyan
      "\x1b[31m", "\x1b[35m", "\x1b[33m", "\x1b[0m",   // red magenta brown grey
      "\x1b[90m", "\x1b[94m", "\x1b[92m", "\x1b[96m",  // the light ones
      "\x1b[91m", "\x1b[95m", "\x1b[93m", "\x1b[97m",
  };
  return kSgr[colour & 0x0F];
}

}  // namespace kstn::platform
