#include "lister/numbers/big_uint.h"

#include <bit>
#include <cstddef>

#include "lister/numbers/uint128.h"

namespace kstn::numbers {

namespace {

// Drops zero limbs from the top, after an operation that may have left some.
void trim(BigUint& a) {
  while (!a.limbs.empty() && a.limbs.back() == 0) a.limbs.pop_back();
}

// a * 2^count.
void shiftLeft(BigUint& a, uint64_t count) {
  if (a.limbs.empty() || count == 0) return;
  const size_t limbShift = static_cast<size_t>(count / 64);
  const unsigned bitShift = static_cast<unsigned>(count % 64);
  if (bitShift != 0) {
    uint64_t carry = 0;
    for (uint64_t& limb : a.limbs) {
      const uint64_t next = limb >> (64 - bitShift);
      limb = (limb << bitShift) | carry;
      carry = next;
    }
    if (carry != 0) a.limbs.push_back(carry);
  }
  a.limbs.insert(a.limbs.begin(), limbShift, 0);
}

// -1, 0 or 1 as a is below, equal to or above b.
int compare(const BigUint& a, const BigUint& b) {
  if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
  for (size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

// a -= b, for a >= b.
void subtract(BigUint& a, const BigUint& b) {
  uint64_t borrow = 0;
  for (size_t i = 0; i < a.limbs.size(); ++i) {
    const uint64_t subtrahend = i < b.limbs.size() ? b.limbs[i] : 0;
    const uint64_t difference = a.limbs[i] - subtrahend - borrow;
    borrow = (a.limbs[i] < subtrahend || (a.limbs[i] == subtrahend && borrow != 0)) ? 1 : 0;
    a.limbs[i] = difference;
  }
  trim(a);
}

}  // namespace

BigUint bigFrom(uint64_t value) {
  BigUint result;
  if (value != 0) result.limbs.push_back(value);
  return result;
}

uint64_t bitLength(const BigUint& a) {
  if (a.limbs.empty()) return 0;
  return 64 * (a.limbs.size() - 1) + static_cast<uint64_t>(std::bit_width(a.limbs.back()));
}

template <class Wide>
BigUint BigUintArithmetic<Wide>::multiply(const BigUint& a, const BigUint& b) {
  BigUint result;
  if (a.limbs.empty() || b.limbs.empty()) return result;
  result.limbs.assign(a.limbs.size() + b.limbs.size(), 0);
  for (size_t i = 0; i < a.limbs.size(); ++i) {
    Wide carry = 0;
    for (size_t j = 0; j < b.limbs.size(); ++j) {
      // At most (2^64-1)^2 + 2 * (2^64-1) = 2^128 - 1: no overflow.
      const Wide t = Wide{a.limbs[i]} * b.limbs[j] + result.limbs[i + j] + carry;
      result.limbs[i + j] = static_cast<uint64_t>(t);
      carry = t >> 64;
    }
    result.limbs[i + b.limbs.size()] = static_cast<uint64_t>(carry);
  }
  trim(result);
  return result;
}

bool shiftRight(BigUint& a, uint64_t count) {
  if (count == 0) return false;
  if (count >= bitLength(a)) {
    const bool lost = !a.limbs.empty();
    a.limbs.clear();
    return lost;
  }
  const size_t limbShift = static_cast<size_t>(count / 64);
  const unsigned bitShift = static_cast<unsigned>(count % 64);
  bool lost = false;
  for (size_t i = 0; i < limbShift; ++i) lost = lost || a.limbs[i] != 0;
  if (bitShift != 0) {
    lost = lost || (a.limbs[limbShift] & ((uint64_t{1} << bitShift) - 1)) != 0;
  }
  a.limbs.erase(a.limbs.begin(), a.limbs.begin() + static_cast<std::ptrdiff_t>(limbShift));
  if (bitShift != 0) {
    for (size_t i = 0; i < a.limbs.size(); ++i) {
      const uint64_t high = i + 1 < a.limbs.size() ? a.limbs[i + 1] << (64 - bitShift) : 0;
      a.limbs[i] = (a.limbs[i] >> bitShift) | high;
    }
  }
  trim(a);
  return lost;
}

void addOne(BigUint& a) {
  for (uint64_t& limb : a.limbs) {
    if (++limb != 0) return;
  }
  a.limbs.push_back(1);
}

// One quotient bit at a time: the callers ask for quotients of some dozens of
// bits only.
template <class Wide>
BigUint BigUintArithmetic<Wide>::quotient(uint64_t m, uint64_t shift, const BigUint& divisor) {
  BigUint remainder = bigFrom(m);
  shiftLeft(remainder, shift);
  if (divisor.limbs.size() == 1) {
    // A one-limb divisor (5^j up to j = 27, every power a board's figures
    // need): limb by limb from the top, each step an exact 128-by-64-bit
    // division, the same floor as the bitwise loop below.
    const uint64_t d = divisor.limbs[0];
    BigUint result;
    result.limbs.assign(remainder.limbs.size(), 0);
    Wide carried = 0;
    for (size_t i = remainder.limbs.size(); i-- > 0;) {
      const Wide current = (carried << 64) | remainder.limbs[i];
      result.limbs[i] = static_cast<uint64_t>(current / d);
      carried = current % d;
    }
    trim(result);
    return result;
  }
  const uint64_t remainderBits = bitLength(remainder);
  const uint64_t divisorBits = bitLength(divisor);
  BigUint result;
  if (remainderBits < divisorBits) return result;
  const uint64_t quotientBits = remainderBits - divisorBits + 1;
  BigUint step = divisor;
  shiftLeft(step, quotientBits - 1);
  result.limbs.assign(static_cast<size_t>((quotientBits + 63) / 64), 0);
  for (uint64_t bit = quotientBits; bit-- > 0;) {
    if (compare(remainder, step) >= 0) {
      subtract(remainder, step);
      result.limbs[static_cast<size_t>(bit / 64)] |= uint64_t{1} << (bit % 64);
    }
    shiftRight(step, 1);
  }
  trim(result);
  return result;
}

// The portable form where the native one is the program's serves only the
// tests and the number fuzzer, which pin it to the native type.
#if !KSTN_HAVE_NATIVE_UINT128 || defined(KSTN_TEST_HOOKS)
template struct BigUintArithmetic<PortableUint128>;
#endif
#if KSTN_HAVE_NATIVE_UINT128
template struct BigUintArithmetic<NativeUint128>;
#endif

}  // namespace kstn::numbers
