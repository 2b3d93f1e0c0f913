/*
 * Pins down how an age is derived from a birth date text and a current year and month, and how a
 * sex byte becomes a word. Much of the age table is malformed or impossible dates, whose results
 * are fixed behaviour too.
 */
#include "lister/userfile/age_sex.h"

#include <gtest/gtest.h>

namespace kstn::userfile {
namespace {

TEST(DeriveAgeTest, YearsFromTheTwoDigitYearAndTheMonth) {
  struct Case {
    std::string_view birthDate;
    uint16_t year;  // since 1900
    uint16_t month;
    // Year difference, less 1 if the birth month is later than the current one: for 03/15/75 in
    // February 1996, 96 - 75 = 21, then 20. Nothing clamps it, so 99/99/99 gives 96 - 99 - 1 = -4.
    int16_t age;
    const char* why;
  };
  const Case cases[] = {
      {"03/15/75", 96, 3, 21, "in the birth month the birthday counts as passed"},
      {"03/15/75", 96, 2, 20, "before the birth month"},
      {"12/31/80", 124, 12, 44, "December 2024"},
      {"01/01/05", 124, 6, 119, "a two-digit year is always 19YY"},
      {"1/5/70", 96, 1, 26, "month text 1/ is 0: nothing subtracted"},
      {"12-25-70", 96, 3, 25, "dashes work like slashes"},
      {"", 124, 1, 124, "empty: year 0 and month 0"},
      {"7", 96, 3, 88, "one character is both year and month text (7 > 3)"},
      {"7", 96, 8, 89, "one character, month passed"},
      {"03/15/7 ", 96, 3, 96, "year text '7 ' is 0"},
      {"13/01/72", 96, 12, 23, "month 13 always subtracts"},
      {"00/01/72", 96, 1, 24, "month 0 never subtracts"},
      {"-1/01/72", 96, 1, 24, "a negative month never subtracts"},
      {"99/99/99", 96, 12, -4, "a birth year after today: negative age"},
      {"01/01/-1", 96, 6, 97, "year -1"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(deriveAge(row.birthDate, row.year, row.month), row.age);
  }
}

TEST(SexTextTest, OnlyCapitalMIsMale) {
  EXPECT_EQ(sexText('M'), "Male");
  // Lower case, blank, zero and 0xFF all fall to the second word.
  for (const uint8_t byte : {uint8_t{'m'}, uint8_t{'F'}, uint8_t{' '}, uint8_t{0}, uint8_t{0xFF}}) {
    EXPECT_EQ(sexText(byte), "Female") << int{byte};
  }
}

}  // namespace
}  // namespace kstn::userfile
