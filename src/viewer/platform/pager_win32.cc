// Win32 implementation of the pager: the program itself, or `cmd /c
// COMMAND`, fed through a pipe.
#include "platform/windows_preamble.h"

#include "viewer/platform/pager.h"
#include "viewer/platform/pager_core.h"

namespace kstn::platform {

namespace {

// The running pager: its process, the standard output it writes to (kept
// here while ours is the pipe) and our end of the pipe.
HANDLE pagerProcess = nullptr;
HANDLE savedOutput = nullptr;
HANDLE pipeInput = nullptr;

// The console's modes from before the pager started, for the console's
// input (the keys the pager reads) and its output.
struct SavedMode {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  bool saved = false;
};
SavedMode savedInputMode;
SavedMode savedOutputMode;

void saveMode(SavedMode& saved, HANDLE handle) {
  saved.handle = handle;
  saved.saved = handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &saved.mode) != 0;
}

void restoreMode(const SavedMode& saved) {
  if (saved.saved) ::SetConsoleMode(saved.handle, saved.mode);
}

// Ctrl-C on the console is the pager's to handle while it runs; the pager
// itself is started before this, so it does not inherit it.
void ignoreWhilePaging() { ::SetConsoleCtrlHandler(nullptr, TRUE); }

void restoreSignals() { ::SetConsoleCtrlHandler(nullptr, FALSE); }

HANDLE spawnPager(const PagerLaunch& launch, HANDLE input) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  if (launch.words.empty()) return nullptr;
  // /s: the outer quotes are removed and the rest is the command as typed.
  // Without the interpreter Windows itself splits the words.
  std::string line =
      launch.throughInterpreter ? "cmd.exe /d /s /c \"" + launch.command + "\"" : launch.command;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started)) {
    return nullptr;
  }
  ::CloseHandle(started.hThread);
  return started.hProcess;
}

}  // namespace

const std::string_view kInterpreterSpecial = "&|<>()^%!\"\n";
const bool kPagerEndsBySignal = false;

std::string systemPager() { return {}; }

void setEnvironmentDefault(const std::string& name, const std::string& value) {
  if (::GetEnvironmentVariableA(name.c_str(), nullptr, 0) == 0 &&
      ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
    ::SetEnvironmentVariableA(name.c_str(), value.c_str());
  }
}

bool systemStartPager(const PagerLaunch& launch) {
  SECURITY_ATTRIBUTES inherited{};
  inherited.nLength = sizeof inherited;
  inherited.bInheritHandle = TRUE;
  HANDLE ends[2] = {nullptr, nullptr};
  if (!::CreatePipe(&ends[0], &ends[1], &inherited, 0)) return false;
  ::SetHandleInformation(ends[1], HANDLE_FLAG_INHERIT, 0);
  saveMode(savedOutputMode, ::GetStdHandle(STD_OUTPUT_HANDLE));
  // The keys come from the console whatever standard input is (the file
  // being shown may be on it).
  const HANDLE consoleInput =
      ::CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  saveMode(savedInputMode, consoleInput);
  if (!savedInputMode.saved && consoleInput != INVALID_HANDLE_VALUE) {
    ::CloseHandle(consoleInput);
  }
  const HANDLE process = spawnPager(launch, ends[0]);
  ::CloseHandle(ends[0]);
  if (process == nullptr) {
    ::CloseHandle(ends[1]);
    if (savedInputMode.saved) ::CloseHandle(savedInputMode.handle);
    savedInputMode = {};
    return false;
  }
  ignoreWhilePaging();
  pagerProcess = process;
  savedOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  pipeInput = ends[1];
  ::SetStdHandle(STD_OUTPUT_HANDLE, pipeInput);
  return true;
}

PagerEnd systemWaitForPager() {
  ::SetStdHandle(STD_OUTPUT_HANDLE, savedOutput);
  savedOutput = nullptr;
  ::CloseHandle(pipeInput);
  pipeInput = nullptr;
  ::WaitForSingleObject(pagerProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(pagerProcess, &status);
  ::CloseHandle(pagerProcess);
  pagerProcess = nullptr;
  restoreSignals();
  return {PagerEnd::How::exited, static_cast<uint32_t>(status)};
}

void restoreTerminal() {
  restoreMode(savedOutputMode);
  restoreMode(savedInputMode);
}

void releaseTerminal() {
  if (savedInputMode.saved) ::CloseHandle(savedInputMode.handle);
  savedInputMode = {};
}

}  // namespace kstn::platform
