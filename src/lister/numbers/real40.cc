#include "lister/numbers/real40.h"

#include <limits>
#include <utility>

#include "lister/numbers/uint128.h"
#include "lister/numbers/wrapping.h"

namespace kstn::numbers {
namespace {

template <class Wide>
int bitLength(Wide value) {
  int length = 0;
  while (value != 0) {
    value >>= 1;
    ++length;
  }
  return length;
}

// The exponent is computed in 64 bits and only then narrowed. A result
// outside the 32-bit range lies far beyond anything the program computes;
// it saturates at the end of the range instead of wrapping, so a sum or
// product of huge values stays huge and keeps its place in the ordering.
int32_t saturateExponent(int64_t exponent) {
  if (exponent > std::numeric_limits<int32_t>::max()) {
    return std::numeric_limits<int32_t>::max();
  }
  if (exponent < std::numeric_limits<int32_t>::min()) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(exponent);
}

struct Rounded {
  uint64_t significand;  // 40 bits, leading 1 set; 0 for zero
  int64_t exponent;
};

// Rounds magnitude * 2^exponent to 40 bits, an exact half upwards.
//
// Only the first bit below the 40 kept ones matters: it is 1 exactly when the
// value is at or above the halfway point, and since a half goes up, the bits
// further down (what would be a sticky bit under round-half-even) cannot
// change the result. So a caller may hand over any truncation of the exact
// value as long as it keeps at least 41 significant bits.
template <class Wide>
Rounded roundTo40(Wide magnitude, int64_t exponent) {
  if (magnitude == 0) return {0, 0};
  const int length = bitLength(magnitude);
  if (length <= Real40::kSignificandBits) {
    const int shift = Real40::kSignificandBits - length;
    return {static_cast<uint64_t>(magnitude << shift), exponent - shift};
  }
  const int shift = length - Real40::kSignificandBits;
  const bool roundUp = ((magnitude >> (shift - 1)) & 1) != 0;
  uint64_t significand = static_cast<uint64_t>(magnitude >> shift);
  int64_t resultExponent = exponent + shift;
  if (roundUp) {
    ++significand;
    if (significand == Real40::kSignificandLimit) {  // 0xff..ff + 1 carries out
      significand >>= 1;
      ++resultExponent;
    }
  }
  return {significand, resultExponent};
}

// Past this distance between the exponents the smaller operand of a sum is
// below a quarter of the larger one's last place (it needs 42), so it cannot
// reach a rounding boundary and the larger operand is the rounded sum. Up to
// it, the aligned significands (40 + 80 bits) still fit in 128 bits and the
// sum is formed exactly.
constexpr int64_t kExactAlignLimit = 80;

}  // namespace

// The exponent may have left the 32-bit range only here, after rounding.
template <class Wide>
Real40 Real40Arithmetic<Wide>::rounded(bool negative, Wide magnitude, int64_t exponent) {
  const Rounded parts = roundTo40(magnitude, exponent);
  Real40 result;
  if (parts.significand == 0) return result;
  result.negative_ = negative;
  result.significand_ = parts.significand;
  result.exponent_ = saturateExponent(parts.exponent);
  return result;
}

template <class Wide>
Real40 Real40Arithmetic<Wide>::fromParts(bool negative, uint64_t magnitude, int32_t exponent) {
  return rounded(negative, Wide{magnitude}, exponent);
}

template <class Wide>
Real40 Real40Arithmetic<Wide>::sum(Real40 a, Real40 b) {
  if (a.isZero()) return b;
  if (b.isZero()) return a;
  if (a.exponent_ < b.exponent_) std::swap(a, b);
  const int64_t distance = int64_t{a.exponent_} - b.exponent_;
  if (distance > kExactAlignLimit) return a;

  const Wide aligned = Wide{a.significand_} << distance;
  const Wide other = b.significand_;
  if (a.negative_ == b.negative_) {
    return rounded(a.negative_, aligned + other, b.exponent_);
  }
  // Opposite signs: the larger magnitude gives the sign. With distance > 0
  // that is always `a`; with equal exponents either may be.
  if (aligned >= other) {
    return rounded(a.negative_, aligned - other, b.exponent_);
  }
  return rounded(b.negative_, other - aligned, b.exponent_);
}

template <class Wide>
Real40 Real40Arithmetic<Wide>::product(Real40 a, Real40 b) {
  if (a.isZero() || b.isZero()) return Real40();
  const Wide exact = Wide{a.significand_} * b.significand_;
  return rounded(a.negative_ != b.negative_, exact, int64_t{a.exponent_} + b.exponent_);
}

template <class Wide>
Real40 Real40Arithmetic<Wide>::quotient(Real40 a, Real40 b) {
  if (a.isZero() || b.isZero()) return Real40();
  // Both significands lie in [2^39, 2^40), so a 42-bit head start gives a
  // quotient of 42 or 43 bits: the 40 kept, the rounding bit and one spare.
  // The remainder is dropped; see roundTo40 for why that is exact.
  constexpr int kHeadStart = 42;
  const Wide truncated = (Wide{a.significand_} << kHeadStart) / b.significand_;
  return rounded(a.negative_ != b.negative_, truncated,
                 int64_t{a.exponent_} - b.exponent_ - kHeadStart);
}

// The portable form where the native one is the program's serves only the
// tests and the number fuzzer, which pin it to the native type.
#if !KSTN_HAVE_NATIVE_UINT128 || defined(KSTN_TEST_HOOKS)
template struct Real40Arithmetic<PortableUint128>;
#endif
#if KSTN_HAVE_NATIVE_UINT128
template struct Real40Arithmetic<NativeUint128>;
#endif

Real40 Real40::fromInt(int32_t value) {
  // Negated in the unsigned type: -2^31 has no positive int32 counterpart.
  return fromParts(value < 0, magnitude(value), 0);
}

Real40 Real40::fromParts(bool negative, uint64_t magnitude, int32_t exponent) {
  return Real40Arithmetic<Uint128>::fromParts(negative, magnitude, exponent);
}

Real40 Real40::operator-() const {
  Real40 result = *this;
  if (!isZero()) result.negative_ = !negative_;
  return result;
}

Real40 operator+(Real40 a, Real40 b) { return Real40Arithmetic<Uint128>::sum(a, b); }

Real40 operator-(Real40 a, Real40 b) { return a + (-b); }

Real40 operator*(Real40 a, Real40 b) { return Real40Arithmetic<Uint128>::product(a, b); }

Real40 operator/(Real40 a, Real40 b) { return Real40Arithmetic<Uint128>::quotient(a, b); }

bool operator==(Real40 a, Real40 b) {
  return a.negative_ == b.negative_ && a.significand_ == b.significand_ &&
         a.exponent_ == b.exponent_;
}

std::strong_ordering operator<=>(Real40 a, Real40 b) {
  if (a.negative_ != b.negative_) {
    return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  // Same sign: order the magnitudes, then flip for negatives. Zero is never
  // negative, so it only meets non-negative values here.
  std::strong_ordering magnitude = std::strong_ordering::equal;
  if (a.isZero() || b.isZero()) {
    magnitude = a.significand_ <=> b.significand_;
  } else if (a.exponent_ != b.exponent_) {
    magnitude = a.exponent_ <=> b.exponent_;
  } else {
    magnitude = a.significand_ <=> b.significand_;
  }
  if (!a.negative_) return magnitude;
  return 0 <=> magnitude;
}

}  // namespace kstn::numbers
