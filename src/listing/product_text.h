// The lister's own name and notice, shown at the end of both listings and on
// the screen.
#pragma once

#include <string_view>

namespace kstn::listing {

inline constexpr std::string_view kNoticeFirstPart = "Freeware for BBS sysops.";
inline constexpr std::string_view kNoticeSecondPart = " Share it freely.";

}  // namespace kstn::listing
