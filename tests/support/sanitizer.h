// Whether the tests and the program were built with AddressSanitizer (the
// sanitizer builds of this project always include it). Its runtime changes
// what a run costs: freed memory is held in quarantine, everything is
// slower, and the runtime needs file descriptors of its own.
#pragma once

namespace kstn::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

}  // namespace kstn::test
