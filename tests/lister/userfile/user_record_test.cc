/*
 * Builds single user records from field specs, decodes them through one shared helper and checks
 * field values, the deleted flag and length-prefixed text; a filler byte, 0 by default, is passed
 * along with each spec.
 */
#include "lister/userfile/user_record.h"

#include <gtest/gtest.h>

#include "fixture/user_file_builder.h"

namespace kstn::userfile {
namespace {

UserRecord decode(const fixture::RecordSpec& spec, uint8_t filler = 0) {
  return fixture::decodedRecord(spec, filler);
}

TEST(UserRecordTest, DecodesTheFieldsLittleEndian) {
  fixture::RecordSpec spec = fixture::account("SYSOP", "Anytown", "03/15/66", 'M');
  spec.lastCallDate = "12/21/96";
  spec.uploadK = -500;
  spec.downloadK = 0x12345678;
  // 65535 would come back as -1 from a signed 16-bit read, and 258 is 0x0102, so swapped bytes
  // would give 513.
  spec.calls = 65535;
  spec.posts = 258;
  spec.statusByte = 0xFD;
  spec.statusHighByte = 0x02;
  const UserRecord record = decode(spec, 0xEE);
  EXPECT_EQ(record.handle, "SYSOP");
  EXPECT_EQ(record.birthDate, "03/15/66");
  EXPECT_EQ(record.lastCallDate, "12/21/96");
  EXPECT_EQ(record.location, "Anytown");
  EXPECT_EQ(record.sex, 'M');
  EXPECT_EQ(record.uploadK, -500);
  EXPECT_EQ(record.downloadK, 0x12345678);
  EXPECT_EQ(record.calls, 65535);
  EXPECT_EQ(record.posts, 258);
  EXPECT_EQ(record.statusFlags, 0x02FD);
}

TEST(UserRecordTest, OnlyBit2OfByte373MarksADeletedAccount) {
  struct Case {
    uint8_t low;
    uint8_t high;
    bool deleted;
  };
  // The low byte decides by mask 0x02: 0x03 still matches, 0xFD has every other bit set and does
  // not. A high byte of 0x02 or 0xFF must not count.
  const Case cases[] = {{0x02, 0, true},     {0x03, 0, true},     {0xFD, 0, false},
                        {0x00, 0x02, false}, {0x00, 0xFF, false}, {0xFF, 0xFF, true}};
  for (const Case& row : cases) {
    // The trace puts the low byte first, unlike statusFlags: the pair 0xFD, 0 prints as 64768,
    // while its flags word is 253.
    SCOPED_TRACE(int{row.low} * 256 + row.high);
    fixture::RecordSpec spec;
    spec.statusByte = row.low;
    spec.statusHighByte = row.high;
    EXPECT_EQ(isDeleted(decode(spec)), row.deleted);
  }
}

TEST(UserRecordTest, TextFieldsTakeTheirLengthByteWhateverItHolds) {
  fixture::RecordSpec spec;
  // A length byte of 255 on the location: the field runs to offset 421,
  // over the other fields' bytes, and still ends inside the record.
  spec.rawBytes = {{166, 255}, {167, 'L'}, {421, 'Z'}, {0, 0}};
  const UserRecord record = decode(spec, 0x7C);
  ASSERT_EQ(record.location.size(), 255u);
  EXPECT_EQ(record.location.front(), 'L');
  EXPECT_EQ(record.location.back(), 'Z');
  EXPECT_EQ(record.handle, "");
}

}  // namespace
}  // namespace kstn::userfile
