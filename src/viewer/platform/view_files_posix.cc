// The POSIX calls of kstnview's files.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "platform/file_system.h"
#include "platform/file_system_core.h"
#include "platform/local_date.h"
#include "viewer/platform/view_files.h"
#include "viewer/platform/view_files_core.h"

namespace kstn::platform {

namespace {

int fdOf(const File& file) { return static_cast<int>(FileAccess::handle(file)); }

Failure systemCode(int error) { return systemFailure(static_cast<uint32_t>(error)); }

// The name that a path to nothing creates: the path itself, or, when it is
// a symbolic link to a missing file (a link made before its target), the
// name at the end of the chain of links, each relative one taken from the
// directory of the link that holds it. The errno of a failure, else 0.
int missingTarget(const std::string& path, std::string& target) {
  std::string name = path;
  // The system's own bound on a chain of links.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) {
      if (errno != ENOENT) return errno;
      target = name;
      return 0;
    }
    if (!S_ISLNK(info.st_mode)) {
      target = name;  // made by someone else meanwhile: replaced as usual
      return 0;
    }
    char link[PATH_MAX];
    const ssize_t length = ::readlink(name.c_str(), link, sizeof link);
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) >= sizeof link) return ENAMETOOLONG;
    if (length == 0) return ENOENT;
    const std::string linked(link, static_cast<std::size_t>(length));
    const std::size_t slash = name.find_last_of('/');
    if (linked[0] == '/' || slash == std::string::npos) {
      name = linked;
    } else {
      name = name.substr(0, slash + 1) + linked;
    }
  }
  return ELOOP;
}

// Every signal whose default ends the program and that can be caught: a
// closed terminal, Ctrl-C, a shutdown, Ctrl-\, a CPU time limit, a fault of
// the program itself, the real-time signals. SIGXFSZ is among them though
// the program ignores it (a write past the file-size limit fails instead):
// a caller's handler never runs in its place.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

template <typename Each>
void forEachEndingSignal(const Each& each) {
  for (const int signal : kEndingSignals) each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}

extern "C" void removeTemporaryAndEnd(int signal) {
  removePendingTemporary();
  struct sigaction usual {};
  usual.sa_handler = SIG_DFL;
  ::sigemptyset(&usual.sa_mask);
  ::sigaction(signal, &usual, nullptr);
  ::raise(signal);  // taken once the handler returns: the program ends by it
}

sigset_t endingSignals() {
  sigset_t signals;
  ::sigemptyset(&signals);
  forEachEndingSignal([&signals](int signal) { ::sigaddset(&signals, signal); });
  return signals;
}

sigset_t maskBeforeHolding;

}  // namespace

const std::string_view kPathSeparators = "/";

OpenedToView systemOpenToView(const std::string& path) {
  OpenedToView opened;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    opened.error = systemCode(errno);
    return opened;
  }
  File file = FileAccess::adopt(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    opened.error = systemCode(errno);
  } else if (S_ISDIR(info.st_mode)) {
    opened.error = ViewError{systemCode(EISDIR), ViewErrorKind::isDirectory};
  } else {
    opened.modified = localDateOf(info.st_mtime);
    opened.file = std::move(file);
  }
  return opened;
}

Failure writeShown(const File& file, std::string_view bytes) { return writeAll(file, bytes); }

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

bool namesPipeOnly(const std::string&) { return false; }

OutputFacts describeOutput(const std::string& path) {
  OutputFacts out;
  out.target = path;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno == ENOENT ? missingTarget(path, out.target) : errno;
    if (error != 0) {
      out.failure = systemCode(error);
      return out;
    }
    const mode_t mask = ::umask(0);  // reading the umask means setting it
    ::umask(mask);
    out.permissions = 0666 & ~mask;
    out.kind = OutputFacts::Kind::missing;
    return out;
  }
  if (S_ISDIR(info.st_mode)) {
    out.kind = OutputFacts::Kind::directory;
    out.failure = systemCode(EISDIR);
    return out;
  }
  if (!S_ISREG(info.st_mode)) {
    out.kind = OutputFacts::Kind::device;
    return out;
  }
  out.kind = OutputFacts::Kind::file;
  struct stat named {};
  if (::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
      out.failure = systemCode(errno);
      out.target.clear();
      return out;
    }
    out.target = resolved;
  }
  // The effective user's right, so root may, as with cp.
  if (::faccessat(AT_FDCWD, out.target.c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EROFS)) {
    out.failure = systemCode(errno);
    out.writable = false;
  }
  out.permissions = info.st_mode & 07777;
  out.owner = info.st_uid;
  out.group = info.st_gid;
  return out;
}

Result<File> systemOpenDevice(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return systemCode(errno);
  return FileAccess::adopt(fd);
}

#ifdef O_TMPFILE
bool makesUnnamedFiles() { return true; }

Result<File> systemCreateUnnamed(const std::string& directory) {
  const std::string folder = directory.empty() ? "." : directory;
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return systemCode(errno);
  return FileAccess::adopt(fd);
}
#else
bool makesUnnamedFiles() { return false; }

Result<File> systemCreateUnnamed(const std::string&) { return systemCode(EOPNOTSUPP); }
#endif

// Refused by the file system or the kernel: the named way. Anything else
// (a missing directory, no permission) is the answer.
bool unnamedRefused(const Failure& failure) {
  return failure.system == EOPNOTSUPP || failure.system == EISDIR || failure.system == EINVAL;
}

Naming systemNameUnnamed(const File& file, const std::string& name) {
  const std::string open = "/proc/self/fd/" + std::to_string(fdOf(file));
  if (::linkat(AT_FDCWD, open.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return {};
  // Without /proc the unnamed file cannot be linked: it is given up for the
  // named way.
  if (errno == ENOENT && ::access("/proc/self/fd", X_OK) != 0) return {Failure{}, true};
  return {systemCode(errno)};
}

Result<File> systemCreateExclusive(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return systemCode(errno);
  return FileAccess::adopt(fd);
}

bool nameTaken(const Failure& failure) { return failure.system == EEXIST; }

Failure systemPrepareTemporary(const File& file, const OutputTarget& target) {
  // The owner where that may be given (only root can), then the old file's
  // permission bits (or a new file's for the umask).
  if (target.existed) (void)!::fchown(fdOf(file), target.owner, target.group);
  if (::fchmod(fdOf(file), static_cast<mode_t>(target.permissions)) != 0) return systemCode(errno);
  return Failure{};
}

Failure finishTemporary(const std::string&, const OutputTarget&) { return Failure{}; }

Failure systemSyncFile(const File& file) {
  if (::fsync(fdOf(file)) != 0) return systemCode(errno);
  return Failure{};
}

Failure systemRenameOver(const std::string& temporary, const std::string& target) {
  if (::rename(temporary.c_str(), target.c_str()) != 0) return systemCode(errno);
  return Failure{};
}

namespace {

Failure renameFlagged(const std::string& temporary, const std::string& target, unsigned flags) {
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), flags) != 0) {
    return systemCode(errno);
  }
  return Failure{};
}

}  // namespace

bool exchangesNames() { return true; }

Failure systemExchangeNames(const std::string& temporary, const std::string& target) {
  return renameFlagged(temporary, target, RENAME_EXCHANGE);
}

Failure systemRenameIfFree(const std::string& temporary, const std::string& target) {
  return renameFlagged(temporary, target, RENAME_NOREPLACE);
}

// EINVAL: the file system takes no such flag (FUSE, some network file
// systems); ENOSYS: the kernel has no renameat2; EOPNOTSUPP: refused as such.
bool exchangeRefused(const Failure& failure) {
  return failure.system == EINVAL || failure.system == ENOSYS || failure.system == EOPNOTSUPP;
}

bool nameMissing(const Failure& failure) { return failure.system == ENOENT; }

void removeName(const std::string& name) { ::unlink(name.c_str()); }

bool isFolderRefusal(const Failure& failure, bool) {
  return failure.system == EACCES || failure.system == EPERM || failure.system == EROFS;
}

void randomBytes(uint8_t* bytes, std::size_t count) {
  if (::getrandom(bytes, count, GRND_NONBLOCK) == static_cast<ssize_t>(count)) return;
  // No random bytes to be had: the clock and the process, which the
  // exclusive creation makes do with.
  static uint64_t state = static_cast<uint64_t>(::getpid()) << 32;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  state = state * 6364136223846793005U + static_cast<uint64_t>(now.tv_nsec);
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<uint8_t>(state >> (8 * (i % 6) + 16));
  }
}

// A POSIX path has no bound of its own below the file system's.
std::size_t temporaryRoom(const std::string&, std::size_t) {
  return std::numeric_limits<std::size_t>::max();
}

std::size_t characterBytes(const std::string&, std::size_t) { return 1; }

// A signal the caller ignores (nohup's SIGHUP) stays ignored. Only a
// signal left to its default is given the handler, so a second call
// changes nothing.
void watchForEnding() {
  struct sigaction handler {};
  handler.sa_handler = removeTemporaryAndEnd;
  handler.sa_mask = endingSignals();
  forEachEndingSignal([&handler](int signal) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
        current.sa_handler == SIG_DFL) {
      ::sigaction(signal, &handler, nullptr);
    }
  });
}

void holdEnding(bool hold) {
  if (hold) {
    const sigset_t signals = endingSignals();
    ::sigprocmask(SIG_BLOCK, &signals, &maskBeforeHolding);
  } else {
    ::sigprocmask(SIG_SETMASK, &maskBeforeHolding, nullptr);
  }
}

}  // namespace kstn::platform
