// The Win32 calls of the file layer, and the board's numbers for
// GetLastError: the wide file functions, given each name as wideName makes
// it (a configured path's bytes in the ANSI code page, as the ANSI
// functions took them; a path too long for MAX_PATH as "\\?\" and its
// full form).
#include "platform/windows_preamble.h"

#include <algorithm>

#include "base/error_numbers.h"
#include "platform/file_system.h"
#include "platform/file_system_core.h"
#include "platform/win32_names.h"

namespace kstn::platform {

namespace {

HANDLE handleOf(const File& file) { return reinterpret_cast<HANDLE>(FileAccess::handle(file)); }

File adopt(HANDLE handle) { return FileAccess::adopt(reinterpret_cast<File::Handle>(handle)); }

// Windows numbers the common failures as DOS did (2 file not found, 3 path
// not found, 4 too many open files, 5 access denied); the disk-level ones
// get the board's numbers. A name Windows refuses (a `|`, `<`, `>`, `"`,
// `?` or `*` in it) names nothing there can be: numbered as a missing file
// is on POSIX, where such a name is an ordinary one.
uint16_t errorNumber(DWORD error, const std::string& path = std::string()) {
  switch (error) {
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return missingNameError(path, "\\/");
    case ERROR_SHARING_VIOLATION:  // another program holds it without write sharing
      return base::kAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return base::kDiskFull;
    case ERROR_INVALID_HANDLE:  // as a closed descriptor fails on POSIX
      return base::kBadFile;
    default:
      break;
  }
  // The disk-level failures, write-protected (19) to general failure (31),
  // are the board's 150 to 162, in the same order (152 drive not ready).
  if (error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE) {
    return static_cast<uint16_t>(base::kWriteProtected + (error - ERROR_WRITE_PROTECT));
  }
  return static_cast<uint16_t>(error);
}

Failure failureOf(DWORD error, const std::string& path = std::string()) {
  return Failure{errorNumber(error, path), error};
}

Failure lastFailure() { return failureOf(::GetLastError()); }

Result<File> openWith(std::string_view path, DWORD access, DWORD sharing, DWORD disposition,
                      DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  const std::string name(path);
  const HANDLE handle =
      ::CreateFileW(wideName(name).c_str(), access, sharing, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failureOf(::GetLastError(), name);
  return adopt(handle);
}

constexpr DWORD kStandardHandles[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

// A process started without a stream has no handle for it, or one that the
// system does not know (the starter closed it).
bool isMissing(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
  ::SetLastError(NO_ERROR);
  return ::GetFileType(handle) == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR;
}

// The identity of an open handle: the volume serial number and the file ID,
// as the device and inode numbers on POSIX. Character devices have none that
// counts (two listings may well share the null device or a printer), nor do
// pipes. The 128-bit file ID is asked for first: Wine gives it for the
// standard handles a process inherits, where the older call fails (with a
// volume serial of 0, which the rule then leaves out). Only the low 32 bits
// of the 64-bit serial are kept, all that the older call tells.
FileIdentity identifyHandle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FileIdentity{};
  if (::GetFileType(handle) != FILE_TYPE_DISK) return FileIdentity{};
  FILE_ID_INFO id{};
  if (::GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    uint64_t low = 0;
    uint64_t high = 0;
    for (int i = 7; i >= 0; --i) {
      low = (low << 8) | id.FileId.Identifier[i];
      high = (high << 8) | id.FileId.Identifier[i + 8];
    }
    return FileIdentity{FileIdentity::Kind::known, static_cast<uint32_t>(id.VolumeSerialNumber),
                        high, low};
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileInformationByHandle(handle, &information)) {
    return FileIdentity{FileIdentity::Kind::known, information.dwVolumeSerialNumber, 0,
                        (uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
  }
  return FileIdentity{FileIdentity::Kind::unknown};
}

}  // namespace

File::Handle standardHandle(int stream) {
  return reinterpret_cast<File::Handle>(::GetStdHandle(kStandardHandles[stream]));
}

bool missingAtStart(int stream) { return isMissing(::GetStdHandle(kStandardHandles[stream])); }

// Handles are not numbered slots as POSIX descriptors are: no file of the
// run can become a standard stream, so no placeholder is needed.
void holdSlot(int) {}

Failure closeHandle(File::Handle handle) {
  if (!::CloseHandle(reinterpret_cast<HANDLE>(handle))) return lastFailure();
  return Failure{};
}

Failure systemFailure(uint32_t system) { return failureOf(system); }

Failure badFile() { return Failure{base::kBadFile, ERROR_INVALID_HANDLE}; }

Failure diskFull() { return Failure{base::kDiskFull, ERROR_DISK_FULL}; }

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A listing opened, or created, without being emptied yet (systemTruncate
// empties it once it has been judged). Read sharing only: a listing may be
// looked at while it is written, not written by anyone else. An existing
// hidden or system file is refused, as creating it anew would refuse it.
Result<File> openKeeping(std::string_view path) {
  const std::string name(path);
  const HANDLE handle = ::CreateFileW(wideName(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failureOf(::GetLastError(), name);
  const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
  File opened = adopt(handle);
  BY_HANDLE_FILE_INFORMATION information{};
  if (existed && ::GetFileInformationByHandle(handle, &information) &&
      (information.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
    return failureOf(ERROR_ACCESS_DENIED);
  }
  return opened;
}

}  // namespace

Result<File> systemOpen(std::string_view path, OpenMode mode) {
  switch (mode) {
    case OpenMode::reading:
      return openWith(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    case OpenMode::readingAside:
      return openWith(path, GENERIC_READ, kShareAll, OPEN_EXISTING);
    case OpenMode::readWrite:
      // Read and write sharing: a BBS node may open the user file, and
      // update it, while the run reads it.
      return openWith(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      OPEN_EXISTING);
    case OpenMode::writeKeeping:
      return openKeeping(path);
    case OpenMode::identify:
      // No access at all, only to be identified; a directory needs the
      // backup flag to be opened.
      return openWith(path, 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    case OpenMode::entry:
      return openWith(path, 0, kShareAll, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  }
  return failureOf(ERROR_INVALID_PARAMETER);
}

Failure systemTruncate(const File& file) {
  const LARGE_INTEGER start{};
  if (!::SetFilePointerEx(handleOf(file), start, nullptr, FILE_BEGIN) ||
      !::SetEndOfFile(handleOf(file))) {
    return lastFailure();
  }
  return Failure{};
}

Result<std::size_t> systemRead(const File& file, uint8_t* buffer, std::size_t size) {
  const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
  DWORD got = 0;
  if (!::ReadFile(handleOf(file), buffer, ask, &got, nullptr)) {
    const DWORD error = ::GetLastError();
    // A pipe whose writer has gone has simply ended.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return std::size_t{0};
    return failureOf(error);
  }
  return std::size_t{got};
}

Result<std::size_t> systemWrite(const File& file, const uint8_t* bytes, std::size_t size) {
  const DWORD offer = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
  DWORD put = 0;
  if (!::WriteFile(handleOf(file), bytes, offer, &put, nullptr)) return lastFailure();
  return std::size_t{put};
}

FileKind kindOf(const File& file) {
  if (!file.isOpen()) return FileKind::stream;
  switch (::GetFileType(handleOf(file))) {
    case FILE_TYPE_DISK:
      return FileKind::regular;
    case FILE_TYPE_CHAR:
      return FileKind::characterDevice;
    default:
      return FileKind::stream;
  }
}

Result<uint64_t> systemSize(const File& file) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handleOf(file), &size)) return lastFailure();
  return uint64_t{size.QuadPart > 0 ? static_cast<uint64_t>(size.QuadPart) : 0};
}

Failure systemRewind(const File& file) {
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(handleOf(file), start, nullptr, FILE_BEGIN)) return lastFailure();
  return Failure{};
}

bool isDirectory(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(wideName(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool entryExists(const std::string& path) {
  return ::GetFileAttributesW(wideName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string_view pathSeparators() { return "\\/"; }

bool sameEntryName(std::string_view first, std::string_view second) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (lower(first[i]) != lower(second[i])) return false;
  }
  return true;
}

PathEntry inspectEntry(const std::string& path) {
  // Opened for no access at all, as identifyPath does, only to learn what
  // it is; a folder needs the backup flag to be opened.
  const HANDLE named = ::CreateFileW(wideName(path).c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) {
    return PathEntry{PathEntry::Kind::missing, errorNumber(::GetLastError(), path)};
  }
  PathEntry entry;
  switch (::GetFileType(named)) {
    case FILE_TYPE_CHAR:
      entry.kind = PathEntry::Kind::characterDevice;
      break;
    case FILE_TYPE_PIPE:
      entry.kind = PathEntry::Kind::fifo;
      break;
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION information{};
      if (!::GetFileInformationByHandle(named, &information)) {
        entry.kind = PathEntry::Kind::other;
        break;
      }
      if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        entry.kind = PathEntry::Kind::directory;
      } else {
        entry.kind = PathEntry::Kind::regular;
        if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
          entry.writeError = base::kAccessDenied;
        }
      }
      break;
    }
    default:
      entry.kind = PathEntry::Kind::other;
      break;
  }
  ::CloseHandle(named);
  return entry;
}

// A Windows name never leads to a process's own handles.
int standardStreamNamed(const std::string&) { return -1; }

FileIdentity identify(const File& file) {
  if (!file.isOpen()) return FileIdentity{};
  return identifyHandle(handleOf(file));
}

uint64_t nameCount(const File& file) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!file.isOpen() || !::GetFileInformationByHandle(handleOf(file), &information)) return 0;
  return information.nNumberOfLinks;
}

FileIdentity identifyPath(std::string_view path) {
  // Opened for no access at all, only to be identified; a directory needs
  // the backup flag to be opened.
  const std::string name(path);
  const HANDLE named = ::CreateFileW(wideName(name).c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return FileIdentity{};
  const FileIdentity identity = identifyHandle(named);
  ::CloseHandle(named);
  return identity;
}

// The system's own message, without its closing period and line end ("The
// system cannot find the file specified").
std::string reasonText(uint32_t system) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, system, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message;
  if (length > 0 && text != nullptr) message.assign(text, length);
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) message = "Windows error " + std::to_string(system);
  return message;
}

}  // namespace kstn::platform
