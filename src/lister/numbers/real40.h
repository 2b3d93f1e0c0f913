// The floating type that carries every average and percentage of a run.
#pragma once

#include <compare>
#include <cstdint>

namespace kstn::numbers {

// A binary floating value whose significand has exactly 40 bits, the leading
// 1 included, so that every figure comes out as the board's own 40-bit
// arithmetic gave it. Each operation returns the exact result rounded to the
// nearest such value; an exact half goes to the value of larger magnitude.
// The arithmetic is done on the integer significands, never through `double`,
// because rounding twice would change a figure at some near-halves.
//
// The exponent range is wide enough for anything the program computes; there
// is no overflow or underflow. Zero is unsigned.
class Real40 {
 public:
  static constexpr int kSignificandBits = 40;
  static constexpr uint64_t kSignificandMin = uint64_t{1} << (kSignificandBits - 1);
  static constexpr uint64_t kSignificandLimit = uint64_t{1} << kSignificandBits;

  constexpr Real40() = default;  // zero

  // Exact: every 32-bit integer fits in 40 bits.
  static Real40 fromInt(int32_t value);

  // The value (negative ? -1 : 1) * magnitude * 2^exponent, rounded to 40 bits.
  // A magnitude of 0 gives zero.
  static Real40 fromParts(bool negative, uint64_t magnitude, int32_t exponent);

  bool isZero() const { return significand_ == 0; }
  bool isNegative() const { return negative_; }

  // For a non-zero value: kSignificandMin <= significand() < kSignificandLimit
  // and |value| = significand() * 2^exponent(). Zero has significand 0.
  uint64_t significand() const { return significand_; }
  int32_t exponent() const { return exponent_; }

  Real40 operator-() const;
  friend Real40 operator+(Real40 a, Real40 b);
  friend Real40 operator-(Real40 a, Real40 b);
  friend Real40 operator*(Real40 a, Real40 b);
  // Division by zero is not used by the program; it yields zero rather than
  // anything undefined.
  friend Real40 operator/(Real40 a, Real40 b);

  friend bool operator==(Real40 a, Real40 b);
  friend std::strong_ordering operator<=>(Real40 a, Real40 b);

 private:
  template <class Wide>
  friend struct Real40Arithmetic;

  bool negative_ = false;
  uint64_t significand_ = 0;
  int32_t exponent_ = 0;
};

// Real40's arithmetic as done in one 128-bit type, Wide: Uint128 or either
// form of numbers/uint128.h (PortableUint128 always, NativeUint128 where the
// compiler has it). The functions and operators of Real40 are these with
// Uint128; the others are there for the tests and the number fuzzer, which
// pin the two forms together. Each gives the same value as Real40's function
// or operator of its name.
template <class Wide>
struct Real40Arithmetic {
  static Real40 fromParts(bool negative, uint64_t magnitude, int32_t exponent);
  static Real40 sum(Real40 a, Real40 b);
  static Real40 product(Real40 a, Real40 b);
  static Real40 quotient(Real40 a, Real40 b);

 private:
  // The value (negative ? -1 : 1) * magnitude * 2^exponent rounded to 40
  // bits, from the exact (or safely truncated) magnitude of a result.
  static Real40 rounded(bool negative, Wide magnitude, int64_t exponent);
};

}  // namespace kstn::numbers
