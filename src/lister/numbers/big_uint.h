// Unsigned integers of any size, just enough to form powers of ten exactly.
// The figures of a real board need no more than 10^9, but the fixed-point
// field must give the correctly rounded scaling for every value a Real40 can
// hold, and 5^j for a large j has thousands of bits.
#pragma once

#include <cstdint>
#include <vector>

#include "lister/numbers/uint128.h"

namespace kstn::numbers {

// Zero has no limb; every other value has a non-zero top limb. Each function
// below keeps that, so the number of limbs says how large a value is.
struct BigUint {
  std::vector<uint64_t> limbs;  // least significant first, no zero limb on top
};

BigUint bigFrom(uint64_t value);

// The number of bits up to the highest 1; 0 for zero.
uint64_t bitLength(const BigUint& a);

// floor(a / 2^count); returns whether any of the dropped bits was 1.
bool shiftRight(BigUint& a, uint64_t count);

void addOne(BigUint& a);

// The product and the quotient below step in a 128-bit type, here as done in
// Wide: Uint128 or either form of numbers/uint128.h (PortableUint128 always,
// NativeUint128 where the compiler has it). multiply and quotient are these
// with Uint128, called straight through (inline: an extra call of their own
// showed in the bench); the others are there for the tests and the number
// fuzzer, which pin the two forms together.
template <class Wide>
struct BigUintArithmetic {
  static BigUint multiply(const BigUint& a, const BigUint& b);
  static BigUint quotient(uint64_t m, uint64_t shift, const BigUint& divisor);
};

inline BigUint multiply(const BigUint& a, const BigUint& b) {
  return BigUintArithmetic<Uint128>::multiply(a, b);
}

// floor(m * 2^shift / divisor), for a non-zero divisor.
inline BigUint quotient(uint64_t m, uint64_t shift, const BigUint& divisor) {
  return BigUintArithmetic<Uint128>::quotient(m, shift, divisor);
}

}  // namespace kstn::numbers
