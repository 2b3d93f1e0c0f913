/*
 * Ends a run early, after a failed step or on the operator's Ctrl-C. Both ways put the terminal's
 * colour back before the process ends, and neither returns to its caller. A failed step also puts
 * one line on standard output that joins the error number to a fixed text for the step.
 */
#include "lister/failure/stop.h"

#include "base/error_numbers.h"
#include "base/pc_colours.h"
#include "lister/platform/terminal.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace kstn::failure {

namespace {

#ifdef KSTN_TEST_HOOKS
StopHandler stopHandler = nullptr;
#endif

const char* location(Step step) {
  switch (step) {
    // clang-format off
    case Step::configOpen: return "0001:0024";
    case Step::configRead: return "0001:0061";
    case Step::configNumber: return "0001:0097";
    case Step::configClose: return "0001:01C6";
    case Step::userOpen: return "0002:0031";
    case Step::userRead: return "0002:0106";
    case Step::userEndTest: return "0002:00D8";
    case Step::userField: return "0002:0129";
    case Step::userClose: return "0002:01B2";
    case Step::plainCreate: return "0003:0042";
    case Step::colourCreate: return "0003:0079";
    case Step::plainWrite: return "0004:0135";
    case Step::colourWrite: return "0004:0172";
    case Step::plainClose: return "0004:01E4";
    case Step::colourClose: return "0004:021B";
      // clang-format on
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler that
  // checks enum switches can point out a new Step without its case.
  return "0000:0000";
}

// The screen keeps the last colour set; a stop after the summary (a failed
// close) must not leave the sysop's shell in it.
void leaveTerminalAsFound() {
  platform::Terminal& terminal = platform::Terminal::instance();
  if (terminal.coloured()) terminal.setColour(base::number(base::kDefaultForeground));
}

}  // namespace

std::string failureMessage(uint16_t error, Step step) {
  std::string number = std::to_string(error);
  // Pads at the front: 5 becomes "005", 106 stays as it is, and a five-digit number is kept whole.
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  return "Runtime error " + number + " at " + location(step) + ".\r\n";
}

#ifdef KSTN_TEST_HOOKS
void setStopHandler(StopHandler handler) { stopHandler = handler; }
#endif

void stopRun(uint16_t error, Step step) {
#ifdef KSTN_TEST_HOOKS
  if (stopHandler != nullptr) {
    stopHandler(error, step);
    platform::endProcess(error);  // a handler that returned: end anyway
  }
#endif
  // The colour goes back first, so that the message is not shown in the summary's last colour.
  leaveTerminalAsFound();
  platform::writeStandardOutput(failureMessage(error, step));
  platform::endProcess(error);
}

void stopOnBreak() {
  platform::Terminal& terminal = platform::Terminal::instance();
  terminal.write("^C\r\n");
  leaveTerminalAsFound();
  platform::endProcess(base::kBreak);
}

}  // namespace kstn::failure
