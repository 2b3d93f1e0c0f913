// The lister's own name and notice: part of the output, shown at the end of
// both listings and on the screen, and not the package's version.
#pragma once

#include <string_view>

namespace kstn::base {

inline constexpr std::string_view kProductName = "Kestalon";
inline constexpr std::string_view kProductTitle = "User Lister v2.0";
inline constexpr std::string_view kNoticeFirstPart = "Freeware for BBS sysops.";
inline constexpr std::string_view kNoticeSecondPart = " Share it freely.";

}  // namespace kstn::base
