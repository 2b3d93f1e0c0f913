// The date field of the SAUCE record kstnview writes: eight digits, the
// year held to four.
#include <gtest/gtest.h>

#include <string>

#include "view/sauce.h"

namespace kstn::testing {
namespace {

TEST(SauceRecord, TheDateIsEightDigitsWithTheYearHeldToFour) {
  struct DateCase {
    platform::CalendarDate date;
    const char* digits;
  };
  const DateCase cases[] = {
      {{1996, 3, 5}, "19960305"},
      {{999, 12, 31}, "09991231"},
      {{9999, 12, 31}, "99991231"},
      {{10000, 1, 1}, "99990101"},
      {{65535, 2, 9}, "99990209"},
  };
  for (const DateCase& row : cases) {
    SCOPED_TRACE(row.digits);
    view::SauceFields fields;
    fields.date = row.date;
    const std::string record = view::sauceRecord(fields);
    ASSERT_EQ(record.size(), 128u);
    EXPECT_EQ(record.substr(82, 8), row.digits);
    EXPECT_EQ(record.substr(90, 4), std::string(4, '\0')) << "the file size after it untouched";
  }
}

}  // namespace
}  // namespace kstn::testing
