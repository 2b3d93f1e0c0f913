// The POSIX calls of the file layer, and the board's numbers for errno.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "base/error_numbers.h"
#include "platform/file_system.h"
#include "platform/file_system_core.h"

namespace kstn::platform {

// A user file or listing past 2 GiB must keep its whole size and offsets: a
// 32-bit system (armhf) has a 64-bit off_t only with _FILE_OFFSET_BITS=64,
// which its toolchain file sets.
static_assert(sizeof(off_t) >= 8, "off_t must have 64 bits: build with -D_FILE_OFFSET_BITS=64");

namespace {

int fdOf(const File& file) { return static_cast<int>(FileAccess::handle(file)); }

File adopt(int fd) { return FileAccess::adopt(fd); }

uint16_t errorNumber(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      // Either the file or a directory leading to it is missing; the
      // board's numbering tells the two apart.
      return missingNameError(path, "/");
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return base::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return base::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return base::kAccessDenied;
    case EROFS:
      return base::kWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return base::kDiskFull;
    case EIO:
      return base::kGeneralFailure;
    default:
      return static_cast<uint16_t>(error);
  }
}

Failure failureOf(int error, const std::string& path = std::string()) {
  return Failure{errorNumber(error, path), static_cast<uint32_t>(error)};
}

Result<File> notOpened(int error, const std::string& path) { return failureOf(error, path); }

int openRetrying(const std::string& name, int flags) {
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

Result<File> openWith(std::string_view path, int flags) {
  const std::string name(path);
  const int fd = openRetrying(name, flags);
  if (fd < 0) return notOpened(errno, name);
  return adopt(fd);
}

bool isFifo(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

bool isClosed(int fd) { return ::fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

// A standard stream the caller handed over cannot be close-on-exec: the exec
// would have closed it. One that is was opened in this process before the
// run began, by a preloaded library, on a number the caller had left closed.
bool notHandedOver(int fd) {
  const int flags = ::fcntl(fd, F_GETFD);
  return (flags < 0 && errno == EBADF) || (flags >= 0 && (flags & FD_CLOEXEC) != 0);
}

// Takes the lowest free descriptor, which is `fd` while those below it are
// taken: the null device, or where there is none (a bare chroot) one end of
// a pipe, the other end closed again unless it fills the next gap.
void takePlaceholder(int fd) {
  if (::open("/dev/null", O_RDWR) == fd) return;
  int ends[2];
  if (::pipe(ends) != 0) return;
  if (ends[1] > 2) ::close(ends[1]);
}

}  // namespace

File::Handle standardHandle(int stream) { return stream; }

bool missingAtStart(int stream) { return notHandedOver(stream); }

void holdSlot(int stream) {
  if (isClosed(stream)) takePlaceholder(stream);
}

Failure closeHandle(File::Handle handle) {
  // An interrupted close has closed the descriptor all the same.
  if (::close(static_cast<int>(handle)) != 0 && errno != EINTR) return failureOf(errno);
  return Failure{};
}

Failure systemFailure(uint32_t system) { return failureOf(static_cast<int>(system)); }

Failure badFile() { return failureOf(EBADF); }

Failure diskFull() { return Failure{base::kDiskFull, ENOSPC}; }

namespace {

// Opens for reading and writing (nothing is ever written), so that a file
// that may not be written fails with 5. A FIFO is checked for write
// permission and then opened for reading only: a writer of its own FIFO
// would never see the end of the data.
Result<File> openReadWrite(std::string_view path) {
  const std::string name(path);
  // The path is looked at again after every open, since it may name a
  // FIFO one moment and a file the next.
  for (;;) {
    struct stat named {};
    if (::stat(name.c_str(), &named) == 0 && S_ISFIFO(named.st_mode)) {
      if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) {
        return notOpened(errno, name);
      }
      const int fd = openRetrying(name, O_RDONLY);
      if (fd < 0) return notOpened(errno, name);
      if (isFifo(fd)) return adopt(fd);
      ::close(fd);  // no longer a FIFO: opened again for reading and writing
    }
    const int fd = openRetrying(name, O_RDWR);
    if (fd < 0) return notOpened(errno, name);
    if (!isFifo(fd)) return adopt(fd);
    ::close(fd);  // became a FIFO after it was looked at
  }
}

}  // namespace

// Opened only to be identified: no access to the contents, so that a
// FIFO is not waited on, a terminal not taken and no read permission is
// needed. Where the system has no such opens, a read that does not wait.
#ifdef O_PATH
constexpr int kIdentifyOnly = O_PATH;
#else
constexpr int kIdentifyOnly = O_RDONLY | O_NONBLOCK | O_NOCTTY;
#endif

Result<File> systemOpen(std::string_view path, OpenMode mode) {
  switch (mode) {
    case OpenMode::reading:
      return openWith(path, O_RDONLY);
    case OpenMode::readingAside:
      return openWith(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    case OpenMode::readWrite:
      return openReadWrite(path);
    case OpenMode::writeKeeping:
      // Without O_TRUNC: emptied by systemTruncate once it has been judged.
      return openWith(path, O_WRONLY | O_CREAT);
    case OpenMode::identify:
      return openWith(path, kIdentifyOnly);
    case OpenMode::entry:
      return openWith(path, kIdentifyOnly | O_NOFOLLOW);
  }
  return failureOf(EINVAL);
}

Failure systemTruncate(const File& file) {
  int result;
  do {
    result = ::ftruncate(fdOf(file), 0);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return failureOf(errno);
  return Failure{};
}

Result<std::size_t> systemRead(const File& file, uint8_t* buffer, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(fdOf(file), buffer, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return failureOf(errno);
  return static_cast<std::size_t>(got);
}

Result<std::size_t> systemWrite(const File& file, const uint8_t* bytes, std::size_t size) {
  ssize_t put;
  do {
    put = ::write(fdOf(file), bytes, size);
  } while (put < 0 && errno == EINTR);
  if (put < 0) return failureOf(errno);
  return static_cast<std::size_t>(put);
}

FileKind kindOf(const File& file) {
  struct stat info {};
  if (::fstat(fdOf(file), &info) != 0) return FileKind::stream;
  if (S_ISREG(info.st_mode)) return FileKind::regular;
  if (S_ISCHR(info.st_mode)) return FileKind::characterDevice;
  return FileKind::stream;
}

Result<uint64_t> systemSize(const File& file) {
  struct stat info {};
  if (::fstat(fdOf(file), &info) != 0) return failureOf(errno);
  return uint64_t{info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0};
}

Failure systemRewind(const File& file) {
  if (::lseek(fdOf(file), 0, SEEK_SET) < 0) return failureOf(errno);
  return Failure{};
}

namespace {

// A character device or a socket is nothing a run could destroy; a socket
// is left out too since what is written to it never comes back as its
// input, as it does through a pipe.
FileIdentity identityOf(const struct stat& info) {
  if (S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode)) return FileIdentity{};
  return FileIdentity{FileIdentity::Kind::known, static_cast<uint64_t>(info.st_dev), 0,
                      static_cast<uint64_t>(info.st_ino), S_ISFIFO(info.st_mode)};
}

// The magic number of a FUSE file system (fstatfs).
constexpr decltype(statfs::f_type) kFuseVolume = 0x65735546;

int64_t nanoseconds(const timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// FUSE numbers each spelling of a name apart, and some of its file
// systems fold letter case (exFAT, FAT): the absolute path the file was
// reached by and what it says of itself go with its number.
void addSpelling(FileIdentity& identity, const struct stat& info, const std::string& spelling) {
  if (spelling.empty() || spelling[0] != '/') return;
  identity.spelling = spelling;
  identity.size = static_cast<uint64_t>(info.st_size);
  identity.modified = nanoseconds(info.st_mtim);
  identity.changed = nanoseconds(info.st_ctim);
}

bool sameEntry(const struct stat& first, const struct stat& second) {
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// True when `folder` is the system's folder of this process's own
// descriptors, under any of its names (/proc/self/fd, /dev/fd,
// /proc/PID/fd, the thread's /proc/thread-self/fd), by identity.
bool isOwnDescriptorFolder(const std::string& folder) {
  struct stat named {};
  if (::stat(folder.c_str(), &named) != 0 || !S_ISDIR(named.st_mode)) return false;
  for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
    struct stat info {};
    if (::stat(own, &info) == 0 && sameEntry(info, named)) return true;
  }
  return false;
}

}  // namespace

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string_view pathSeparators() { return "/"; }

bool sameEntryName(std::string_view first, std::string_view second) { return first == second; }

PathEntry inspectEntry(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return PathEntry{PathEntry::Kind::missing, errorNumber(errno, path)};
  }
  PathEntry entry;
  int access = W_OK;
  if (S_ISREG(info.st_mode)) {
    entry.kind = PathEntry::Kind::regular;
  } else if (S_ISDIR(info.st_mode)) {
    entry.kind = PathEntry::Kind::directory;
    access = W_OK | X_OK;  // an entry is made in it
  } else if (S_ISFIFO(info.st_mode)) {
    entry.kind = PathEntry::Kind::fifo;
  } else if (S_ISCHR(info.st_mode)) {
    entry.kind = PathEntry::Kind::characterDevice;
  } else {
    entry.kind = PathEntry::Kind::other;
  }
  if (::faccessat(AT_FDCWD, path.c_str(), access, AT_EACCESS) != 0) {
    // A FIFO or a device on a read-only file system is still written: its
    // bytes go to the reader or the device, not to the disk.
    const bool passesBytesOn =
        entry.kind == PathEntry::Kind::fifo || entry.kind == PathEntry::Kind::characterDevice;
    if (!(errno == EROFS && passesBytesOn)) entry.writeError = errorNumber(errno, path);
  }
  return entry;
}

int standardStreamNamed(const std::string& path) {
  // The chain of links is walked by hand: the last link, a descriptor's
  // entry, leads to what is open there (the null device holding a closed
  // stream's place), which would hide which descriptor it was.
  std::string name = path;
  for (int hop = 0; hop < 40; ++hop) {
    const std::size_t slash = name.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
    const std::string entry = slash == std::string::npos ? name : name.substr(slash + 1);
    if ((entry == "0" || entry == "1" || entry == "2") && isOwnDescriptorFolder(folder)) {
      return entry[0] - '0';
    }
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return -1;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(name.c_str(), link, sizeof link);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link) return -1;
    const std::string linked(link, static_cast<std::size_t>(length));
    name = linked[0] == '/' || slash == std::string::npos ? linked
                                                          : name.substr(0, slash + 1) + linked;
  }
  return -1;
}

FileIdentity identify(const File& file) {
  if (!file.isOpen()) return FileIdentity{};
  struct stat info {};
  if (::fstat(fdOf(file), &info) != 0) {
    return FileIdentity{FileIdentity::Kind::unknown};
  }
  FileIdentity identity = identityOf(info);
  struct statfs volume {};
  if (identity.kind == FileIdentity::Kind::known && !identity.pipe &&
      ::fstatfs(fdOf(file), &volume) == 0 && volume.f_type == kFuseVolume) {
    char spelling[PATH_MAX];
    const std::string own = "/proc/self/fd/" + std::to_string(fdOf(file));
    const ssize_t length = ::readlink(own.c_str(), spelling, sizeof spelling);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof spelling) {
      addSpelling(identity, info, std::string(spelling, static_cast<std::size_t>(length)));
    }
  }
  return identity;
}

bool entryExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

uint64_t nameCount(const File& file) {
  struct stat info {};
  if (!file.isOpen() || ::fstat(fdOf(file), &info) != 0) return 0;
  return static_cast<uint64_t>(info.st_nlink);
}

FileIdentity identifyPath(std::string_view path) {
  const std::string name(path);
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return FileIdentity{};
  FileIdentity identity = identityOf(info);
  struct statfs volume {};
  char spelling[PATH_MAX];
  if (identity.kind == FileIdentity::Kind::known && !identity.pipe &&
      ::statfs(name.c_str(), &volume) == 0 && volume.f_type == kFuseVolume &&
      ::realpath(name.c_str(), spelling) != nullptr) {
    addSpelling(identity, info, spelling);
  }
  return identity;
}

std::string reasonText(uint32_t system) { return std::strerror(static_cast<int>(system)); }

}  // namespace kstn::platform
