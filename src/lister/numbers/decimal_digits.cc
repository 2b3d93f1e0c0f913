#include "lister/numbers/decimal_digits.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "lister/numbers/big_uint.h"
#include "lister/numbers/wrapping.h"

namespace kstn::numbers {
namespace {

// 5^j lies in [lo * 2^shift, hi * 2^shift]; lo == hi when `exact`.
//
// A power with a huge exponent would need billions of bits, so above the
// working precision the products are cut to that many bits, lo rounded down
// and hi up. Only when the two bounds lead to different results does the
// caller retry with more bits, and finally with the exact power.
struct PowerBounds {
  BigUint lo;
  BigUint hi;
  int64_t shift = 0;
  bool exact = true;
};

// Working precisions in bits; 0 is exact. 5^j fits the first for j <= 441,
// far beyond the values a board produces, so those are always exact.
constexpr uint64_t kPrecisions[] = {1024, 8192, 0};

PowerBounds multiplyBounds(const PowerBounds& a, const PowerBounds& b, uint64_t precision) {
  PowerBounds result;
  result.lo = multiply(a.lo, b.lo);
  result.exact = a.exact && b.exact;
  result.hi = result.exact ? result.lo : multiply(a.hi, b.hi);
  result.shift = a.shift + b.shift;
  const uint64_t length = bitLength(result.hi);
  if (precision == 0 || length <= precision) return result;
  const uint64_t drop = length - precision;
  result.shift += static_cast<int64_t>(drop);
  if (result.exact) {
    const bool lost = shiftRight(result.lo, drop);
    result.hi = result.lo;
    if (lost) {
      addOne(result.hi);
      result.exact = false;
    }
    return result;
  }
  shiftRight(result.lo, drop);
  if (shiftRight(result.hi, drop)) addOne(result.hi);
  return result;
}

PowerBounds powerOfFive(uint64_t j, uint64_t precision) {
  PowerBounds result{bigFrom(1), bigFrom(1), 0, true};
  PowerBounds base{bigFrom(5), bigFrom(5), 0, true};
  while (j != 0) {
    if ((j & 1) != 0) result = multiplyBounds(result, base, precision);
    j >>= 1;
    if (j != 0) base = multiplyBounds(base, base, precision);
  }
  return result;
}

// Bounds on v = m * 2^e * 10^j: floor(v / 2^exp) lies in [lo, hi] (for
// j >= 0 even v itself lies in [lo, hi] * 2^exp). For j < 0 the quotient
// keeps at least 64 bits beyond m's, and as many more as the power was cut
// to, so that the bounds decide all but vanishingly rare cases at once.
struct ScaledBounds {
  BigUint lo;
  BigUint hi;
  int64_t exp = 0;
  bool exact = true;  // lo == hi
};

ScaledBounds scaleBounds(uint64_t m, int64_t e, int64_t j, uint64_t precision) {
  // 10^j = 5^j * 2^j; |j| stays below 2^31 for every value of a Real40.
  const uint64_t power = magnitude(j);
  const PowerBounds five = powerOfFive(power, precision);
  ScaledBounds result;
  result.exact = five.exact;
  if (j >= 0) {
    result.lo = multiply(bigFrom(m), five.lo);
    result.hi = five.exact ? result.lo : multiply(bigFrom(m), five.hi);
    result.exp = e + j + five.shift;
    return result;
  }
  const uint64_t guard = five.exact ? 64 : precision;
  const uint64_t head = bitLength(five.hi) + guard;
  result.lo = quotient(m, head, five.hi);
  result.hi = five.exact ? result.lo : quotient(m, head, five.lo);
  result.exp = e - static_cast<int64_t>(power) - five.shift - static_cast<int64_t>(head);
  return result;
}

// n * 2^exp rounded to 40 bits. The top 64 bits of n are enough: they keep
// the rounding bit, and nothing below it can change a half-up result.
Real40 realFrom(BigUint n, int64_t exp) {
  const uint64_t length = bitLength(n);
  if (length > 64) {
    shiftRight(n, length - 64);
    exp += static_cast<int64_t>(length - 64);
  }
  const uint64_t magnitude = n.limbs.empty() ? 0 : n.limbs[0];
  // Every value rounded here is a scaled one, its exponent far inside
  // +-2^30 even where the estimate misses by many decades; the clamp only
  // guards the narrowing.
  const int64_t limit = int64_t{1} << 30;
  return Real40::fromParts(false, magnitude, static_cast<int32_t>(std::clamp(exp, -limit, limit)));
}

// |x| / 10^k, or |x| * 10^-k, from the exact power, rounded once.
Real40 scaledByPowerOfTen(Real40 magnitude, int64_t k) {
  for (const uint64_t precision : kPrecisions) {
    const ScaledBounds bounds =
        scaleBounds(magnitude.significand(), magnitude.exponent(), -k, precision);
    const Real40 low = realFrom(bounds.lo, bounds.exp);
    if (bounds.exact) return low;
    // Rounding is monotone, so when both ends of the bounds round alike so
    // does the value between them.
    BigUint high = bounds.hi;
    addOne(high);
    if (low == realFrom(high, bounds.exp)) return low;
  }
  return Real40();  // not reached: the last precision is exact
}

// floor(n * 2^exp), saturated at the largest uint64_t.
uint64_t floorTimesPowerOfTwo(BigUint n, int64_t exp) {
  constexpr uint64_t kSaturated = std::numeric_limits<uint64_t>::max();
  if (exp >= 0) {
    if (bitLength(n) + static_cast<uint64_t>(exp) > 64) return kSaturated;
  } else {
    shiftRight(n, magnitude(exp));
    if (bitLength(n) > 64) return kSaturated;
  }
  if (n.limbs.empty()) return 0;
  return exp >= 0 ? n.limbs[0] << exp : n.limbs[0];
}

int64_t floorDiv(int64_t numerator, int64_t denominator) {
  const int64_t q = numerator / denominator;
  return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? q - 1 : q;
}

constexpr uint64_t kTwelveDigitsMin = 100'000'000'000;      // 10^11
constexpr uint64_t kTwelveDigitsLimit = 1'000'000'000'000;  // 10^12

// The first twelve significant digits of s's exact decimal expansion, cut,
// not rounded, and the power of ten of the first. After scaling s is in
// [1, 10) and the power is 0; the search also covers an s that rounding or
// the estimate left outside, so that 10 gives 100000000000 and power 1.
DigitString leadingDigits(Real40 s) {
  // Where the search starts: with 2^b <= s < 2^(b+1), s's decimal exponent is
  // floor(b * log10(2)) or one more. This estimate of log10(2), unlike the
  // coarse one in digitString, decides no digit, only how many rounds the
  // search takes, so it is as close as 64-bit arithmetic allows:
  // 1292913986 / 2^32 is log10(2) to ten digits. (For exponents far beyond a
  // board's its small error can move the start one decade more, which costs
  // a round, never a digit.)
  const int64_t b = int64_t{s.exponent()} + (Real40::kSignificandBits - 1);
  int64_t power = floorDiv(b * 1292913986, int64_t{1} << 32);
  while (true) {
    bool moved = false;
    for (const uint64_t precision : kPrecisions) {
      // floor(s * 10^(11 - power)): the twelve digits D1..D12 when `power` is
      // s's decimal exponent.
      const ScaledBounds bounds = scaleBounds(s.significand(), s.exponent(), 11 - power, precision);
      const uint64_t low = floorTimesPowerOfTwo(bounds.lo, bounds.exp);
      const uint64_t high = bounds.exact ? low : floorTimesPowerOfTwo(bounds.hi, bounds.exp);
      // Thirteen digits or more even at the lower bound: s reaches the next
      // decade (the estimate was one low, or the scaling rounded s up to 10).
      if (low >= kTwelveDigitsLimit) {
        ++power;
        moved = true;
        break;
      }
      // Eleven digits or fewer even at the upper bound: the power is too high.
      if (high < kTwelveDigitsMin) {
        --power;
        moved = true;
        break;
      }
      // Both bounds give the same twelve digits, so the exact value does;
      // otherwise the next, finer precision decides.
      if (low == high) return {low, power};
    }
    if (!moved) return {};  // not reached: the last precision is exact
  }
}

}  // namespace

// Steps from x to its digit string: estimate the power of ten from the
// binary exponent, scale by it in 40-bit arithmetic, correct a scale below 1,
// then read the digits. The roundings of the scaling and the correction are
// what make 10.875 come out as 1.08749999999 and so show 10.87.
DigitString digitString(Real40 value, int64_t decimals) {
  if (value.isZero()) return {};
  const Real40 magnitude = value.isNegative() ? -value : value;
  // 2^b <= |x| < 2^(b+1); k = floor(((b+1) * 77 + 5) / 256), 77/256 being a
  // slightly low log10(2). This coarse estimate is the board's own and is
  // kept exactly: k chooses the power of ten that x is scaled by, so it
  // decides which roundings the digits go through (it is one too high from
  // 0.5 to 1, 8 to 10, 64 to 100, ..., where the correction below adds a
  // second rounding).
  const int64_t b = int64_t{magnitude.exponent()} + (Real40::kSignificandBits - 1);
  int64_t k = floorDiv((b + 1) * 77 + 5, 256);
  // The board's reals end near 1.7 * 10^38, so it has no 10^39 to scale by:
  // the values that would take it (2^-130 <= |x| < 2^-127) are scaled by
  // 10^38 and left to the correction and the digit search, which changes
  // their last digit (2^-130 ends in ...263, not ...264).
  if (k == -39) k = -38;
  // For k < 0 the scaled value stays below 10, so E <= k: from k <= -d-2 on
  // no digit can reach the field and the scaling would be wasted. The zero
  // digits with this E give the same all-zero text.
  if (k <= -(decimals + 2)) return {0, k};

  Real40 s = k == 0 ? magnitude : scaledByPowerOfTen(magnitude, k);
  // An estimate one too high leaves s below 1: one multiplication by ten,
  // rounded to 40 bits like the scaling, brings it back.
  if (s < Real40::fromInt(1)) {
    s = s * Real40::fromInt(10);
    --k;
  }
  DigitString result = leadingDigits(s);
  result.exponent += k;
  return result;
}

}  // namespace kstn::numbers
