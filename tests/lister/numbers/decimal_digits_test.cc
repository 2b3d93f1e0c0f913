/*
 * Checks how digitString turns a 40-bit value into twelve decimal digits, held as one integer, and
 * a decimal exponent. The value is scaled by a power of ten towards one digit before the point,
 * corrected if it missed, then cut after twelve digits and not rounded. The number of decimals
 * asked for limits the scaling, so a small value may give digits of 0.
 */
#include "lister/numbers/decimal_digits.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "lister/numbers/real40.h"

namespace kstn::numbers {
namespace {

// m * 2^e, exact for m < 2^40.
Real40 dyadic(bool negative, uint64_t m, int32_t e) { return Real40::fromParts(negative, m, e); }

// The expected strings were worked out on their own, with exact fractions:
// estimate, scale and correct with a rounding to 40 bits at each step, then
// cut the exact expansion after twelve digits.
TEST(DecimalDigitsTest, TwelveDigitsAfterTheScaling) {
  // The point belongs after the first digit: 221250000000 with exponent 1 reads 2.2125 * 10, or
  // 22.125.
  struct Row {
    Real40 value;
    int64_t decimals;
    uint64_t digits;
    int64_t exponent;
    const char* why;
  };
  // For 75 the estimate is 2, and 75 / 100 = 0.75 is below 1, so it is multiplied by ten to 7.5
  // and the exponent drops to 1.
  const Row rows[] = {
      {Real40(), 2, 0, 0, "zero"},
      {dyadic(false, 25, -3), 2, 312500000000, 0, "3.125 is not scaled"},
      {dyadic(false, 87, -3), 2, 108749999999, 1, "10.875 / 10 rounds below 1.0875"},
      {dyadic(false, 177, -3), 2, 221250000000, 1, "22.125 / 10 rounds above 2.2125"},
      {dyadic(true, 87, -3), 2, 108749999999, 1, "the sign plays no part"},
      {dyadic(false, 79, -3), 2, 987500000000, 0, "9.875: scaled below 1, corrected"},
      {dyadic(false, 1, -3), 2, 125000000000, -1, "0.125"},
      {Real40::fromInt(10), 2, 100000000000, 1, "10 is scaled to exactly 1"},
      {Real40::fromInt(100), 2, 100000000000, 2, "100 is scaled to exactly 1"},
      {Real40::fromInt(75), 2, 750000000000, 1, "75: the estimate one high, corrected"},
      {dyadic(false, 1, -7), 2, 781250000000, -3, "0.0078125"},
      {dyadic(false, 1, -8), 2, 390625000000, -3, "0.00390625"},
      {Real40::fromInt(2147483647), 2, 214748364700, 9, "the widest integer"},
      {dyadic(false, 1, -20), 2, 0, -6, "too small for two decimals: not scaled"},
      {dyadic(false, 1, -20), 10, 953674316406, -7, "with ten decimals it is"},
      {dyadic(false, 1, -128), 40, 293873587705, -39, "the scale stops at 10^38"},
      {dyadic(false, 1, -130), 40, 734683969263, -40,
       "10^38, two corrections by ten; 10^39 at once would give ...264"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const DigitString result = digitString(row.value, row.decimals);
    EXPECT_EQ(result.digits, row.digits);
    EXPECT_EQ(result.exponent, row.exponent);
  }
}

}  // namespace
}  // namespace kstn::numbers
