// One account of the board's user file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kstn::userfile {

inline constexpr std::size_t kRecordBytes = 1567;

// Byte offsets of the fields the lister reads; every other byte of a record
// is ignored. Numbers are little-endian; a text field is a length byte and
// that many characters, whatever the length byte says (0 to 255).
namespace offset {
inline constexpr std::size_t handle = 0;
inline constexpr std::size_t birthDate = 108;
inline constexpr std::size_t lastCallDate = 126;
inline constexpr std::size_t location = 166;
inline constexpr std::size_t statusFlags = 373;
inline constexpr std::size_t sex = 404;
inline constexpr std::size_t uploadK = 409;
inline constexpr std::size_t downloadK = 413;
inline constexpr std::size_t calls = 427;
inline constexpr std::size_t posts = 429;
}  // namespace offset

// The last text field ends at 166 + 1 + 255 = 422 at the most, so no field
// can reach past a record.
static_assert(offset::location + 1 + 255 <= kRecordBytes);
static_assert(offset::posts + 2 <= kRecordBytes);

inline constexpr uint8_t kDeletedBit = 0x02;  // in the byte at statusFlags

// The fields of one record, the texts as views of the record's bytes: a
// record is valid as long as the bytes it was decoded from, which for the
// run is until the next record is read. Decoding allocates nothing.
struct UserRecord {
  std::string_view handle;
  std::string_view birthDate;  // "MM/DD/YY"
  std::string_view lastCallDate;
  std::string_view location;
  uint16_t statusFlags = 0;
  uint8_t sex = 0;  // 'M' is male, any other byte female
  int32_t uploadK = 0;
  int32_t downloadK = 0;
  uint16_t calls = 0;
  uint16_t posts = 0;
};

// Decodes the fields of one whole record.
UserRecord decodeUserRecord(std::span<const uint8_t, kRecordBytes> bytes);

// Only the bit 0x02 of the byte at offset 373, the low byte of statusFlags,
// marks a deleted ("purged") account.
inline bool isDeleted(const UserRecord& record) { return (record.statusFlags & kDeletedBit) != 0; }

// The byte 'M' means male; every other byte, 'm' and 'F' among them, female.
inline bool isMale(uint8_t sex) { return sex == 'M'; }

}  // namespace kstn::userfile
