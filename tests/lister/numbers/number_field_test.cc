#include "lister/numbers/number_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

#include "lister/numbers/real40.h"
#include "lister/numbers/uint128.h"
#include "support/bytes.h"

namespace kstn::numbers {
namespace {

using test::blanks;

// m * 2^e, exact for |m| < 2^40.
Real40 dyadic(int64_t m, int32_t e) {
  const uint64_t magnitude = m < 0 ? 0 - static_cast<uint64_t>(m) : static_cast<uint64_t>(m);
  return Real40::fromParts(m < 0, magnitude, e);
}

Real40 quotient(int32_t a, int32_t b) { return Real40::fromInt(a) / Real40::fromInt(b); }

struct FixRow {
  Real40 value;
  int width;
  int decimals;
  std::string expected;
  const char* why;
};

void expectFixRows(const FixRow* begin, const FixRow* end) {
  for (const FixRow* row = begin; row != end; ++row) {
    SCOPED_TRACE(row->why);
    EXPECT_EQ(fixField(row->value, row->width, row->decimals), row->expected);
  }
}

// Halves below 8 are exact in the digit string and go up; from 10 on the
// division by ten decides, so 22.125 goes up and 10.875 down.
TEST(NumberFieldTest, FixRoundsHalfUpOnTheScaledDigitString) {
  const FixRow rows[] = {
      {dyadic(25, -3), 20, 2, "                3.13", "3.125: an exact half goes up"},
      {dyadic(1, -3), 18, 2, "              0.13", "0.125 is scaled by 10 and 100 exactly"},
      {dyadic(79, -3), 18, 2, "              9.88", "9.875 below 10 is exact"},
      {dyadic(33, -2), 6, 1, "   8.3", "8.25 goes through / 10 and * 10 back onto the half"},
      {dyadic(291, -2), 8, 1, "    72.8", "72.75 goes through / 100 and * 10 back onto the half"},
      {dyadic(25, -2), 6, 1, "   6.3", "6.25 in the (6, 1) field"},
      {dyadic(1, -2), 6, 1, "   0.3", "0.25 in the (6, 1) field"},
      {dyadic(177, -3), 18, 2, "             22.13", "22.125 / 10 rounds above 2.2125"},
      {quotient(87, 8), 18, 2, "             10.87", "10.875 / 10 rounds below 1.0875"},
      {dyadic(41, -2), 8, 1, "    10.2", "10.25 / 10 rounds below 1.025"},
      {dyadic(-177, -3), 18, 2, "            -22.13", "a negative half goes away from zero"},
      {quotient(-87, 8), 18, 2, "            -10.87", "the scaling decides for negatives too"},
      {dyadic(-1, -8), 18, 2, "             -0.00",
       "a negative value shown as zero keeps its sign"},
      {dyadic(319, -5), 6, 1, "  10.0", "9.96875 carries through every digit"},
      {dyadic(1, -7), 18, 2, "              0.01", "0.0078125 retains one digit from nothing"},
      {dyadic(1, -8), 18, 2, "              0.00", "0.00390625 rounds to zero"},
      {Real40::fromInt(2147483647), 8, 1, "2147483647.0", "a wide value is not cut"},
      {dyadic(123456789012, 0), 20, 2, "     123456789010.00",
       "the twelfth significant digit shows as 0"},
      {Real40(), 20, 2, "                0.00", "zero"},
      {Real40::fromInt(75), 20, 2, "               75.00", "75 percent"},
      {Real40::fromInt(100), 20, 2, "              100.00", "100 percent"},
      {dyadic(25, -1), 20, 2, "               12.50", "12.5 percent"},
  };
  expectFixRows(std::begin(rows), std::end(rows));
}

// Inexact quotients close to a decimal half: the 40-bit roundings of the
// division, the scaling and the correction settle which side they fall on.
TEST(NumberFieldTest, FixOfNearHalfQuotientsFollowsTheFortyBitValue) {
  const Real40 hundred = Real40::fromInt(100);
  const FixRow rows[] = {
      {quotient(1999, 200), 18, 2, "              9.99", "1999/200 is just below 9.995"},
      {quotient(1999, 200), 18, 3, "             9.995", "one more decimal shows the half"},
      {quotient(2001, 200), 18, 2, "             10.01", "2001/200 stays above 10.005 when scaled"},
      {quotient(1999, 2000), 6, 2, "  1.00", "0.9995 carries into the units"},
      {quotient(12345, 1000), 8, 2, "   12.35", "12.345 is just above the half"},
      {quotient(1999, 2000) * hundred, 20, 2, "               99.95",
       "a percentage: 99.9499999999... shows 99.95"},
      {quotient(1, 3) * hundred, 20, 2, "               33.33", "a third as a percentage"},
      {quotient(2, 3), 6, 1, "   0.7", "two thirds"},
  };
  expectFixRows(std::begin(rows), std::end(rows));
}

// Values far outside a board's range still follow the same steps: the
// power of ten is exact however large, and the text is never cut.
TEST(NumberFieldTest, FixOfExtremeValuesStaysExact) {
  const std::string fiftyZeros(50, '0');
  const FixRow rows[] = {
      {dyadic(1, 200), 0, 1, "16069380443" + fiftyZeros + ".0",
       "2^200 scaled by an exact 10^60, eleven digits then zeros"},
      {dyadic((int64_t{1} << 40) - 1, 156), 0, 0, "10043362777" + std::string(49, '0'),
       "just below 2^196 the estimate is a decade low and the scaled value is above 10"},
      {dyadic(1, 5000), 0, 0, "14124670321" + std::string(1495, '0'),
       "2^5000 / 10^1504, a power too long to form exactly at first"},
      {dyadic(1, -1650), 0, 500, "0." + std::string(496, '0') + "1998",
       "2^-1650 * 10^496, likewise"},
      {dyadic(723456789012, 2000003), 0, 0, "56732320258" + std::string(602062, '0'),
       "the estimate is some 500 decades low; the digits come from a long power too"},
      {dyadic(999999999999, 0), 0, 0, "1000000000000", "eleven retained nines carry to 13 digits"},
      {quotient(1, 3), 0, 20, "0.33333333333000000000", "no more than eleven significant digits"},
      {dyadic(1, -1000), 6, 2, "  0.00", "far below the last decimal"},
      {dyadic(-1, -1000), 0, 2, "-0.00", "far below and negative"},
      {dyadic(1, std::numeric_limits<int32_t>::min()), 0, 20, "0.00000000000000000000",
       "the smallest exponent"},
      {dyadic(734363906871, -168), 0, 50, "0.00000000000000000000000000000000000000196278193470",
       "an estimate of -39 is raised to -38, which shows only with many decimals"},
      {dyadic(3, -1), 0, 0, "2", "1.5 with no decimals has no point"},
      {dyadic(-7, 0), 255, 0, blanks(253) + "-7", "the largest width"},
  };
  expectFixRows(std::begin(rows), std::end(rows));
}

std::string toDecimal(Uint128 v) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return digits;
}

// m / 2^j rounded to d decimals, half up on the magnitude, worked out in
// integers.
std::string textbook(bool negative, uint64_t m, int j, int d) {
  Uint128 scaled = m;
  for (int i = 0; i < d; ++i) scaled *= 10;
  const Uint128 rounded = (2 * scaled + (Uint128{1} << j)) >> (j + 1);
  std::string digits = toDecimal(rounded);
  const size_t minDigits = static_cast<size_t>(d) + 1;
  if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  // Appended piece by piece: inserting the point, or prepending the sign
  // to a temporary, trips a false -Wrestrict in g++ 12's library at -O3.
  const size_t point = digits.size() - static_cast<size_t>(d);
  std::string text = negative ? "-" : "";
  text.append(digits, 0, point);
  if (d > 0) text += '.';
  text.append(digits, point);
  return text;
}

// Every m / 2^j below 8 with j <= 10 has at most eleven significant digits,
// all in the digit string exactly, so the field must show the half-up result
// of school arithmetic. The widths vary around the text's length.
TEST(NumberFieldTest, FixOfShortDecimalsBelowEightIsTextbookHalfUp) {
  for (int j = 0; j <= 10; ++j) {
    for (uint64_t m = 1; m < (uint64_t{8} << j); ++m) {
      const int varied = static_cast<int>((m + static_cast<uint64_t>(j)) % 21);
      for (const int d : {0, 1, 2, varied}) {
        for (const bool negative : {false, true}) {
          const int width = static_cast<int>((m * 3 + static_cast<uint64_t>(j + d)) % 16);
          std::string expected = textbook(negative, m, j, d);
          if (expected.size() < static_cast<size_t>(width)) {
            expected.insert(0, static_cast<size_t>(width) - expected.size(), ' ');
          }
          const Real40 value = Real40::fromParts(negative, m, -j);
          ASSERT_EQ(fixField(value, width, d), expected)
              << (negative ? "-" : "") << m << "/2^" << j << " w=" << width << " d=" << d;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kstn::numbers
