// The one 128-bit unsigned integer type of the exact arithmetic, Uint128,
// in one of two forms chosen when the program is compiled:
//
//   - NativeUint128, the compiler's own unsigned __int128, where it has one
//     (g++ and clang on 64-bit targets): the fastest, and the default there;
//   - PortableUint128, two 64-bit halves, where it has none (32-bit ARM).
//
// PortableUint128 is always compiled, so that where both exist the tests and
// the number fuzzer can pin it to the native type, operation by operation
// and through every caller (Real40Arithmetic, BigUintArithmetic).
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace kstn::numbers {

// An unsigned 128-bit integer made of two uint64_t, with the built-in
// unsigned type's meaning for every operator it has: arithmetic modulo
// 2^128, conversions from any integer modulo 2^128 (a negative one is sign
// extended, as for the built-in type) and explicit conversions to an integer
// that keep the low bits. What the built-in type leaves undefined is defined
// here: a shift by 128 or more gives 0 (by a negative count, the value
// unshifted), and a division by zero gives the quotient 0 and the dividend
// as remainder.
class PortableUint128 {
 public:
  constexpr PortableUint128() = default;

  // Implicit, as a built-in integer converts: PortableUint128{x} * y and
  // value != 0 read as they would with unsigned __int128.
  template <std::integral T>
  constexpr PortableUint128(T value)  // NOLINT: converts like a built-in integer
      : high_(0), low_(static_cast<uint64_t>(value)) {
    if constexpr (std::is_signed_v<T>) {
      if (value < 0) high_ = ~uint64_t{0};
    }
  }

  // high * 2^64 + low.
  static constexpr PortableUint128 fromHalves(uint64_t high, uint64_t low) {
    PortableUint128 result;
    result.high_ = high;
    result.low_ = low;
    return result;
  }

  constexpr uint64_t high() const { return high_; }
  constexpr uint64_t low() const { return low_; }

  // The low bits, as static_cast<uint64_t> gives them for the built-in type.
  template <std::integral T>
  requires(!std::same_as<T, bool>) explicit constexpr operator T() const {
    return static_cast<T>(low_);
  }
  explicit constexpr operator bool() const { return (high_ | low_) != 0; }

  friend constexpr bool operator==(PortableUint128 a, PortableUint128 b) = default;
  friend constexpr std::strong_ordering operator<=>(PortableUint128 a, PortableUint128 b) {
    if (a.high_ != b.high_) return a.high_ <=> b.high_;
    return a.low_ <=> b.low_;
  }

  friend constexpr PortableUint128 operator+(PortableUint128 a, PortableUint128 b) {
    const uint64_t low = a.low_ + b.low_;  // modulo 2^64; a carry shows as low < a.low_
    return fromHalves(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
  }
  friend constexpr PortableUint128 operator-(PortableUint128 a, PortableUint128 b) {
    const uint64_t borrow = a.low_ < b.low_ ? 1 : 0;
    return fromHalves(a.high_ - b.high_ - borrow, a.low_ - b.low_);
  }
  friend constexpr PortableUint128 operator*(PortableUint128 a, PortableUint128 b) {
    // The low halves' full product, and the cross terms, of which only the
    // low 64 bits reach the result (a.high_ * b.high_ lies wholly above it).
    PortableUint128 result = fullProduct(a.low_, b.low_);
    result.high_ += a.low_ * b.high_ + a.high_ * b.low_;
    return result;
  }
  friend constexpr PortableUint128 operator/(PortableUint128 a, PortableUint128 b) {
    PortableUint128 remainder;
    return divide(a, b, remainder);
  }
  friend constexpr PortableUint128 operator%(PortableUint128 a, PortableUint128 b) {
    PortableUint128 remainder;
    divide(a, b, remainder);
    return remainder;
  }

  friend constexpr PortableUint128 operator&(PortableUint128 a, PortableUint128 b) {
    return fromHalves(a.high_ & b.high_, a.low_ & b.low_);
  }
  friend constexpr PortableUint128 operator|(PortableUint128 a, PortableUint128 b) {
    return fromHalves(a.high_ | b.high_, a.low_ | b.low_);
  }

  template <std::integral C>
  friend constexpr PortableUint128 operator<<(PortableUint128 a, C count) {
    if (count <= 0) return a;
    if (count >= 128) return {};
    const unsigned n = static_cast<unsigned>(count);
    if (n >= 64) return fromHalves(a.low_ << (n - 64), 0);
    return fromHalves((a.high_ << n) | (a.low_ >> (64 - n)), a.low_ << n);
  }
  template <std::integral C>
  friend constexpr PortableUint128 operator>>(PortableUint128 a, C count) {
    if (count <= 0) return a;
    if (count >= 128) return {};
    const unsigned n = static_cast<unsigned>(count);
    if (n >= 64) return fromHalves(0, a.high_ >> (n - 64));
    return fromHalves(a.high_ >> n, (a.low_ >> n) | (a.high_ << (64 - n)));
  }

  constexpr PortableUint128& operator+=(PortableUint128 b) { return *this = *this + b; }
  constexpr PortableUint128& operator-=(PortableUint128 b) { return *this = *this - b; }
  constexpr PortableUint128& operator*=(PortableUint128 b) { return *this = *this * b; }
  constexpr PortableUint128& operator/=(PortableUint128 b) { return *this = *this / b; }
  constexpr PortableUint128& operator%=(PortableUint128 b) { return *this = *this % b; }
  template <std::integral C>
  constexpr PortableUint128& operator<<=(C count) {
    return *this = *this << count;
  }
  template <std::integral C>
  constexpr PortableUint128& operator>>=(C count) {
    return *this = *this >> count;
  }

 private:
  // The whole 128-bit product of two 64-bit values, from four products of
  // 32-bit halves (each fits in 64 bits). The middle sum stays below 3 * 2^32.
  static constexpr PortableUint128 fullProduct(uint64_t a, uint64_t b) {
    constexpr uint64_t kLow32 = 0xffff'ffff;
    const uint64_t a0 = a & kLow32, a1 = a >> 32;
    const uint64_t b0 = b & kLow32, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
    return fromHalves(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                      (middle << 32) | (p00 & kLow32));
  }

  // a / b, and a % b in remainder. Both within 64 bits: the machine's own
  // division. Otherwise the schoolbook way, one quotient bit at a time from
  // the highest place the divisor can take: as many steps as the quotient
  // has bits (43 for a Real40 quotient).
  static constexpr PortableUint128 divide(PortableUint128 a, PortableUint128 b,
                                          PortableUint128& remainder) {
    remainder = a;
    if (b == 0 || a < b) return {};
    if (a.high_ == 0) {
      remainder = a.low_ % b.low_;
      return a.low_ / b.low_;
    }
    const int places = a.bitWidth() - b.bitWidth();
    PortableUint128 step = b << places;
    PortableUint128 quotient;
    for (int place = places; place >= 0; --place) {
      if (remainder >= step) {
        remainder -= step;
        quotient = quotient | (PortableUint128{1} << place);
      }
      step >>= 1;
    }
    return quotient;
  }

  // The number of bits up to the highest 1; 0 for zero.
  constexpr int bitWidth() const {
    int width = 0;
    for (uint64_t rest = high_ != 0 ? high_ : low_; rest != 0; rest >>= 1) ++width;
    return high_ != 0 ? width + 64 : width;
  }

  uint64_t high_ = 0;
  uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__)
// A GNU extension of g++ and clang, hence the marker that keeps -Wpedantic
// quiet.
__extension__ typedef unsigned __int128 NativeUint128;
#define KSTN_HAVE_NATIVE_UINT128 1
using Uint128 = NativeUint128;
#else
#define KSTN_HAVE_NATIVE_UINT128 0
using Uint128 = PortableUint128;
#endif

}  // namespace kstn::numbers
