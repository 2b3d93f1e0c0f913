// The age and the sex text of an account.
#pragma once

#include <cstdint>
#include <string_view>

namespace kstn::userfile {

// Whole years from the birth date "MM/DD/YY": today's year since 1900 less
// the two-digit year (always taken as 19YY), less one more when today's
// month is below the birth month (a signed comparison: month 0 or below never
// subtracts, 13 or above always does). The day is never looked at. The
// result wraps to 16 bits.
//   "03/15/75" in March 1996 -> 21, in February 1996 -> 20;
//   "" in 2024 -> 124; "1/5/70": month text "1/" is 0, nothing subtracted.
int16_t deriveAge(std::string_view birthDate, uint16_t todayYear, uint16_t todayMonth);

// "Male" for the byte 'M', "Female" for every other byte.
std::string_view sexText(uint8_t sex);

}  // namespace kstn::userfile
