// POSIX implementation of the operator's screen: ANSI SGR colours on the
// controlling terminal.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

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

Terminal& Terminal::instance() {
  static Terminal terminal;
  return terminal;
}

namespace {

// The user's wish for no colours (no-color.org), or a terminal that cannot
// show them.
bool colourlessTerminal() {
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour != nullptr && noColour[0] != '\0') return true;
  const char* term = std::getenv("TERM");
  return term != nullptr && std::string_view(term) == "dumb";
}

}  // namespace

void Terminal::open() {
  tried_ = true;
  colourless_ = colourlessTerminal();
  // O_NOCTTY: a run without a controlling terminal must not acquire one.
  fd_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

void Terminal::setColour(uint8_t colour) {
  if (!tried_) open();
  if (colourless_) return;
  const uint8_t foreground = colour & 0x0F;
  if (foreground == kDefaultColour && !coloured_) return;  // already the default
  write(sgrForColour(foreground));
  coloured_ = foreground != kDefaultColour;
}

void Terminal::write(std::string_view bytes) {
  if (!tried_) open();
  if (fd_ < 0) return;
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // the screen cannot fail the run
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace kstn::platform
