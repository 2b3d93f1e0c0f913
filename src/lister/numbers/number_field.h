// The fixed-point field: the rule that turns every real figure of the
// listings into text. (Whole numbers: numbers/int_field.h.)
#pragma once

#include <cstdint>
#include <string>

#include "lister/numbers/real40.h"

namespace kstn::numbers {

// fix(x, w, d): x with exactly `decimals` decimals, right-aligned with blanks
// to `width` and never cut. The digits come from a twelve-digit decimal
// string of x, made after scaling x by a power of ten in 40-bit arithmetic,
// and are rounded half-up on that string alone. So exact halves below 8 round
// up (fixField(3.125, 20, 2) ends in "3.13"), while halves from 10 on follow
// the scaling (22.125 gives "22.13" but 10.875 gives "10.87"). A negative
// value keeps its "-" even when every digit shown is 0 ("-0.00").
std::string fixField(Real40 value, int width, int decimals);

}  // namespace kstn::numbers
