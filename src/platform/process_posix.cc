// POSIX implementation of the process services.
#include <unistd.h>
#include <csignal>
#include <ctime>

#include <string_view>

#include "platform/file_system.h"
#include "platform/local_date.h"
#include "platform/process.h"

namespace kstn::platform {

// Today's date must not wrap in 2038: a 32-bit system (armhf) has a 64-bit
// time_t only with _TIME_BITS=64, which its toolchain file sets.
static_assert(sizeof(std::time_t) >= 8, "time_t must have 64 bits: build with -D_TIME_BITS=64");

namespace {

// A signal handler may portably write only a few kinds of object, and volatile sig_atomic_t is
// one. Nothing here sets the flag back to 0, so a break stays requested until the process ends.
volatile std::sig_atomic_t breakFlag = 0;

extern "C" void holdBreak(int) { breakFlag = 1; }

}  // namespace

base::CalendarDate localDateOf(std::time_t seconds) {
  // localtime_r fills the caller's own struct, not a shared static one. tm_year counts from 1900
  // and tm_mon from 0, so 124 and 2 become 2024 and 3.
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr) return {};
  return base::CalendarDate{static_cast<uint16_t>(local.tm_year + 1900),
                            static_cast<uint8_t>(local.tm_mon + 1),
                            static_cast<uint8_t>(local.tm_mday)};
}

base::CalendarDate today() { return localDateOf(std::time(nullptr)); }

void prepareProcess() {
  struct sigaction onBreak {};
  onBreak.sa_handler = holdBreak;
  sigemptyset(&onBreak.sa_mask);
  // A read or write that Ctrl-C interrupts is resumed where the system can do so, instead of
  // failing with EINTR; the break is noticed only when breakRequested is next asked.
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

std::string currentUser() {
  // The effective user, since the system checks file permissions against that one.
  const std::string number = std::to_string(::geteuid());
  std::string who = "uid " + number;
  // /etc/passwd read as a file, not through the C library's user lookup,
  // which a static program cannot load.
  Result<File> passwd = openForReading("/etc/passwd");
  std::string text;
  if (!passwd.ok() || readAll(passwd.value(), text, 1 << 20).error != 0) return who;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A last line without a newline leaves the rest empty, which ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // name:password:uid:...
    const std::size_t first = line.find(':');
    // A missing colon passes npos along to the third search, so a malformed line is skipped below.
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    const std::size_t third =
        second == std::string_view::npos ? second : line.find(':', second + 1);
    if (third == std::string_view::npos) continue;
    // In "root:x:0:0:" the colons are at 4, 6 and 8, so the field is the one character at 7. The
    // whole text must match: 100 does not find 1000.
    if (line.substr(second + 1, third - second - 1) != number) continue;
    who += " (";
    who += line.substr(0, first);
    who += ')';
    return who;
  }
  return who;
}

void endProcess(int status) { ::_exit(status); }

std::vector<std::string> argumentsAsNames(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace kstn::platform
