// POSIX implementation of the process services.
#include <unistd.h>
#include <csignal>
#include <ctime>

#include "platform/process.h"

namespace kstn::platform {

// Today's date must not wrap in 2038: a 32-bit system (armhf) has a 64-bit
// time_t only with _TIME_BITS=64, which its toolchain file sets.
static_assert(sizeof(std::time_t) >= 8, "time_t must have 64 bits: build with -D_TIME_BITS=64");

namespace {

volatile std::sig_atomic_t breakFlag = 0;

extern "C" void holdBreak(int) { breakFlag = 1; }

}  // namespace

base::CalendarDate today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) return {};
  return base::CalendarDate{static_cast<uint16_t>(local.tm_year + 1900),
                            static_cast<uint8_t>(local.tm_mon + 1),
                            static_cast<uint8_t>(local.tm_mday)};
}

void prepareProcess() {
  struct sigaction onBreak {};
  onBreak.sa_handler = holdBreak;
  sigemptyset(&onBreak.sa_mask);
  onBreak.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &onBreak, nullptr);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  failWritesPastSizeLimit();
}

void failWritesPastSizeLimit() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool breakRequested() { return breakFlag != 0; }

void endProcess(int status) { ::_exit(status); }

}  // namespace kstn::platform
