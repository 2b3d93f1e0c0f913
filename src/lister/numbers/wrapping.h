// Two's-complement wrapping: the one place where a number is cut to the 16 or
// 32 bits of the board's fields, and where a negative value's magnitude is
// taken without signed overflow.
//
// Every step is a conversion, never signed arithmetic: a conversion to an
// unsigned type is modulo 2^N, and (since C++20) one from an unsigned type to
// the signed type of the same width reads the bits as two's complement. So
// 0x8000 becomes -32768 and 65536 becomes 0, on every compiler.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace kstn::numbers {

// value modulo 2^16, read as a signed 16-bit number (-32768..32767).
template <std::integral T>
constexpr int16_t wrap16(T value) {
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// value modulo 2^16 (0..65535): the calls and posts sums.
template <std::integral T>
constexpr uint16_t wrapUnsigned16(T value) {
  return static_cast<uint16_t>(value);
}

// value modulo 2^32, read as a signed 32-bit number.
template <std::integral T>
constexpr int32_t wrap32(T value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// -value modulo 2^N, in the unsigned type itself. The subtraction is done
// in at least `unsigned int`, so a narrow type cannot be promoted to `int`.
template <std::unsigned_integral U>
constexpr U negateUnsigned(U value) {
  return static_cast<U>(0u - value);
}

// |value| in the unsigned type of the same width, exact for every value: the
// most negative one, -2^(N-1), has no signed counterpart but an unsigned one.
template <std::signed_integral T>
constexpr std::make_unsigned_t<T> magnitude(T value) {
  using U = std::make_unsigned_t<T>;
  return value < 0 ? negateUnsigned(static_cast<U>(value)) : static_cast<U>(value);
}

}  // namespace kstn::numbers
