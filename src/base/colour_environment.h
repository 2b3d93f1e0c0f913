// The environment's say on colour and on the terminal, the same for the
// lister's summary and kstnview's terminal form and pager: a sysop who turns
// colour off does it once for both programs.
#pragma once

namespace kstn::base {

// True when `term` (TERM) is exactly "dumb": a terminal that shows no
// colours and cannot run a full-screen program such as a pager. A null
// pointer (TERM not set), "" and "Dumb" give false.
bool isDumbTerminal(const char* term);

// True when `noColour` (NO_COLOR) is set to anything but the empty text
// (no-color.org), or `term` is a dumb terminal (isDumbTerminal). A null
// pointer is a variable that is not set. ("0", nullptr) and (nullptr,
// "dumb") give true; ("", "xterm"), (nullptr, nullptr) and (nullptr,
// "Dumb") give false.
bool colourRefused(const char* noColour, const char* term);

// colourRefused for this process's own NO_COLOR and TERM.
bool environmentRefusesColour();

}  // namespace kstn::base
