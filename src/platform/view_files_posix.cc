// POSIX implementation of kstnview's files.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/view_files.h"

namespace kstn::platform {

namespace {

std::string reason(int error) { return std::strerror(error); }

CalendarDate localDate(time_t seconds) {
  struct tm parts {};
  if (::localtime_r(&seconds, &parts) == nullptr) return {};
  return CalendarDate{static_cast<uint16_t>(parts.tm_year + 1900),
                      static_cast<uint8_t>(parts.tm_mon + 1), static_cast<uint8_t>(parts.tm_mday)};
}

// Reads `fd` into `out` until its end or until `out` holds `most` bytes;
// the errno of a failed read, else 0.
int readAll(int fd, std::string& out, std::size_t most) {
  char buffer[65536];
  while (out.size() < most) {
    const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, most - out.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return 0;
}

// A regular file's size is known: room for it (up to `most`) in one
// allocation, instead of a string that doubles its way up and holds both
// copies while it does. A pipe or a device gets no reservation.
void reserveForFile(int fd, std::string& out, std::size_t most) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return;
  out.reserve(std::min(static_cast<std::size_t>(info.st_size), most));
}

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

// Writes a device or a pipe named by the user in place.
std::string writeInPlace(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return reason(errno);
  int error = writeAll(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? std::string() : reason(error);
}

}  // namespace

WholeFile readWholeFile(const std::string& path, std::size_t most) {
  WholeFile file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    file.error = reason(errno);
    return file;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    file.error = reason(errno);
  } else if (S_ISDIR(info.st_mode)) {
    file.error = reason(EISDIR);
  } else {
    file.modified = localDate(info.st_mtime);
    reserveForFile(fd, file.bytes, most);
    const int error = readAll(fd, file.bytes, most);
    if (error != 0) file.error = reason(error);
  }
  ::close(fd);
  return file;
}

WholeFile readWholeStandardInput(std::size_t most) {
  WholeFile file;
  file.modified = todaysDate();
  reserveForFile(0, file.bytes, most);
  const int error = readAll(0, file.bytes, most);
  if (error != 0) file.error = reason(error);
  return file;
}

CalendarDate todaysDate() { return localDate(::time(nullptr)); }

bool standardOutputIsTerminal() { return ::isatty(1) == 1; }

bool namesTerminal(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool terminal = ::isatty(fd) == 1;
  ::close(fd);
  return terminal;
}

std::string writeAllToStandardOutput(std::string_view bytes) {
  const int error = writeAll(1, bytes);
  return error == 0 ? std::string() : reason(error);
}

void writeStandardError(std::string_view bytes) { (void)writeAll(2, bytes); }

std::string replaceFile(const std::string& path, std::string_view bytes) {
  std::string target = path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
  }
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return reason(EISDIR);
  if (exists && !S_ISREG(info.st_mode)) return writeInPlace(target, bytes);

  const std::size_t slash = target.find_last_of('/');
  const std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporary = directory + "." + name + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return reason(errno);

  mode_t mode;
  if (exists) {
    mode = info.st_mode & 07777;
    // Keeping the owner only works for root; the bits are what matters.
    (void)!::fchown(fd, info.st_uid, info.st_gid);
  } else {
    const mode_t mask = ::umask(0);  // reading the umask means setting it
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  int error = 0;
  if (::fchmod(fd, mode) != 0) error = errno;
  if (error == 0) error = writeAll(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return reason(error);
  }
  return {};
}

}  // namespace kstn::platform
