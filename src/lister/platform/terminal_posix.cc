// POSIX implementation of the operator's screen: ANSI SGR colours on the
// controlling terminal.
#include <fcntl.h>
#include <unistd.h>

#include "base/colour_environment.h"
#include "base/pc_colours.h"
#include "lister/platform/terminal.h"

namespace kstn::platform {

void Terminal::open() {
  tried_ = true;
  colourless_ = base::environmentRefusesColour();
  // O_NOCTTY: a run without a controlling terminal must not acquire one.
  handle_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

void Terminal::show(uint8_t foreground) { write(sgrForColour(foreground)); }

}  // namespace kstn::platform
