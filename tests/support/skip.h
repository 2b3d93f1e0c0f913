// Tests that cannot run here say why, and never pass silently. A test that
// lacks a tool the project installs for its tests (faketime, Chromium,
// libansilove, libpng, groff, mandoc, man) skips with the reason, unless
// the build was configured with KSTN_REQUIRE_ALL_TESTS=ON (as the presets
// that CI uses are): then it fails, since a machine that is to run every
// test is missing a package.
#pragma once

#include <gtest/gtest.h>

#ifndef KSTN_REQUIRE_ALL_TESTS
#define KSTN_REQUIRE_ALL_TESTS 0
#endif

namespace kstn::test {

inline constexpr bool kRequireAllTests = KSTN_REQUIRE_ALL_TESTS != 0;

}  // namespace kstn::test

// Ends the test for want of a tool: `reason` says which.
#define KSTN_SKIP_WITHOUT_TOOL(reason)                                                       \
  do {                                                                                       \
    if (::kstn::test::kRequireAllTests) {                                                    \
      GTEST_FAIL() << reason << ", and this build runs every test (KSTN_REQUIRE_ALL_TESTS)"; \
    }                                                                                        \
    GTEST_SKIP() << reason;                                                                  \
  } while (false)
