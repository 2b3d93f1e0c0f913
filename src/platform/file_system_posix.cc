// POSIX implementation of the file layer.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"

namespace kstn::platform {

struct FileAccess {
  static File make(int fd) { return File(fd, true); }
  static int release(File& file) {
    const int fd = file.fd_;
    file.fd_ = -1;
    return fd;
  }
};

namespace {

std::string systemPath(std::string_view path) {
  // A NUL byte inside a configured path ends the name, as it would for any
  // program handing the path to the system.
  return std::string(path.substr(0, kMaxPathBytes));
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// ENOENT means either the file or a directory leading to it is missing; the
// board's numbering tells the two apart.
uint16_t missingFileError(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return 2;
  const std::string directory = slash == 0 ? std::string("/") : path.substr(0, slash);
  return isDirectory(directory) ? 2 : 3;
}

uint16_t errorNumber(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      return missingFileError(path);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return 5;
    case EROFS:
      return 150;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    case EIO:
      return 162;
    default:
      return static_cast<uint16_t>(error);
  }
}

OpenResult openWith(std::string_view path, int flags) {
  const std::string name = systemPath(path);
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return OpenResult{File(), errorNumber(errno, name)};
  return OpenResult{FileAccess::make(fd), 0};
}

}  // namespace

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (owned_ && fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    owned_ = other.owned_;
    other.fd_ = -1;
  }
  return *this;
}

File::~File() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

OpenResult openForReading(std::string_view path) { return openWith(path, O_RDONLY); }

OpenResult openForReadWrite(std::string_view path) { return openWith(path, O_RDWR); }

OpenResult createEmpty(std::string_view path) {
  return openWith(path, O_WRONLY | O_CREAT | O_TRUNC);
}

ReadResult readSome(const File& file, uint8_t* buffer, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(file.descriptor(), buffer, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return ReadResult{0, errorNumber(errno, std::string())};
  return ReadResult{static_cast<std::size_t>(got), 0};
}

uint16_t writeAll(const File& file, const uint8_t* bytes, std::size_t size) {
  // A short write is taken up again: on a disk file the next try reports
  // the full disk (or the file-size limit), on a pipe it simply goes on.
  while (size > 0) {
    const ssize_t put = ::write(file.descriptor(), bytes, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errorNumber(errno, std::string());
    }
    if (put == 0) return 101;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return 0;
}

bool isCharacterDevice(const File& file) {
  struct stat info {};
  return ::fstat(file.descriptor(), &info) == 0 && S_ISCHR(info.st_mode);
}

bool namesSameRegularFile(std::string_view path, const File& file) {
  struct stat open {};
  if (::fstat(file.descriptor(), &open) != 0 || !S_ISREG(open.st_mode)) return false;
  struct stat named {};
  const std::string name = systemPath(path);
  if (::stat(name.c_str(), &named) != 0) return false;
  return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

uint16_t close(File& file) {
  if (!file.isOpen() || !file.ownsDescriptor()) return 0;
  // The descriptor is gone whatever close says, so it is forgotten first.
  const int fd = FileAccess::release(file);
  if (::close(fd) != 0 && errno != EINTR) return errorNumber(errno, std::string());
  return 0;
}

}  // namespace kstn::platform
