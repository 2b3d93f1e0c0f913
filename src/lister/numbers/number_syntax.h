// The number syntax shared by the configuration file and the birth dates of
// the user file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kstn::base {

// Reads `text` as a whole: an optional "+" or "-", then either decimal digits
// whose value is at most 2^31 - 1, or "$" and hexadecimal digits whose value
// fits in 32 bits (leading zeros allowed). A "-" negates the value in 32-bit
// two's complement. Anything else gives no value: an empty text, a sign or
// "$" alone, two signs, a byte glued to the digits, a decimal 2147483648.
//   "40000" -> 40000, "-3" -> 0xFFFFFFFD, "$ffff" -> 0xFFFF, "1x" -> none.
std::optional<uint32_t> parseNumber(std::string_view text);

// The low 16 bits of a 32-bit value, taken as signed: 65536 -> 0,
// 40000 -> -25536, 0xFFFF -> -1.
int16_t low16Signed(uint32_t value);

// A year or month text of a birth date as a number: leading blanks (0x20
// only) are passed over, then the rest must be wholly a number by the rule of
// parseNumber; its low 16 bits, signed. Anything else is 0.
//   "85" -> 85, " 5" -> 5, "5 " -> 0, "/8" -> 0, "-1" -> -1, "$F" -> 15.
int16_t textToNumber(std::string_view text);

}  // namespace kstn::base
