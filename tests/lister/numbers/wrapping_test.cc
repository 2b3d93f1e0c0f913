/*
 * Checks the helpers that cut integers to 16 or 32 bits and those that negate or take a magnitude
 * in an unsigned type. Expected values sit on both sides of each range limit, where the result
 * jumps from one end to the other. The last test joins the two groups: a magnitude cut back to its
 * signed width gives the most negative value again.
 */
#include "lister/numbers/wrapping.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kstn::numbers {
namespace {

TEST(WrappingTest, SixteenBitsWrapAtBothEnds) {
  struct Row {
    // Held in 64 bits so that a row can lie beyond both 16-bit ranges.
    int64_t value;
    // Both results are the same low 16 bits, read as signed and as unsigned. For -32769 those bits
    // are 0x7FFF, so both give 32767; for 32768 they are 0x8000, giving -32768 and 32768.
    int16_t wrapped;
    uint16_t wrappedUnsigned;
  };
  const Row rows[] = {
      {0, 0, 0},
      {32767, 32767, 32767},
      {32768, -32768, 32768},
      {65535, -1, 65535},
      {65536, 0, 0},
      {65537, 1, 1},
      {131070, -2, 65534},
      {-1, -1, 65535},
      {-32768, -32768, 32768},
      {-32769, 32767, 32767},
      {-65536, 0, 0},
      {int64_t{1} << 40, 0, 0},
      {(int64_t{1} << 40) + 0x8001, -32767, 32769},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(wrap16(row.value), row.wrapped);
    EXPECT_EQ(wrapUnsigned16(row.value), row.wrappedUnsigned);
  }
  // The sums are formed in 32-bit unsigned arithmetic before the cut.
  EXPECT_EQ(wrap16(static_cast<uint32_t>(int16_t{-32768}) + uint32_t{0xFFFFFFFFu}), 32767);
  // The upper 16 bits are dropped whatever they hold; 0x8000 remains.
  EXPECT_EQ(wrap16(uint32_t{0xFFFF8000u}), -32768);
}

TEST(WrappingTest, ThirtyTwoBitsWrapAtBothEnds) {
  struct Row {
    int64_t value;
    // The lowest value is spelled -2147483647 - 1 because 2147483648 doesn't fit a 32-bit int
    // literal.
    int32_t wrapped;
  };
  const Row rows[] = {
      {0, 0},           {2147483647, 2147483647}, {2147483648, -2147483647 - 1},
      {4294967295, -1}, {4294967296, 0},          {-2147483649, 2147483647},
      {-1, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(wrap32(row.value), row.wrapped);
  }
  EXPECT_EQ(wrap32(uint32_t{0x80000000u}), -2147483647 - 1);
  EXPECT_EQ(wrap32(uint32_t{0xFFFFFFFEu}), -2);
}

TEST(WrappingTest, NegationAndMagnitudeCoverTheMostNegativeValue) {
  EXPECT_EQ(negateUnsigned(uint32_t{0}), 0u);
  EXPECT_EQ(negateUnsigned(uint32_t{1}), 0xFFFFFFFFu);
  // 2^32 - 2^31 is 2^31 again, so this value is its own negation.
  EXPECT_EQ(negateUnsigned(uint32_t{0x80000000u}), 0x80000000u);
  EXPECT_EQ(negateUnsigned(uint16_t{1}), uint16_t{0xFFFF}) << "stays in 16 bits";
  EXPECT_EQ(negateUnsigned(uint64_t{5}), 0xFFFFFFFFFFFFFFFBu);

  // The result has to be unsigned, as 32768 doesn't fit int16_t.
  EXPECT_EQ(magnitude(int16_t{-32768}), uint16_t{32768});
  EXPECT_EQ(magnitude(int16_t{-1}), uint16_t{1});
  EXPECT_EQ(magnitude(int16_t{32767}), uint16_t{32767});
  EXPECT_EQ(magnitude(int32_t{-2147483647 - 1}), 2147483648u);
  EXPECT_EQ(magnitude(int32_t{-7}), 7u);
  EXPECT_EQ(magnitude(int32_t{0}), 0u);
  EXPECT_EQ(magnitude(int64_t{-9223372036854775807 - 1}), uint64_t{1} << 63);
  EXPECT_EQ(magnitude(int64_t{1} << 40), uint64_t{1} << 40);

  // Cut back to the signed width, the most negative value stays itself.
  EXPECT_EQ(wrap16(magnitude(int16_t{-32768})), -32768);
  EXPECT_EQ(wrap32(magnitude(int32_t{-2147483647 - 1})), -2147483647 - 1);
}

}  // namespace
}  // namespace kstn::numbers
