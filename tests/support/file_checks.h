// Small file helpers for the tests that run the programs: file times, the
// names in a directory, permission bits.
#pragma once

#include <string>

namespace kstn::test {

// Sets a file's modification time, as "1996-12-22 12:00:00" in UTC.
void setModificationTime(const std::string& path, const std::string& utc);

// The names in a directory, sorted.
std::string directoryListing(const std::string& path);

// The permission bits of a file.
unsigned permissionBits(const std::string& path);

}  // namespace kstn::test
