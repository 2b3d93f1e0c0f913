// What the fuzz targets share: a stop rule that returns to the fuzzer instead
// of ending the process, and a check that turns a broken promise into a
// crash the fuzzer records with its input.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "caught_stop/caught_stop.h"

namespace kstn::fuzz {

using test::Stopped;
using test::throwStop;

[[noreturn]] inline void broken(const char* promise, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, promise);
  std::abort();
}

}  // namespace kstn::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::kstn::fuzz::broken(#condition, __FILE__, __LINE__))
