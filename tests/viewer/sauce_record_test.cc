// The SAUCE record kstnview writes, byte for byte: each field in its own
// width, numbers little-endian and held to what their width can carry.
#include <gtest/gtest.h>

#include <string>

#include "viewer/sauce.h"

namespace kstn::test {
namespace {

TEST(SauceRecord, TheDateIsEightDigitsWithTheYearHeldToFour) {
  struct DateCase {
    base::CalendarDate date;
    const char* digits;
  };
  const DateCase cases[] = {
      {{1996, 3, 5}, "19960305"},  {{999, 12, 31}, "09991231"}, {{9999, 12, 31}, "99991231"},
      {{10000, 1, 1}, "99990101"}, {{65535, 2, 9}, "99990209"},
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

TEST(SauceRecord, EveryFieldInItsWidth) {
  view::SauceFields fields;
  fields.title = std::string(40, 'T');
  fields.date = {1996, 12, 22};
  fields.fileBytes = 0x01020304;
  fields.columns = 0x0150;
  fields.lines = 0x0203;
  fields.iceColours = true;
  std::string expected = "SAUCE00" + std::string(35, 'T') + std::string(40, ' ') + "19961222";
  expected += std::string("\x04\x03\x02\x01", 4);  // file size
  expected += std::string("\x01\x01", 2);          // character data, ANSI
  expected += std::string("\x50\x01\x03\x02", 4);  // width, lines
  expected += std::string(5, '\0');                // TInfo3, TInfo4, no comments
  expected += std::string("\x01", 1);              // iCE colours
  expected += "IBM VGA" + std::string(15, '\0');
  ASSERT_EQ(expected.size(), 128u);
  EXPECT_EQ(view::sauceRecord(fields), expected);

  // Too large for their fields: held to the largest they can carry.
  fields.fileBytes = uint64_t{1} << 33;
  fields.lines = 70000;
  const std::string held = view::sauceRecord(fields);
  EXPECT_EQ(held.substr(90, 4), std::string(4, '\xFF'));
  EXPECT_EQ(held.substr(94, 2), std::string("\x01\x01", 2));
  EXPECT_EQ(held.substr(98, 4), std::string("\xFF\xFF\0\0", 4));
}

}  // namespace
}  // namespace kstn::test
