// The two rules that turn every number the program shows into text.
#pragma once

#include <cstdint>
#include <string>

#include "stats/real40.h"

namespace kstn::listing {

// int(x, w): the decimal text of x, "-" before a negative value, right-aligned
// with blanks to `width` and never cut.
//   intField(-5, 4) == "  -5", intField(12345, 4) == "12345",
//   intField(-2147483648, 9) == "-2147483648".
// A 16-bit value is widened by the caller: a signed count keeps its sign, an
// unsigned sum (calls, posts) shows 0 to 65535.
std::string intField(int32_t value, int width);

// fix(x, w, d): x with exactly `decimals` decimals, right-aligned with blanks
// to `width` and never cut. The digits come from a twelve-digit decimal
// string of x, made after scaling x by a power of ten in 40-bit arithmetic,
// and are rounded half-up on that string alone. So exact halves below 8 round
// up (fixField(3.125, 20, 2) ends in "3.13"), while halves from 10 on follow
// the scaling (22.125 gives "22.13" but 10.875 gives "10.87"). A negative
// value keeps its "-" even when every digit shown is 0 ("-0.00").
std::string fixField(stats::Real40 value, int width, int decimals);

}  // namespace kstn::listing
