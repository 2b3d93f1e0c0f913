// Win32 implementation of the process services.
#include "platform/windows_preamble.h"

#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <string>

#include "platform/local_date.h"
#include "platform/process.h"
#include "platform/win32_names.h"

namespace kstn::platform {

namespace {

// Set by the console's control handler, which the system runs on a thread
// of its own.
std::atomic<bool> breakFlag{false};

BOOL WINAPI holdBreak(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    breakFlag.store(true);
    return TRUE;  // handled: the run goes on to the summary
  }
  return FALSE;  // closing the console or logging off ends the process
}

}  // namespace

base::CalendarDate dateOf(const SYSTEMTIME& local) {
  return base::CalendarDate{local.wYear, static_cast<uint8_t>(local.wMonth),
                            static_cast<uint8_t>(local.wDay)};
}

base::CalendarDate localDateOf(const FILETIME& universal) {
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (!::FileTimeToSystemTime(&universal, &utc) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return {};
  }
  return dateOf(local);
}

base::CalendarDate today() {
  SYSTEMTIME local{};
  ::GetLocalTime(&local);
  return dateOf(local);
}

void prepareProcess() {
  // A drive that is not ready or a write-protected disk fails the call with
  // its error number; no dialog waits for someone to press a key on a
  // board's unattended machine.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

  // The standard streams are read and written through their handles, never
  // through the C runtime; should anything use the runtime's descriptors,
  // they too pass bytes unchanged (no CR LF translation, no Ctrl-Z end).
  (void)::_setmode(0, _O_BINARY);
  (void)::_setmode(1, _O_BINARY);

  ::SetConsoleCtrlHandler(holdBreak, TRUE);
}

// Windows has no file-size signal: such a write simply fails.
void failWritesPastSizeLimit() {}

bool breakRequested() { return breakFlag.load(); }

void endProcess(int status) {
  // As _exit on POSIX: no destructor, no exit handler, no runtime buffer
  // flushed, no library told. What was written is already the system's.
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
  ::ExitProcess(static_cast<UINT>(status));  // not reached
}

std::string currentUser() {
  char name[257] = {};
  DWORD size = sizeof name;
  if (!::GetUserNameA(name, &size) || size == 0) return "this user";
  return std::string(name);
}

std::vector<std::string> argumentsAsNames(int argc, const char* const* argv) {
  useUtf8Names();
  int count = 0;
  wchar_t** const wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) {
    // No wide command line to be had: argv's own (ANSI) bytes, as before.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
  }
  for (int i = 1; i < count; ++i) arguments.push_back(narrowName(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace kstn::platform
