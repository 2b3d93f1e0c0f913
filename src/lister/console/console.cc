/*
 * Sends colours and text to the one Terminal instance; write looks for a Ctrl-C before each piece,
 * setColour does not.
 */
#include "lister/console/console.h"

#include "lister/failure/stop.h"
#include "lister/platform/terminal.h"
#include "platform/process.h"

namespace kstn::console {

void setColour(base::PcColour colour) {
  platform::Terminal::instance().setColour(base::number(colour));
}

void write(std::string_view piece) {
  if (platform::breakRequested()) failure::stopOnBreak();
  platform::Terminal::instance().write(piece);
}

void endLine() { write("\r\n"); }

}  // namespace kstn::console
