// Which system this build is for, for the texts that name its ways: where
// the full description is (a manual page, or README.txt beside the program
// on Windows) and how a variable is written ($PAGER, %PAGER%). The system
// calls themselves stay in the platform's own files; both branches of a
// text compile on every system.
#pragma once

namespace kstn::platform {

#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

}  // namespace kstn::platform
