// Byte-for-byte comparison of listings, with a readable report.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kstn::testing {

// The CR LF separated lines of a text, each without its line end; a last
// line without one is kept as it is.
std::vector<std::string_view> splitLines(std::string_view text);

// The lines of a text as copies of their own.
std::vector<std::string> lineCopies(std::string_view text);

// The lines again, each followed by CR LF.
std::string joinLines(const std::vector<std::string>& lines);

// `count` blanks.
inline std::string blanks(std::size_t count) { return std::string(count, ' '); }

// Control bytes and bytes above 0x7E shown as \xNN.
std::string escapeBytes(std::string_view bytes);

// The control bytes (below 0x20, and 0x7F) of `text` that are not in
// `allowed`, in order: what a form must never let through.
std::string strayControls(std::string_view text, std::string_view allowed);

// Succeeds when the two are identical; otherwise names the first differing
// line (CR LF separated), with both versions escaped.
::testing::AssertionResult sameBytes(std::string_view actual, std::string_view expected);

#define EXPECT_SAME_BYTES(actual, expected) \
  EXPECT_TRUE(::kstn::testing::sameBytes((actual), (expected)))

}  // namespace kstn::testing
