/*
 * Finds, applies and builds SAUCE records, with one set of byte offsets for reading and writing.
 * findSauce works backwards from the end of the file: the record, then its comment block, then one
 * Ctrl-Z, and what remains is the text. takeSauce applies that result to the caller's view and
 * DisplayFile. sauceRecord goes the other way and returns the record alone, without a Ctrl-Z
 * before it.
 */
#include "viewer/sauce.h"

#include <algorithm>
#include <string>

#include "viewer/display_file.h"

namespace kstn::view {

namespace {

// Offsets of the fields within the record.
constexpr std::size_t kTitleAt = 7;
constexpr std::size_t kAuthorAt = 42;  // 20 bytes, then the group's 20
constexpr std::size_t kDateAt = 82;
constexpr std::size_t kFileSizeAt = 90;
constexpr std::size_t kDataTypeAt = 94;
constexpr std::size_t kFileTypeAt = 95;
constexpr std::size_t kTInfo1At = 96;
constexpr std::size_t kTInfo2At = 98;
constexpr std::size_t kCommentsAt = 104;
constexpr std::size_t kFlagsAt = 105;
constexpr std::size_t kFontAt = 106;  // 22 bytes
constexpr std::size_t kCommentLineBytes = 64;
static_assert(kFontAt + 22 == kSauceBytes);

constexpr uint8_t kCharacterData = 1;
constexpr uint8_t kAnsiFile = 1;
constexpr uint8_t kIceColoursFlag = 0x01;

// The cast keeps bytes from 0x80 up positive where char is signed, so le16 can join them.
uint8_t byteAt(std::string_view bytes, std::size_t at) { return static_cast<uint8_t>(bytes[at]); }

uint16_t le16(std::string_view bytes, std::size_t at) {
  return static_cast<uint16_t>(byteAt(bytes, at) | byteAt(bytes, at + 1) << 8);
}

void putLe(std::string& record, std::size_t at, uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    record[at + i] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}

// `value` as `width` decimal digits with leading zeros (its last `width`
// digits, should it have more).
void putDigits(std::string& record, std::size_t at, unsigned value, std::size_t width) {
  // 7 in width 2 becomes "07"; 12345 in width 4 becomes "2345".
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  record.replace(at, width, digits, digits.size() - width, width);
}

}  // namespace

std::optional<SauceFound> findSauce(std::string_view file) {
  if (file.size() < kSauceBytes) return std::nullopt;
  const std::string_view record = file.substr(file.size() - kSauceBytes);
  if (record.substr(0, 7) != "SAUCE00") return std::nullopt;

  SauceFound found;
  std::string_view title = record.substr(kTitleAt, kSauceTitleBytes);
  while (!title.empty() && (title.back() == ' ' || title.back() == '\0')) title.remove_suffix(1);
  found.title = std::string(title);
  found.dataType = byteAt(record, kDataTypeAt);
  found.columns = le16(record, kTInfo1At);
  found.iceColours = (byteAt(record, kFlagsAt) & kIceColoursFlag) != 0;

  std::size_t end = file.size() - kSauceBytes;
  // Two comment lines make 5 + 64 * 2 = 133 bytes. The size is tested before the subtraction,
  // which would wrap round in a short file. Without the COMNT mark the count is ignored and the
  // text ends at the record.
  const std::size_t commentBytes = 5 + kCommentLineBytes * byteAt(record, kCommentsAt);
  if (byteAt(record, kCommentsAt) > 0 && end >= commentBytes &&
      file.substr(end - commentBytes, 5) == "COMNT") {
    end -= commentBytes;
  }
  if (end > 0 && file[end - 1] == kCtrlZ) --end;
  found.textBytes = end;
  return found;
}

std::optional<SauceFound> takeSauce(std::string_view& bytes, DisplayFile& file) {
  std::optional<SauceFound> sauce = findSauce(bytes);
  if (!sauce) return sauce;
  bytes = bytes.substr(0, sauce->textBytes);
  file.sauceTitle = sauce->title;
  // The stated width is kept here even when it is 0 or above kWidestColumns; only one in range
  // changes the layout width below.
  if (sauce->dataType == kCharacterData) file.sauceColumns = sauce->columns;
  if (sauce->dataType == kCharacterData && sauce->columns > 0 && sauce->columns <= kWidestColumns) {
    file.columns = sauce->columns;
  }
  return sauce;
}

std::string sauceRecord(const SauceFields& fields) {
  std::string record(kSauceBytes, '\0');
  record.replace(0, 7, "SAUCE00");
  // Title, author and group are padded with blanks.
  std::fill(record.begin() + kTitleAt, record.begin() + kDateAt, ' ');
  const std::string_view title = std::string_view(fields.title).substr(0, kSauceTitleBytes);
  std::copy(title.begin(), title.end(), record.begin() + kTitleAt);
  static_assert(kAuthorAt == kTitleAt + kSauceTitleBytes);

  // Clamped first, since putDigits would keep just the last four digits of a longer year.
  putDigits(record, kDateAt, std::min<unsigned>(fields.date.year, 9999), 4);
  putDigits(record, kDateAt + 4, fields.date.month, 2);
  putDigits(record, kDateAt + 6, fields.date.day, 2);
  // Without the clamp putLe would drop the high bytes and store 2^32 as 0.
  putLe(record, kFileSizeAt, std::min<uint64_t>(fields.fileBytes, UINT32_MAX), 4);
  record[kDataTypeAt] = static_cast<char>(kCharacterData);
  record[kFileTypeAt] = static_cast<char>(kAnsiFile);
  putLe(record, kTInfo1At, fields.columns, 2);
  putLe(record, kTInfo2At, std::min<uint64_t>(fields.lines, UINT16_MAX), 2);
  // iCE colours with letter spacing 2 and aspect ratio 1 give 1 | 4 | 8 = 13; the masks keep a
  // larger value out of its neighbour's bits.
  record[kFlagsAt] =
      static_cast<char>((fields.iceColours ? kIceColoursFlag : 0) |
                        (fields.letterSpacing & 3) << 1 | (fields.aspectRatio & 3) << 3);
  // A shorter name is followed by the NULs the record was filled with.
  const std::string_view font = fields.font.substr(0, 22);
  std::copy(font.begin(), font.end(), record.begin() + kFontAt);
  return record;
}

}  // namespace kstn::view
