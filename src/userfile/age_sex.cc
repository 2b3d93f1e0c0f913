/*
 * Turns a birth date's text and today's year and month into an age, and a sex byte into its word.
 */
#include "userfile/age_sex.h"

#include "driver/number_syntax.h"

namespace kstn::userfile {

// Blanks alone, or text that does not parse, give 0 rather than an error.
int16_t textToNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  const std::optional<uint32_t> number = driver::parseNumber(text.substr(first));
  return number ? driver::low16Signed(*number) : int16_t{0};
}

int16_t deriveAge(std::string_view birthDate, uint16_t todayYear, uint16_t todayMonth) {
  const std::string_view yearText =
      birthDate.size() >= 2 ? birthDate.substr(birthDate.size() - 2) : birthDate;
  const std::string_view monthText = birthDate.substr(0, 2);
  const int16_t birthYear = textToNumber(yearText);
  const int16_t birthMonth = textToNumber(monthText);

  // Computed in 32 bits, then cut to the 16 bits of the age.
  const int32_t years = static_cast<int32_t>(todayYear) - birthYear;
  auto age = static_cast<uint16_t>(static_cast<uint32_t>(years) & 0xFFFFu);
  // The day is ignored: with year 95, month 3 and "06/15/70", 95 - 70 = 25 drops to 24, while from
  // month 6 on it stays 25.
  if (static_cast<int32_t>(todayMonth) < birthMonth) age = static_cast<uint16_t>(age - 1u);
  return static_cast<int16_t>(age);
}

std::string_view sexText(uint8_t sex) { return sex == 'M' ? "Male" : "Female"; }

}  // namespace kstn::userfile
