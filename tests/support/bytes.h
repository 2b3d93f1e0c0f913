// Byte-for-byte comparison of listings, with a readable report.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kstn::testing {

// Control bytes and bytes above 0x7E shown as \xNN.
std::string escapeBytes(std::string_view bytes);

// Succeeds when the two are identical; otherwise names the first differing
// line (CR LF separated), with both versions escaped.
::testing::AssertionResult sameBytes(std::string_view actual, std::string_view expected);

#define EXPECT_SAME_BYTES(actual, expected) \
  EXPECT_TRUE(::kstn::testing::sameBytes((actual), (expected)))

}  // namespace kstn::testing
