// The longest text the lister holds in one value or writes as one piece:
// a line of kstn.cfg, the listing's title, the colour form of the title
// line. The board's programs kept a text's length in one byte.
#pragma once

#include <cstddef>

namespace kstn::base {

inline constexpr std::size_t kLongestText = 255;

}  // namespace kstn::base
