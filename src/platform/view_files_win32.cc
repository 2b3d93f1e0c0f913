// The Win32 calls of kstnview's files: the ANSI file functions, so that
// names reach the file system as the bytes they are typed in. Standard input
// and output are read and written through their handles, never through the
// C runtime, so bytes pass unchanged (no CR LF translation, no Ctrl-Z end);
// only a console gets text, as UTF-16, since a console shows characters
// rather than bytes.
#include "platform/windows_preamble.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/file_system.h"
#include "platform/file_system_core.h"
#include "platform/process.h"
#include "platform/view_files.h"
#include "platform/view_files_core.h"

namespace kstn::platform {

namespace {

std::string reason(DWORD error) { return reasonText(error); }

std::string lastReason() { return reason(::GetLastError()); }

CalendarDate dateOf(const SYSTEMTIME& time) {
  return CalendarDate{time.wYear, static_cast<uint8_t>(time.wMonth),
                      static_cast<uint8_t>(time.wDay)};
}

// A file time (UTC) as a day of the local calendar, the time zone's rules
// for that day applied.
CalendarDate localDate(const FILETIME& written) {
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  if (!::FileTimeToSystemTime(&written, &universal) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    return {};
  }
  return dateOf(local);
}

HANDLE handleOf(const File& file) { return reinterpret_cast<HANDLE>(FileAccess::handle(file)); }

File borrow(HANDLE handle) { return FileAccess::borrow(reinterpret_cast<File::Handle>(handle)); }

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// A console shows UTF-16 characters: the UTF-8 bytes are turned into them
// (a byte that is not UTF-8 shows as U+FFFD, as on a UTF-8 terminal) and
// written with the console's SGR handling switched on for the write, so
// that colour sequences colour rather than show. The console's mode is put
// back afterwards; its code page is never touched.
DWORD writeConsole(HANDLE console, std::string_view bytes) {
  if (bytes.empty()) return 0;
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return ERROR_NOT_ENOUGH_MEMORY;
  const int units =
      ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (units <= 0) return ::GetLastError();
  std::wstring text(static_cast<std::size_t>(units), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        units);

  DWORD mode = 0;
  const bool haveMode = ::GetConsoleMode(console, &mode) != 0;
  const bool switched = haveMode && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0 &&
                        ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  DWORD error = 0;
  // Pieces small enough for any console's buffer, never splitting a
  // surrogate pair.
  constexpr std::size_t kPiece = 8192;
  std::wstring_view rest(text);
  while (!rest.empty() && error == 0) {
    std::size_t size = std::min(rest.size(), kPiece);
    if (size < rest.size() && rest[size - 1] >= 0xD800 && rest[size - 1] <= 0xDBFF) --size;
    DWORD put = 0;
    if (!::WriteConsoleW(console, rest.data(), static_cast<DWORD>(size), &put, nullptr)) {
      error = ::GetLastError();
    } else if (put == 0) {
      error = ERROR_WRITE_FAULT;
    } else {
      rest.remove_prefix(std::min<std::size_t>(put, rest.size()));
    }
  }
  if (switched) ::SetConsoleMode(console, mode);
  return error;
}

// Named pipes (\\.\pipe\NAME) are written directly. They are told by name:
// opening one merely to look at it would take up one of its instances.
bool namesPipe(const std::string& path) {
  if (path.size() < 9) return false;
  const auto slash = [](char c) { return c == '\\' || c == '/'; };
  if (!slash(path[0]) || !slash(path[1]) || (path[2] != '.' && path[2] != '?') || !slash(path[3]) ||
      !slash(path[8])) {
    return false;
  }
  std::string word = path.substr(4, 4);
  for (char& c : word) c = static_cast<char>(c | 0x20);
  return word == "pipe";
}

// Opens for looking only: attributes, type and identity, no access to the
// contents (a directory needs the backup flag to be opened at all).
HANDLE openToLook(const std::string& path) {
  return ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Writes a device (CON, NUL, a printer port) or a pipe named by the user in
// place.
std::string writeInPlace(const std::string& path, std::string_view bytes) {
  if (const auto failure = plannedFailure(FileOperation::open)) return reasonFor(*failure);
  const HANDLE handle =
      ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE target = handle;
  if (target == INVALID_HANDLE_VALUE) {
    // Some devices and pipe ends are for writing only.
    target = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (target == INVALID_HANDLE_VALUE) return lastReason();
  }
  File device = FileAccess::adopt(reinterpret_cast<File::Handle>(target));
  Failure failure = writeShown(device, bytes);
  const Failure closed = close(device);
  if (failure.error == 0) failure = closed;
  return reasonFor(failure);
}

// The file a symbolic link (or junction) at `path` finally names, or
// `path` itself when it is no link. Empty when it is a link whose file's
// name cannot be had (as ANSI bytes): replacing the link itself instead
// would change what the user made.
std::string finalTarget(const std::string& path, HANDLE looked) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  char name[MAX_PATH * 4];
  const DWORD length = ::GetFinalPathNameByHandleA(looked, name, sizeof name,
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= sizeof name) return std::string();
  return std::string(name, length);
}

// A temporary's name beside the file it replaces: ".", as much of the
// file's name as fits, "." and six random letters or digits, never longer
// than the file's name or 16 bytes where that is shorter, and shorter than
// 16 where the directory leaves less room within MAX_PATH ("userlist.html"
// gives ".userlis.k3x9q0"). A character of two bytes in the ANSI code
// page is never cut in half.
constexpr std::size_t kShortestTemporary = 16;
constexpr std::size_t kRandomLength = 6;

std::string temporaryName(std::size_t directoryLength, const std::string& name) {
  std::size_t length = kShortestTemporary;
  if (directoryLength + length > MAX_PATH - 1) {
    length = directoryLength < MAX_PATH - 1 - (kRandomLength + 2) ? MAX_PATH - 1 - directoryLength
                                                                  : kRandomLength + 2;
  }
  length = std::max(length, name.size());
  const std::size_t room = length - kRandomLength - 2;
  std::size_t kept = 0;
  while (kept < name.size()) {
    const std::size_t step = ::IsDBCSLeadByte(static_cast<BYTE>(name[kept])) ? 2 : 1;
    if (kept + step > room) break;
    kept += step;
  }
  std::string temporary(1, '.');
  temporary.append(name, 0, kept);
  temporary += '.';
  // Letters of one case: the file system does not tell the cases apart.
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<uint64_t> counter{0};
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  uint64_t mixed = static_cast<uint64_t>(now.QuadPart) ^
                   (static_cast<uint64_t>(::GetCurrentProcessId()) << 32) ^
                   (counter.fetch_add(1) * 0x9E3779B97F4A7C15U);
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9U;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBU;
  mixed ^= mixed >> 31;
  for (std::size_t i = 0; i < kRandomLength; ++i) {
    temporary += kAlphabet[mixed % (sizeof kAlphabet - 1)];
    mixed /= sizeof kAlphabet - 1;
  }
  return temporary;
}

// Ctrl-C, Ctrl-Break and closing the console window must not leave a
// temporary behind: while a temporary has a name it is in `pendingName`,
// and the console's handler (run on a thread of its own) deletes it before
// the usual handling ends the program. The temporary is open with delete
// sharing, so the deletion holds even while it is being written.
char pendingName[MAX_PATH * 4];
std::atomic<bool> pendingNamed{false};

BOOL WINAPI removeTemporaryAndEnd(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    if (pendingNamed.load()) ::DeleteFileA(pendingName);
  }
  return FALSE;  // the next handler, in the end the system's: the program ends
}

void setPending(const std::string& name) {
  static bool installed = false;
  if (!installed) installed = ::SetConsoleCtrlHandler(removeTemporaryAndEnd, TRUE) != 0;
  const std::size_t length = std::min(name.size(), sizeof pendingName - 1);
  std::memcpy(pendingName, name.data(), length);
  pendingName[length] = '\0';
  pendingNamed.store(true);
}

// A temporary beside `target` under a name not taken yet: created here,
// empty.
HANDLE createTemporary(const std::string& target, std::string& temporary) {
  const std::size_t slash = target.find_last_of("\\/:");
  const std::string directory =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // The room MAX_PATH leaves is that of the whole path, the current
  // directory's included where the name is relative.
  const DWORD whole = ::GetFullPathNameA(target.c_str(), 0, nullptr, nullptr);
  const std::size_t directoryLength =
      whole > name.size() ? whole - 1 - name.size() : directory.size();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = directory + temporaryName(directoryLength, name);
    if (const auto failure = plannedFailure(FileOperation::open)) {
      ::SetLastError(failure->system);
      return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = ::CreateFileA(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) setPending(temporary);
    if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

OpenedToView openToView(const std::string& path) {
  OpenedToView opened;
  if (const auto failure = plannedFailure(FileOperation::open)) {
    opened.error = reasonFor(*failure);
    return opened;
  }
  // Read and write sharing: the listing may be open in the board software.
  const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    // A directory cannot be opened as a file; say what it is.
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      opened.error = "Is a directory";
    } else {
      opened.error = reason(error);
    }
    return opened;
  }
  FILETIME written{};
  if (::GetFileType(handle) == FILE_TYPE_DISK &&
      ::GetFileTime(handle, nullptr, nullptr, &written)) {
    opened.modified = localDate(written);
  } else {
    opened.modified = today();  // a device or a pipe has no date of its own
  }
  opened.file = FileAccess::adopt(reinterpret_cast<File::Handle>(handle));
  return opened;
}

Failure writeShown(const File& file, std::string_view bytes) {
  if (!file.isOpen()) return badFile();
  const HANDLE handle = handleOf(file);
  if (isConsole(handle)) {
    const DWORD error = writeConsole(handle, bytes);
    return error == 0 ? Failure{} : systemFailure(error);
  }
  return writeAll(file, bytes);
}

bool standardOutputIsTerminal() { return isConsole(::GetStdHandle(STD_OUTPUT_HANDLE)); }

bool namesTerminal(const std::string& path) {
  if (namesPipe(path)) return false;
  // GetConsoleMode needs a handle with read access; a console opens with it.
  const HANDLE handle =
      ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool terminal = ::GetFileType(handle) == FILE_TYPE_CHAR && isConsole(handle);
  ::CloseHandle(handle);
  return terminal;
}

OutputFailure replaceFile(const std::string& path, std::string_view bytes) {
  if (namesPipe(path)) return {writeInPlace(path, bytes), {}};
  // The file standard output or error is on (a >>log.txt) is written
  // through the stream, at its position.
  if (const auto through = writeThroughStandardStream(path, bytes)) return {*through, {}};
  std::string target = path;
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  const HANDLE looked = openToLook(path);
  if (looked != INVALID_HANDLE_VALUE) {
    const DWORD type = ::GetFileType(looked);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool described =
        type == FILE_TYPE_DISK && ::GetFileInformationByHandle(looked, &information);
    if (described) target = finalTarget(path, looked);
    ::CloseHandle(looked);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) return {writeInPlace(path, bytes), {}};
    if (target.empty()) return {"the file this link leads to has no name to replace", {}};
    if (described) attributes = information.dwFileAttributes;
  } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
    // A missing directory, or a name that cannot be: creating the
    // temporary would fail the same way, with a less telling name in the
    // message. Anything else (access denied on the old file) is left to the
    // replacement, which reports it.
    const DWORD error = ::GetLastError();
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) return {reason(error), {}};
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {"Is a directory", {}};
  }
  // A read-only file is not replaced behind its back, whoever asks: the
  // rename would need only the folder's permission.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return {reason(ERROR_ACCESS_DENIED), {}};
  }

  std::string temporary;
  const HANDLE handle = createTemporary(target, temporary);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // The temporary needs the folder's permission: a folder that may not be
    // written in is named as the culprit.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) {
      return {reason(error), folderShown(target, "\\/:")};
    }
    return {reason(error), {}};
  }
  DWORD error = writeAll(borrow(handle), bytes).system;
  if (error == 0 && !::FlushFileBuffers(handle)) error = ::GetLastError();
  if (!::CloseHandle(handle) && error == 0) error = ::GetLastError();
  // The old file's own attributes (hidden, not indexed ...) go to the new
  // one; its access rights are those the directory gives new files.
  if (error == 0 && attributes != INVALID_FILE_ATTRIBUTES) {
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = attributes & kKept;
    (void)::SetFileAttributesA(temporary.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
  }
  if (error == 0) {
    if (const auto failure = plannedFailure(FileOperation::rename)) {
      error = failure->system;
    } else if (!::MoveFileExA(temporary.c_str(), target.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = ::GetLastError();
    }
  }
  if (error != 0) ::DeleteFileA(temporary.c_str());
  pendingNamed.store(false);
  return error == 0 ? OutputFailure{} : OutputFailure{reason(error), {}};
}

}  // namespace kstn::platform
