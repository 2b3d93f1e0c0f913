/*
 * Turns the bytes of one record into a UserRecord by reading each field at its fixed offset,
 * without judging the values. The texts point into the caller's bytes, while the numbers are
 * copied out.
 */
#include "lister/userfile/user_record.h"

#include "lister/numbers/wrapping.h"

namespace kstn::userfile {

namespace {

// The length byte is taken as it is, so a length of 0 gives an empty view and 255 the longest.
std::string_view text(std::span<const uint8_t, kRecordBytes> bytes, std::size_t at) {
  const std::size_t length = bytes[at];
  return std::string_view(reinterpret_cast<const char*>(bytes.data() + at + 1), length);
}

// Low byte first: 0x34 then 0x12 gives 0x1234.
uint16_t word(std::span<const uint8_t, kRecordBytes> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

int32_t longInt(std::span<const uint8_t, kRecordBytes> bytes, std::size_t at) {
  // Each byte is widened to unsigned before its shift, since a high byte of 0x80 or more shifted
  // by 24 as an int would reach the sign bit. Four bytes of 0xFF give -1.
  const uint32_t value =
      static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
      (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
  return numbers::wrap32(value);  // two's complement, as stored
}

}  // namespace

UserRecord decodeUserRecord(std::span<const uint8_t, kRecordBytes> bytes) {
  UserRecord record;
  record.handle = text(bytes, offset::handle);
  record.birthDate = text(bytes, offset::birthDate);
  record.lastCallDate = text(bytes, offset::lastCallDate);
  record.location = text(bytes, offset::location);
  record.statusFlags = word(bytes, offset::statusFlags);
  record.sex = bytes[offset::sex];
  record.uploadK = longInt(bytes, offset::uploadK);
  record.downloadK = longInt(bytes, offset::downloadK);
  record.calls = word(bytes, offset::calls);
  record.posts = word(bytes, offset::posts);
  return record;
}

}  // namespace kstn::userfile
