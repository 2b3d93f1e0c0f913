// The operator's screen: the process's controlling terminal (on Windows its
// console), shown in the 16 PC text colours. Console text never passes
// through standard output, so a redirected run still shows its summary and
// its output files stay clean.
#pragma once

#include <cstdint>
#include <string_view>

namespace kstn::platform {

// Opened on first use. Without a controlling terminal or console (cron, a
// scheduled task, CI) everything written is dropped silently. With NO_COLOR
// set to anything but the empty text, or with TERM=dumb, the text is shown
// without any colour; an unset TERM changes nothing (the rule of
// base::environmentRefusesColour). Of the lister, only the screen looks at
// these variables.
class Terminal {
 public:
  static Terminal& instance();

  // Shows the following text in PC colour `colour` (foreground in bits 0-3).
  // Light grey (base::kDefaultForeground) is the terminal's own default: setting it resets
  // the terminal's attributes so the shell is left as it was. Does nothing
  // on a terminal without colours (see above).
  void setColour(uint8_t colour);

  // Writes bytes unchanged at the cursor.
  void write(std::string_view bytes);

  // True once any colour other than the default has been sent.
  bool coloured() const { return coloured_; }

#ifdef KSTN_TEST_HOOKS
  // For the tests that run the lister's parts in-process: nothing more is
  // shown, as without a terminal. Only in the tests' build (KSTN_TEST_HOOKS).
  void turnOff();
#endif

 private:
  Terminal() = default;
  // The platform's own: opening the screen (setting colourless_ when the
  // environment refuses colour), and showing a colour change on it.
  void open();
  void show(uint8_t foreground);

  // The platform's descriptor or handle of the screen, opaque here; -1: none.
  std::intptr_t handle_ = -1;
  bool tried_ = false;
  bool colourless_ = false;
  bool coloured_ = false;
};

// The SGR sequence for PC colour `colour`: PC numbers blue 1 and red 4 the
// other way round from ANSI, so the low three bits are mapped; 0-7 become
// SGR 30-37, 8-15 SGR 90-97, and 7 the reset SGR 0.
std::string_view sgrForColour(uint8_t colour);

}  // namespace kstn::platform
