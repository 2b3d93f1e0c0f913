// The stop rule turned into an exception, for the tests and the fuzzers that
// run the lister in-process: failure::setStopHandler(throwStop) makes a stop
// return to the caller as a Stopped instead of ending the process.
#pragma once

#include <cstdint>

#include "lister/failure/stop.h"

namespace kstn::test {

// A run that ended by the stop rule: its error number and the step it
// stopped at.
struct Stopped {
  uint16_t error;
  failure::Step step;
};

[[noreturn]] inline void throwStop(uint16_t error, failure::Step step) {
  throw Stopped{error, step};
}

}  // namespace kstn::test
