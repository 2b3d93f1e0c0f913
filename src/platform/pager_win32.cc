// Win32 implementation of the pager: `cmd /c COMMAND`, fed through a pipe.
#include "platform/windows_preamble.h"

#include "platform/pager.h"

namespace kstn::platform {

namespace {

// What the command interpreter exits with when it cannot find a command.
constexpr DWORD kInterpreterNotFound = 9009;

// The running pager: its process, the standard output it writes to (kept
// here while ours is the pipe) and our end of the pipe.
HANDLE pagerProcess = nullptr;
HANDLE savedOutput = nullptr;
HANDLE pipeInput = nullptr;

// Ctrl-C on the console is the pager's to handle while it runs; the pager
// itself is started before this, so it does not inherit it.
void ignoreWhilePaging() { ::SetConsoleCtrlHandler(nullptr, TRUE); }

void restoreSignals() { ::SetConsoleCtrlHandler(nullptr, FALSE); }

HANDLE spawnShell(const std::string& command, HANDLE input) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  // /s: the outer quotes are removed and the rest is the command as typed.
  std::string line = "cmd.exe /d /s /c \"" + command + "\"";
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started)) {
    return nullptr;
  }
  ::CloseHandle(started.hThread);
  return started.hProcess;
}

}  // namespace

std::string systemPager() { return {}; }

void setEnvironmentDefault(const std::string& name, const std::string& value) {
  if (::GetEnvironmentVariableA(name.c_str(), nullptr, 0) == 0 &&
      ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
    ::SetEnvironmentVariableA(name.c_str(), value.c_str());
  }
}

bool startPager(const std::string& command) {
  SECURITY_ATTRIBUTES inherited{};
  inherited.nLength = sizeof inherited;
  inherited.bInheritHandle = TRUE;
  HANDLE ends[2] = {nullptr, nullptr};
  if (!::CreatePipe(&ends[0], &ends[1], &inherited, 0)) return false;
  ::SetHandleInformation(ends[1], HANDLE_FLAG_INHERIT, 0);
  const HANDLE process = spawnShell(command, ends[0]);
  ::CloseHandle(ends[0]);
  if (process == nullptr) {
    ::CloseHandle(ends[1]);
    return false;
  }
  ignoreWhilePaging();
  pagerProcess = process;
  savedOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  pipeInput = ends[1];
  ::SetStdHandle(STD_OUTPUT_HANDLE, pipeInput);
  return true;
}

PagerEnd finishPager() {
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
  return status == kInterpreterNotFound ? PagerEnd::notStarted : PagerEnd::shown;
}

}  // namespace kstn::platform
