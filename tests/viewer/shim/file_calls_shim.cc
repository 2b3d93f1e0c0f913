// Preloaded into kstnview (LD_PRELOAD) by the tests of -o, to put it where
// a real run is only by luck: a signal arriving while the output is being
// made, or a file system without an exchange of names. (A file system
// without unnamed files is a planned failure of the in-process tests.)
// Driven by the environment:
//   KSTN_SHIM_SIGNAL=15          the signal to raise, and where:
//   KSTN_SHIM_SIGNAL_AT=fsync    when the output is flushed (complete,
//                                not yet in place), or
//                      =rename   when it is being put in place
//   KSTN_SHIM_NO_EXCHANGE=1      renameat2 with a flag (an exchange of two
//                                names, a rename only to a free name) fails
//                                with EINVAL, as on a FUSE file system
//   KSTN_SHIM_LINK_AT_READ=NAME  at the first read of the file
//   KSTN_SHIM_LINK_TO=TARGET     TARGET, NAME becomes a symbolic link to it,
//                                in one step, as another program's rename
//                                could make it while kstnview reads
//   KSTN_SHIM_LOG=FILE           each rename's two names appended to FILE,
//                                one line each (renameat2: each one made)
//
// The shim defines the C library's own symbols, so it must see the
// library's names as they are, without the 64-bit file offsets and time a
// 32-bit build asks for, which rename some of them.
#undef _TIME_BITS
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool wanted(const char* variable, const char* value) {
  const char* set = ::getenv(variable);
  return set != nullptr && ::strcmp(set, value) == 0;
}

void signalAt(const char* place) {
  const char* signal = ::getenv("KSTN_SHIM_SIGNAL");
  if (signal != nullptr && wanted("KSTN_SHIM_SIGNAL_AT", place)) ::raise(::atoi(signal));
}

void log(const char* from, const char* to) {
  const char* file = ::getenv("KSTN_SHIM_LOG");
  if (file == nullptr) return;
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  for (const char* name : {from, to}) {
    (void)!::write(fd, name, ::strlen(name));
    (void)!::write(fd, "\n", 1);
  }
  ::close(fd);
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t size) {
  static bool linked = false;
  const char* name = ::getenv("KSTN_SHIM_LINK_AT_READ");
  const char* target = ::getenv("KSTN_SHIM_LINK_TO");
  struct stat read {};
  struct stat linkedTo {};
  if (!linked && name != nullptr && target != nullptr && ::fstat(fd, &read) == 0 &&
      ::stat(target, &linkedTo) == 0 && read.st_dev == linkedTo.st_dev &&
      read.st_ino == linkedTo.st_ino) {
    linked = true;
    char made[4096];
    ::snprintf(made, sizeof made, "%s.shim", name);
    if (::symlink(target, made) == 0) ::rename(made, name);
  }
  static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
  return real(fd, buffer, size);
}

int fsync(int fd) {
  signalAt("fsync");
  static const auto real = next<int (*)(int)>("fsync");
  return real(fd);
}

int rename(const char* from, const char* to) {
  log(from, to);
  signalAt("rename");
  static const auto real = next<int (*)(const char*, const char*)>("rename");
  return real(from, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  signalAt("rename");
  if (flags != 0 && wanted("KSTN_SHIM_NO_EXCHANGE", "1")) {
    errno = EINVAL;
    return -1;
  }
  static const auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  const int result = real(fromFolder, from, toFolder, to, flags);
  if (result == 0) log(from, to);
  return result;
}

}  // extern "C"
