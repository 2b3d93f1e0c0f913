/*
 * Derives an account's age from the text of its birth date and today's year and month, and words
 * its sex byte; neither function keeps state.
 */
#include "lister/userfile/age_sex.h"

#include "lister/userfile/user_record.h"

#include "lister/numbers/number_syntax.h"
#include "lister/numbers/wrapping.h"

namespace kstn::userfile {

int16_t deriveAge(std::string_view birthDate, uint16_t todayYear, uint16_t todayMonth) {
  // A text shorter than two characters is taken whole, because size() - 2 would wrap to a huge
  // offset.
  const std::string_view yearText =
      birthDate.size() >= 2 ? birthDate.substr(birthDate.size() - 2) : birthDate;
  const std::string_view monthText = birthDate.substr(0, 2);
  const int16_t birthYear = base::textToNumber(yearText);
  const int16_t birthMonth = base::textToNumber(monthText);

  // Computed in 32 bits, then cut to the 16 bits of the age.
  int32_t years = static_cast<int32_t>(todayYear) - birthYear;
  if (static_cast<int32_t>(todayMonth) < birthMonth) --years;
  return numbers::wrap16(years);
}

std::string_view sexText(uint8_t sex) { return isMale(sex) ? "Male" : "Female"; }

}  // namespace kstn::userfile
