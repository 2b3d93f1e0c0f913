/*
 * Sets and reads the file metadata that tests depend on: modification times, the names in a folder
 * and permission bits. Failed system calls throw.
 */
#include "support/file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace kstn::test {

void setModificationTime(const std::string& path, const std::string& utc) {
  struct tm parts {};
  if (::strptime(utc.c_str(), "%Y-%m-%d %H:%M:%S", &parts) == nullptr) {
    throw std::runtime_error("bad time " + utc);
  }
  // timegm reads the parts as UTC whatever the local time zone; the access time is set to the same
  // second.
  const timespec times[2] = {{::timegm(&parts), 0}, {::timegm(&parts), 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    throw std::runtime_error("utimensat " + path);
  }
}

std::string directoryListing(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives the names in no specified order.
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += name + "\n";
  return listing;
}

unsigned permissionBits(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("stat " + path);
  // Drops the file type bits: 0100644 becomes 0644.
  return info.st_mode & 07777;
}

}  // namespace kstn::test
