// The run's failure stop: the one place where a run ends early, above
// the platform it drives (the terminal, the process).
#pragma once

#include <cstdint>
#include <string>

namespace kstn::failure {

// Every checked step of a run. Each has its own fixed location in the
// failure message, so a sysop's report says which operation failed.
enum class Step : uint8_t {
  configOpen,
  configRead,
  configNumber,
  configClose,
  userOpen,
  userRead,
  userEndTest,
  userField,  // a record of another package's format is not what it says
  userClose,
  plainCreate,
  colourCreate,
  plainWrite,
  colourWrite,
  plainClose,
  colourClose,
};

// "Runtime error NNN at XXXX:XXXX." and CR LF, NNN being the error number in
// three digits with leading zeros.
std::string failureMessage(uint16_t error, Step step);

// Ends the run: the failure message on standard output, then the error
// number as exit status. Nothing is flushed or closed: bytes a listing still
// holds in its buffer are lost, as the sysop expects from a failed run, and
// the files on disk keep exactly what had been handed over.
[[noreturn]] void stopRun(uint16_t error, Step step);

// Ends the run on the operator's Ctrl-C: "^C" and a line end on the screen,
// exit status 255, no message, files left as after a failure.
[[noreturn]] void stopOnBreak();

#ifdef KSTN_TEST_HOOKS
// For the fuzzers and tests that drive the program's parts in-process: a
// handler called instead of printing and exiting. It must not return (it
// throws). Only the tests' build of the library has it (KSTN_TEST_HOOKS).
using StopHandler = void (*)(uint16_t error, Step step);
void setStopHandler(StopHandler handler);
#endif

}  // namespace kstn::failure
