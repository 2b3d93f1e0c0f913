// POSIX implementation of the operator's screen: ANSI SGR colours on the
// controlling terminal.
#include <fcntl.h>
#include <unistd.h>

#include "base/colour_environment.h"
#include "base/pc_colours.h"
#include "platform/terminal.h"

namespace kstn::platform {

void Terminal::open() {
  tried_ = true;
  colourless_ = base::environmentRefusesColour();
  // O_NOCTTY: a run without a controlling terminal must not acquire one.
  handle_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

void Terminal::setColour(uint8_t colour) {
  if (!tried_) open();
  if (colourless_) return;
  const uint8_t foreground = colour & 0x0F;
  constexpr uint8_t kDefault = base::number(base::kDefaultForeground);
  if (foreground == kDefault && !coloured_) return;  // already the default
  write(sgrForColour(foreground));
  coloured_ = foreground != kDefault;
}

}  // namespace kstn::platform
