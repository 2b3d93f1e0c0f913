// The operator's screen as both platforms have it: the one instance, its
// writes, and the SGR colour sequences of every platform whose screen takes
// them (POSIX terminals, Windows consoles with virtual terminal
// processing). Opening the screen and setting a colour are each
// platform's own (terminal_posix.cc, terminal_win32.cc).
#include <array>
#include <charconv>

#include "base/pc_colours.h"
#include "lister/platform/terminal.h"
#include "platform/file_system_core.h"

namespace kstn::platform {

namespace {

// "ESC [ 3n m" for the colours 0-7 and "ESC [ 9n m" for their bright forms
// (base::sgrForeground), n the ANSI number; the default colour is the reset
// "ESC [ 0 m" instead.
struct Sgr {
  std::array<char, 5> bytes{};
  std::size_t length = 0;
};

std::array<Sgr, base::kPcColourCount> makeSgrTable() {
  std::array<Sgr, base::kPcColourCount> table{};
  for (uint8_t colour = 0; colour < base::kPcColourCount; ++colour) {
    Sgr& sgr = table[colour];
    if (colour == base::number(base::kDefaultForeground)) {
      sgr.bytes = {'\x1b', '[', '0', 'm'};
      sgr.length = 4;
      continue;
    }
    sgr.bytes = {'\x1b', '['};
    char* const end = std::to_chars(sgr.bytes.data() + 2, sgr.bytes.data() + sgr.bytes.size(),
                                    base::sgrForeground(colour))
                          .ptr;
    *end = 'm';
    sgr.length = static_cast<std::size_t>(end + 1 - sgr.bytes.data());
  }
  return table;
}

const std::array<Sgr, base::kPcColourCount> kSgr = makeSgrTable();

}  // namespace

Terminal& Terminal::instance() {
  static Terminal terminal;
  return terminal;
}

void Terminal::write(std::string_view bytes) {
  if (!tried_) open();
  if (handle_ == -1) return;
  (void)writeAll(FileAccess::borrow(handle_), bytes);  // the screen cannot fail the run
}

// The default colour is the screen's own: it is sent only to leave a
// colour, so that a run that never colours sends nothing at all.
void Terminal::setColour(uint8_t colour) {
  if (!tried_) open();
  if (handle_ == -1 || colourless_) return;
  const uint8_t foreground = colour & 0x0F;
  constexpr uint8_t kDefault = base::number(base::kDefaultForeground);
  if (foreground == kDefault && !coloured_) return;  // already the default
  show(foreground);
  coloured_ = foreground != kDefault;
}

#ifdef KSTN_TEST_HOOKS
void Terminal::turnOff() {
  tried_ = true;
  handle_ = -1;
}
#endif

std::string_view sgrForColour(uint8_t colour) {
  const Sgr& sgr = kSgr[colour & 0x0Fu];
  return {sgr.bytes.data(), sgr.length};
}

}  // namespace kstn::platform
