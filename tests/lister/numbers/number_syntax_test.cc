// The number syntax of kstn.cfg's list mode and of the birth dates.
#include "lister/numbers/number_syntax.h"

#include <gtest/gtest.h>

#include <string>

namespace kstn::base {
namespace {

// Leading blanks, a sign and $ for hexadecimal are accepted; a tab, a trailing blank or another
// stray character makes the whole text 0, not just its tail.
TEST(TextToNumberTest, YearAndMonthTexts) {
  struct Case {
    std::string_view text;
    int16_t value;
  };
  // A number that fits 32 bits keeps its low 16: 40000 becomes 40000 - 65536 = -25536, and 65536
  // becomes 0.
  const Case cases[] = {
      {"85", 85},        {"05", 5},         {" 5", 5},         {"5", 5},      {"5 ", 0},
      {"", 0},           {" ", 0},          {"/8", 0},         {"8/", 0},     {"1/", 0},
      {"-1", -1},        {"+5", 5},         {"$F", 15},        {"AB", 0},     {"\t5", 0},
      {"  -7", -7},      {"$", 0},          {"-", 0},          {"$ffff", -1}, {"65536", 0},
      {"40000", -25536}, {"2147483648", 0}, {"$100000000", 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.text));
    EXPECT_EQ(textToNumber(row.text), row.value);
  }
}

}  // namespace
}  // namespace kstn::base
