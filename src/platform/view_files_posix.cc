// The POSIX calls of kstnview's files.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/file_system.h"
#include "platform/file_system_core.h"
#include "platform/view_files.h"
#include "platform/view_files_core.h"

namespace kstn::platform {

namespace {

std::string reason(int error) { return reasonText(static_cast<uint32_t>(error)); }

CalendarDate localDate(time_t seconds) {
  struct tm parts {};
  if (::localtime_r(&seconds, &parts) == nullptr) return {};
  return CalendarDate{static_cast<uint16_t>(parts.tm_year + 1900),
                      static_cast<uint8_t>(parts.tm_mon + 1), static_cast<uint8_t>(parts.tm_mday)};
}

// Writes a device or a pipe named by the user in place.
std::string writeInPlace(const std::string& path, std::string_view bytes) {
  if (const auto failure = plannedFailure(FileOperation::open)) return reasonFor(*failure);
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return reason(errno);
  File device = FileAccess::adopt(fd);
  Failure failure = writeAll(device, bytes);
  const Failure closed = close(device);
  if (failure.error == 0) failure = closed;
  return reasonFor(failure);
}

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

// A temporary's name beside the file it replaces: ".", as much of the
// file's name as fits, "." and six random letters or digits, never longer
// than the file's name or 16 bytes where that is shorter, so that a name
// the file system takes (up to its 255 bytes) always has a temporary it
// takes as well ("page.html" gives ".page.htm.x3Kq9Z").
constexpr std::size_t kShortestTemporary = 16;
constexpr std::size_t kRandomLength = 6;

std::string temporaryName(const std::string& name) {
  const std::size_t length = std::max(name.size(), kShortestTemporary);
  std::string temporary(1, '.');
  temporary.append(name, 0, length - kRandomLength - 2);
  temporary += '.';
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint8_t random[kRandomLength] = {};
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // No random bytes to be had: the clock and the process, which the
    // exclusive creation makes do with.
    static uint64_t state = static_cast<uint64_t>(::getpid()) << 32;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    state = state * 6364136223846793005U + static_cast<uint64_t>(now.tv_nsec);
    for (std::size_t i = 0; i < kRandomLength; ++i) {
      random[i] = static_cast<uint8_t>(state >> (8 * i + 16));
    }
  }
  for (const uint8_t byte : random) temporary += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return temporary;
}

// SIGHUP, SIGINT and SIGTERM (a closed terminal, Ctrl-C, a shutdown) must
// not leave a temporary behind. While a temporary has a name it is in
// `pendingName`, and the handler removes it before the signal ends the
// program as it would have; the steps that give a temporary its name or
// take it away run with the three signals held back.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM};
char pendingName[PATH_MAX];
volatile sig_atomic_t pendingNamed = 0;

extern "C" void removeTemporaryAndEnd(int signal) {
  if (pendingNamed != 0) ::unlink(pendingName);
  struct sigaction usual {};
  usual.sa_handler = SIG_DFL;
  ::sigemptyset(&usual.sa_mask);
  ::sigaction(signal, &usual, nullptr);
  ::raise(signal);  // taken once the handler returns: the program ends by it
}

sigset_t endingSignals() {
  sigset_t signals;
  ::sigemptyset(&signals);
  for (const int signal : kEndingSignals) ::sigaddset(&signals, signal);
  return signals;
}

// A signal the caller ignores (nohup's SIGHUP) stays ignored.
void holdEndingSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction handler {};
  handler.sa_handler = removeTemporaryAndEnd;
  handler.sa_mask = endingSignals();
  for (const int signal : kEndingSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      ::sigaction(signal, &handler, nullptr);
    }
  }
}

// The three signals held back for as long as it lives.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    const sigset_t signals = endingSignals();
    ::sigprocmask(SIG_BLOCK, &signals, &previous_);
  }
  ~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

void setPending(const std::string& name) {
  const std::size_t length = std::min(name.size(), sizeof pendingName - 1);
  std::memcpy(pendingName, name.data(), length);
  pendingName[length] = '\0';
  pendingNamed = 1;
}

struct Replacement {
  std::string target;     // the file replaced, links followed
  std::string directory;  // its directory, with the closing '/', or empty
  std::string name;       // its own name
  mode_t mode;
  const struct stat* old;  // the file replaced, or null for a new one
};

// The permission bits, the owner where that may be given (only root can),
// the bytes and their way to the disk; the errno of a failure, else 0.
int fill(int fd, const Replacement& replacement, std::string_view bytes) {
  if (replacement.old != nullptr) {
    (void)!::fchown(fd, replacement.old->st_uid, replacement.old->st_gid);
  }
  if (::fchmod(fd, replacement.mode) != 0) return errno;
  const Failure failure = writeAll(FileAccess::borrow(fd), bytes);
  if (failure.error != 0) return static_cast<int>(failure.system);
  if (::fsync(fd) != 0) return errno;
  return 0;
}

// Renames the temporary over the target; the errno of a failure, else 0.
int renameOver(const std::string& temporary, const std::string& target) {
  if (const auto failure = plannedFailure(FileOperation::rename)) {
    return static_cast<int>(failure->system);
  }
  return ::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// Returned when the file system makes no unnamed files.
constexpr int kNoUnnamedFiles = -1;

// The file is written unnamed (O_TMPFILE), so that not even SIGKILL or a
// power cut leaves a temporary; once complete it is given a temporary name
// and renamed over the target at once, with the ending signals held back.
// A name cannot be linked over an existing one, hence the temporary name.
int replaceThroughUnnamed(const Replacement& replacement, std::string_view bytes) {
#ifdef O_TMPFILE
  const std::string directory = replacement.directory.empty() ? "." : replacement.directory;
  if (const auto failure = plannedFailure(FileOperation::open)) {
    return static_cast<int>(failure->system);
  }
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Refused by the file system or the kernel: the named way. Anything else
    // (a missing directory, no permission) is the answer.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return kNoUnnamedFiles;
    return errno;
  }
  int error = fill(fd, replacement, bytes);
  if (error == 0) {
    const std::string open = "/proc/self/fd/" + std::to_string(fd);
    const EndingSignalsHeld held;
    std::string temporary;
    error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
      temporary = replacement.directory + temporaryName(replacement.name);
      if (const auto failure = plannedFailure(FileOperation::link)) {
        error = static_cast<int>(failure->system);
        continue;
      }
      error = ::linkat(AT_FDCWD, open.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0
                  ? 0
                  : errno;
    }
    if (error == 0) {
      // Linked: the temporary's name is ours until the rename takes it.
      error = renameOver(temporary, replacement.target);
      if (error != 0) ::unlink(temporary.c_str());
    }
    // Without /proc the unnamed file cannot be linked: it is given up for
    // the named way.
    if (error == ENOENT && ::access("/proc/self/fd", X_OK) != 0) error = kNoUnnamedFiles;
  }
  ::close(fd);
  return error;
#else
  (void)replacement;
  (void)bytes;
  return kNoUnnamedFiles;
#endif
}

// A named temporary from the start, for file systems without unnamed
// files; a signal's handler removes it.
int replaceThroughNamed(const Replacement& replacement, std::string_view bytes) {
  std::string temporary;
  int fd = -1;
  {
    const EndingSignalsHeld held;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temporary = replacement.directory + temporaryName(replacement.name);
      if (const auto failure = plannedFailure(FileOperation::open)) {
        return static_cast<int>(failure->system);
      }
      fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
      if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    setPending(temporary);
  }
  int error = fill(fd, replacement, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  const EndingSignalsHeld held;
  if (error == 0) error = renameOver(temporary, replacement.target);
  if (error != 0) ::unlink(temporary.c_str());
  pendingNamed = 0;
  return error;
}

}  // namespace

OpenedToView openToView(const std::string& path) {
  OpenedToView opened;
  if (const auto failure = plannedFailure(FileOperation::open)) {
    opened.error = reasonFor(*failure);
    return opened;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    opened.error = reason(errno);
    return opened;
  }
  File file = FileAccess::adopt(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    opened.error = reason(errno);
  } else if (S_ISDIR(info.st_mode)) {
    opened.error = reason(EISDIR);
  } else {
    opened.modified = localDate(info.st_mtime);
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

OutputFailure replaceFile(const std::string& path, std::string_view bytes) {
  // The file standard output or error is on is written through the stream,
  // at its position: a file opened with >> keeps what it held, and whatever
  // the caller writes after kstnview follows the output.
  if (const auto through = writeThroughStandardStream(path, bytes)) return {*through, {}};
  std::string target = path;
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (!exists) {
    // A loop of links (ELOOP) or a path that cannot be is refused here,
    // before anything is made; only a missing name is created.
    if (errno != ENOENT) return {reason(errno), {}};
    const int error = missingTarget(path, target);
    if (error != 0) return {reason(error), {}};
  } else if (S_ISDIR(info.st_mode)) {
    return {reason(EISDIR), {}};
  } else if (!S_ISREG(info.st_mode)) {
    return {writeInPlace(path, bytes), {}};
  } else {
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
      // A link whose file has no name to be found (the entry of a deleted
      // file's descriptor in /proc) cannot be followed; replacing the link
      // itself instead would change what the user made.
      char resolved[PATH_MAX];
      if (::realpath(path.c_str(), resolved) == nullptr) {
        return {"the file this link leads to has no name to replace (" + reason(errno) + ")", {}};
      }
      target = resolved;
    }
    // A file the user may not write is not replaced behind its back: the
    // rename would need only the folder's permission. The effective user's
    // right decides, so root may, as with cp.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EROFS)) {
      return {reason(errno), {}};
    }
  }

  mode_t mode;
  if (exists) {
    mode = info.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);  // reading the umask means setting it
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  holdEndingSignals();
  const std::size_t slash = target.find_last_of('/');
  const std::string directory =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  Replacement replacement{target, directory, name, mode, exists ? &info : nullptr};
  int error = replaceThroughUnnamed(replacement, bytes);
  if (error == kNoUnnamedFiles) error = replaceThroughNamed(replacement, bytes);
  if (error == 0) return {};
  // The temporary and the rename need the folder's permission, not the
  // file's: a folder that may not be written in is named as the culprit.
  if (error == EACCES || error == EPERM || error == EROFS) {
    return {reason(error), folderShown(target, "/")};
  }
  return {reason(error), {}};
}

}  // namespace kstn::platform
