/*
 * Passes colours and text to the one Terminal instance; each write first stops the run if a Ctrl-C
 * has been requested.
 */
#include "console/console.h"

#include "base/stop.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace kstn::console {

void setColour(base::PcColour colour) {
  platform::Terminal::instance().setColour(base::number(colour));
}

void write(std::string_view piece) {
  if (platform::breakRequested()) base::stopOnBreak();
  platform::Terminal::instance().write(piece);
}

void endLine() { write("\r\n"); }

}  // namespace kstn::console
