// The exact arithmetic behind the fixed-point field: a real value's first
// twelve decimal digits, after the scaling by a power of ten that the field
// does in 40-bit arithmetic.
#pragma once

#include <cstdint>

#include "lister/numbers/real40.h"

namespace kstn::numbers {

// D1..D12 as one number in [10^11, 10^12) (all zero for zero) and the
// decimal exponent E: |x| is D1.D2...D12 * 10^E, cut after D12.
struct DigitString {
  uint64_t digits = 0;
  int64_t exponent = 0;
};

// The digit string of `value` for a field of `decimals` decimals: estimate
// the power of ten k from the binary exponent, scale |x| by 10^-k rounded to
// 40 bits, multiply by 10 (rounded again) when the scale came out below 1,
// then take the first twelve digits of the exact decimal expansion, cut, not
// rounded. The roundings of the scaling are what make 10.875 come out as
// 108749999999 with exponent 1, while 22.125 gives 221250000000. Zero gives
// all zeros and exponent 0; a value too small for any digit to reach the
// field may come back as zeros with a low exponent.
DigitString digitString(Real40 value, int64_t decimals);

}  // namespace kstn::numbers
