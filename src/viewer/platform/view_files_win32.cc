// The Win32 calls of kstnview's files: the wide file functions, given the
// UTF-8 names of the wide command line (wideName), so that any name a user
// types reaches the file system, at any length. Standard input
// and output are read and written through their handles, never through the
// C runtime, so bytes pass unchanged (no CR LF translation, no Ctrl-Z end);
// only a console gets text, as UTF-16, since a console shows characters
// rather than bytes.
#include "platform/windows_preamble.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/file_system.h"
#include "platform/file_system_core.h"
#include "platform/local_date.h"
#include "platform/process.h"
#include "platform/win32_names.h"
#include "viewer/platform/view_files.h"
#include "viewer/platform/view_files_core.h"

namespace kstn::platform {

namespace {

Failure lastFailure() { return systemFailure(::GetLastError()); }

HANDLE handleOf(const File& file) { return reinterpret_cast<HANDLE>(FileAccess::handle(file)); }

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
  return ::CreateFileW(wideName(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The file a symbolic link (or junction) at `path` finally names, or
// `path` itself when it is no link. Empty when it is a link whose file's
// name cannot be had: replacing the link itself instead would change what
// the user made.
std::string finalTarget(const std::string& path, HANDLE looked) {
  const DWORD attributes = ::GetFileAttributesW(wideName(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  // The longest path the wide functions take.
  std::wstring name(32768, L'\0');
  const DWORD length = ::GetFinalPathNameByHandleW(
      looked, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= name.size()) return std::string();
  name.resize(length);
  return narrowName(name);
}

}  // namespace

const std::string_view kPathSeparators = "\\/:";

OpenedToView systemOpenToView(const std::string& path) {
  OpenedToView opened;
  // Read and write sharing: the listing may be open in the board software.
  // No delete sharing where that can be had: while it is open, the input
  // can then be neither renamed, removed nor replaced, by kstnview's own
  // rename least of all. A file that another program holds open for
  // deleting is opened with delete sharing all the same.
  const auto open = [&path](DWORD sharing) {
    return ::CreateFileW(wideName(path).c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE handle = open(FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION) {
    handle = open(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(wideName(path).c_str());
    // A directory cannot be opened as a file; say what it is.
    const bool directory = error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    opened.error = ViewError{systemFailure(error),
                             directory ? ViewErrorKind::isDirectory : ViewErrorKind::system};
    return opened;
  }
  FILETIME written{};
  if (::GetFileType(handle) == FILE_TYPE_DISK &&
      ::GetFileTime(handle, nullptr, nullptr, &written)) {
    opened.modified = localDateOf(written);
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
  const HANDLE handle = ::CreateFileW(wideName(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool terminal = ::GetFileType(handle) == FILE_TYPE_CHAR && isConsole(handle);
  ::CloseHandle(handle);
  return terminal;
}

bool namesPipeOnly(const std::string& path) { return namesPipe(path); }

OutputFacts describeOutput(const std::string& path) {
  OutputFacts out;
  out.target = path;
  out.kind = OutputFacts::Kind::missing;
  const HANDLE looked = openToLook(path);
  if (looked == INVALID_HANDLE_VALUE) {
    // A missing directory, or a name that cannot be: creating the
    // temporary would fail the same way, with a less telling name in the
    // message. Anything else (access denied on the old file) is left to the
    // replacement, which reports it.
    const DWORD error = ::GetLastError();
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) {
      out.kind = OutputFacts::Kind::unlookable;
      out.failure = systemFailure(error);
    }
    return out;
  }
  const DWORD type = ::GetFileType(looked);
  BY_HANDLE_FILE_INFORMATION information{};
  const bool described =
      type == FILE_TYPE_DISK && ::GetFileInformationByHandle(looked, &information);
  if (described) out.target = finalTarget(path, looked);
  ::CloseHandle(looked);
  if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
    out.kind = OutputFacts::Kind::device;
  } else if (described) {
    const DWORD attributes = information.dwFileAttributes;
    const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    out.kind = directory ? OutputFacts::Kind::directory : OutputFacts::Kind::file;
    out.writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
    out.failure = systemFailure(out.target.empty() ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    out.permissions = attributes;
  }
  return out;
}

Result<File> systemOpenDevice(const std::string& path) {
  HANDLE handle = ::CreateFileW(wideName(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Some devices and pipe ends are for writing only.
    handle =
        ::CreateFileW(wideName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return lastFailure();
  }
  return FileAccess::adopt(reinterpret_cast<File::Handle>(handle));
}

// Windows makes no file without a name.
bool makesUnnamedFiles() { return false; }

Result<File> systemCreateUnnamed(const std::string&) { return systemFailure(ERROR_NOT_SUPPORTED); }

bool unnamedRefused(const Failure&) { return true; }

Naming systemNameUnnamed(const File&, const std::string&) { return {Failure{}, true}; }

Result<File> systemCreateExclusive(const std::string& name) {
  // Delete sharing: the console's handler may delete it while it is
  // written.
  const HANDLE handle = ::CreateFileW(wideName(name).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastFailure();
  return FileAccess::adopt(reinterpret_cast<File::Handle>(handle));
}

bool nameTaken(const Failure& failure) { return failure.system == ERROR_FILE_EXISTS; }

Failure systemPrepareTemporary(const File&, const OutputTarget&) { return Failure{}; }

Failure finishTemporary(const std::string& temporary, const OutputTarget& target) {
  // The old file's own attributes (hidden, not indexed ...) go to the new
  // one; its access rights are those the directory gives new files.
  if (target.existed) {
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = target.permissions & kKept;
    (void)::SetFileAttributesW(wideName(temporary).c_str(),
                               kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
  }
  return Failure{};
}

Failure systemSyncFile(const File& file) {
  if (!::FlushFileBuffers(handleOf(file))) return lastFailure();
  return Failure{};
}

Failure systemRenameOver(const std::string& temporary, const std::string& target) {
  if (!::MoveFileExW(wideName(temporary).c_str(), wideName(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return lastFailure();
  }
  return Failure{};
}

// Windows has no exchange of two names: the rename that re-checks is taken.
bool exchangesNames() { return false; }

Failure systemExchangeNames(const std::string&, const std::string&) {
  return systemFailure(ERROR_NOT_SUPPORTED);
}

Failure systemRenameIfFree(const std::string& temporary, const std::string& target) {
  if (!::MoveFileExW(wideName(temporary).c_str(), wideName(target).c_str(),
                     MOVEFILE_WRITE_THROUGH)) {
    return lastFailure();
  }
  return Failure{};
}

bool exchangeRefused(const Failure& failure) { return failure.system == ERROR_NOT_SUPPORTED; }

bool nameMissing(const Failure& failure) { return failure.system == ERROR_FILE_NOT_FOUND; }

void removeName(const std::string& name) { ::DeleteFileW(wideName(name).c_str()); }

// A rename refused is the target's (in use without delete sharing), not
// the folder's.
bool isFolderRefusal(const Failure& failure, bool renaming) {
  return !renaming &&
         (failure.system == ERROR_ACCESS_DENIED || failure.system == ERROR_WRITE_PROTECT);
}

void randomBytes(uint8_t* bytes, std::size_t count) {
  static std::atomic<uint64_t> counter{0};
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  uint64_t mixed = static_cast<uint64_t>(now.QuadPart) ^
                   (static_cast<uint64_t>(::GetCurrentProcessId()) << 32) ^
                   (counter.fetch_add(1) * 0x9E3779B97F4A7C15U);
  for (std::size_t i = 0; i < count; ++i) {
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9U;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBU;
    mixed ^= mixed >> 31;
    bytes[i] = static_cast<uint8_t>(mixed);
  }
}

// No room is left to MAX_PATH: a whole path too long for it goes to the
// wide functions as "\\?\" and its full form (wideName).
std::size_t temporaryRoom(const std::string&, std::size_t) {
  return std::numeric_limits<std::size_t>::max();
}

// kstnview's names are UTF-8 (useUtf8Names): a character is its lead byte
// and the continuation bytes after it.
std::size_t characterBytes(const std::string& name, std::size_t at) {
  std::size_t bytes = 1;
  while (at + bytes < name.size() && (static_cast<uint8_t>(name[at + bytes]) & 0xC0) == 0x80) {
    ++bytes;
  }
  return bytes;
}

namespace {

BOOL WINAPI removeTemporaryAndEnd(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    removePendingTemporary();
  }
  return FALSE;  // the next handler, in the end the system's: the program ends
}

}  // namespace

void watchForEnding() {
  static bool installed = false;
  if (!installed) installed = ::SetConsoleCtrlHandler(removeTemporaryAndEnd, TRUE) != 0;
}

// The console's handler runs on a thread of its own: nothing to hold back.
void holdEnding(bool) {}

}  // namespace kstn::platform
