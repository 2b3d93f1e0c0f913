// Win32 implementation of the operator's screen: the process's console,
// coloured by SGR sequences where the console takes them (virtual terminal
// processing, Windows 10 and later) and by its own text attributes
// elsewhere. The PC colour numbers are the console's attribute numbers.
#include "platform/windows_preamble.h"

#include "base/colour_environment.h"
#include "base/pc_colours.h"
#include "lister/platform/terminal.h"

namespace kstn::platform {

namespace {

// What was found on opening the console. One screen per process, so this
// lives here rather than in the shared class.
struct Console {
  DWORD originalMode = 0;
  WORD originalAttributes = 7;
  bool sequences = false;  // the console takes SGR sequences
  bool modeChanged = false;
  bool sequencesRefused = false;  // asked for once, and refused
};

Console console;

HANDLE screen(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

void Terminal::open() {
  tried_ = true;
  // The console itself, whatever standard output is; a process without a
  // console (a service, a scheduled task without a window) has none to open.
  const HANDLE handle =
      ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (!::GetConsoleMode(handle, &mode)) {
    ::CloseHandle(handle);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  console.originalMode = mode;
  CONSOLE_SCREEN_BUFFER_INFO information{};
  if (::GetConsoleScreenBufferInfo(handle, &information)) {
    console.originalAttributes = information.wAttributes;
  }
  colourless_ = base::environmentRefusesColour();
  console.sequences = (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void Terminal::show(uint8_t foreground) {
  constexpr uint8_t kDefault = base::number(base::kDefaultForeground);
  const HANDLE handle = screen(handle_);
  if (foreground != kDefault && !console.sequences && !console.sequencesRefused) {
    // An older console refuses, and is coloured by its attributes instead.
    console.modeChanged = ::SetConsoleMode(handle, console.originalMode | ENABLE_PROCESSED_OUTPUT |
                                                       ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    console.sequences = console.modeChanged;
    console.sequencesRefused = !console.modeChanged;
  }
  if (console.sequences) {
    write(sgrForColour(foreground));
  } else {
    // The console's own background stays, as with the SGR sequences.
    const WORD attributes =
        foreground == kDefault
            ? console.originalAttributes
            : static_cast<WORD>((console.originalAttributes & 0xF0) | foreground);
    ::SetConsoleTextAttribute(handle, attributes);
  }
  if (foreground == kDefault && console.modeChanged) {
    // Back to the default: the console is left in the mode it was found in.
    ::SetConsoleMode(handle, console.originalMode);
    console.modeChanged = false;
    console.sequences = (console.originalMode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  }
}

}  // namespace kstn::platform
