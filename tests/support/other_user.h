// The ordinary user a test runs a program as when the suite runs as root,
// for whom permissions do not count: uid and gid 65534.
#pragma once

#include <string>
#include <vector>

namespace kstn::test {

inline constexpr unsigned kNobody = 65534;

// Whether `uid` may reach each of `paths`: search a directory, run a
// program (X_OK). A build under a private home directory is out of another
// user's reach. Asked in a child that becomes that user; needs root.
bool userCanReach(unsigned uid, const std::vector<std::string>& paths);

}  // namespace kstn::test
