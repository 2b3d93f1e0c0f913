// The cut the lister makes to every path it reads from kstn.cfg: only the
// first 79 bytes reach the file system, as the board's own programs hand
// them over. kstnview takes its paths whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kstn::base {

inline constexpr std::size_t kMaxPathBytes = 79;

// A NUL byte inside a configured path ends the name, as it would for any
// program handing the path to the system.
inline std::string systemPath(std::string_view path) {
  return std::string(path.substr(0, kMaxPathBytes));
}

}  // namespace kstn::base
