/*
 * Checks that intField pads a number with blanks on the left up to the width and writes a wider
 * number whole.
 */
#include "lister/numbers/int_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/bytes.h"

namespace kstn::numbers {
namespace {

using test::blanks;

TEST(IntFieldTest, RightAlignsAndNeverCuts) {
  struct Row {
    int32_t value;
    int width;
    std::string expected;
    const char* why;
  };
  // -5 in width 4 gets two blanks, since the sign takes a column. The most negative value has no
  // positive 32-bit counterpart, so negating it in int32_t could not yield its digits.
  const Row rows[] = {
      {-5, 4, "  -5", "the sign counts toward the width"},
      {12345, 4, "12345", "a wider number is written whole"},
      {0, 1, "0", "zero is one digit"},
      {65535, 6, " 65535", "a widened unsigned 16-bit sum"},
      {-2147483648, 9, "-2147483648", "the most negative value has all ten digits"},
      {2147483647, 15, "     2147483647", "the widest field"},
      {-32768, 6, "-32768", "exactly the width adds no blank"},
      {7, 0, "7", "width 0 adds nothing"},
      {7, 255, blanks(254) + "7", "the largest width"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(intField(row.value, row.width).view(), row.expected);
  }
}

}  // namespace
}  // namespace kstn::numbers
