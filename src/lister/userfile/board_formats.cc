/*
 * Turns one raw record of a Synchronet, Mystic or WWIV user base into a UserRecord. Each decoder
 * first checks the record's exact length, which is what makes its fixed offsets valid, then parses
 * numbers and dates with the shared helpers and cuts counts to the widths of the target fields.
 * Texts found in the record become views of its bytes; rebuilt ones are written into the caller's
 * DecodeSpace, so both buffers must outlive the UserRecord. A decoder that returns false may
 * already have changed some fields, so its output is usable only after true.
 */
#include "lister/userfile/board_formats.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "lister/numbers/wrapping.h"

namespace kstn::userfile {

namespace {

constexpr std::size_t kLongestText = 255;  // what a length byte can say

// Copies nothing and checks nothing: the caller has to know that at + length stays inside the
// bytes, and the view lives no longer than they do.
std::string_view view(std::span<const uint8_t> bytes, std::size_t at, std::size_t length) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data() + at), length);
}

uint32_t littleEndian32(std::span<const uint8_t> bytes, std::size_t at) {
  // Each byte is widened before its shift, since a plain byte promotes to int and one of 0x80 or
  // more shifted by 24 would reach the sign bit.
  return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<uint32_t>(bytes[at + 2]) << 16) |
         (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

uint16_t littleEndian16(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits, empty for 0, within 64 bits.
bool parseDecimal(std::string_view text, uint64_t& value) {
  value = 0;
  for (const char c : text) {
    if (!isDigit(c)) return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, because unsigned arithmetic would wrap silently. With value
    // 1844674407370955161 a last digit 5 just fits, as (UINT64_MAX - 5) / 10 is that same value; a
    // 6 lowers the bound by one and fails.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

// Hexadecimal digits of either case, empty for 0, within 64 bits.
bool parseHex(std::string_view text, uint64_t& value) {
  value = 0;
  // Sixteen digits of four bits fill the 64 exactly, so the shift below can never push a set bit
  // out. Leading zeros count towards the sixteen.
  if (text.size() > 16) return false;
  for (const char c : text) {
    unsigned digit = 0;
    if (isDigit(c)) {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    value = (value << 4) | digit;
  }
  return true;
}

// Both characters must already be known to be digits; for others the unsigned subtraction gives a
// meaningless number.
unsigned twoDigits(std::string_view text, std::size_t at) {
  return static_cast<unsigned>(text[at] - '0') * 10 + static_cast<unsigned>(text[at + 1] - '0');
}

// "MM/DD/YY" into `out`, the year's last two digits.
std::string_view putDate(char (&out)[8], unsigned month, unsigned day, int64_t year) {
  // The remainder of a negative year is negative in C++, so 100 is added and the remainder taken
  // again: -1 gives 99, 1975 gives 75 and 2000 gives 0.
  const unsigned yy = static_cast<unsigned>(((year % 100) + 100) % 100);
  const unsigned parts[3] = {month, day, yy};
  // The parts land at offsets 0, 3 and 6 and the slashes at 2 and 5, filling all eight characters.
  // There is no terminating NUL, so the text must be used through the returned view.
  for (std::size_t i = 0; i < 3; ++i) {
    out[i * 3] = static_cast<char>('0' + parts[i] / 10 % 10);
    out[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
    if (i < 2) out[i * 3 + 2] = '/';
  }
  return std::string_view(out, 8);
}

// The length of the month is not considered: 02/31 passes, while month 0, month 13 and day 32 do
// not.
bool plausibleDay(unsigned month, unsigned day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// A birth date as Synchronet keeps it: CCYYMMDD becomes MM/DD/YY; any other
// text is a legacy form (MM/DD/YY, DD/MM/YY, YY/MM/DD by the board's date
// setting) and is kept as it is, as the board's own file would hold it.
std::string_view synchronetBirth(std::string_view text, char (&out)[8]) {
  if (text.size() != 8) return text;
  // The length alone cannot tell the forms apart, since "03/15/75" also has eight characters; a
  // single non-digit marks the text as legacy.
  for (const char c : text) {
    if (!isDigit(c)) return text;
  }
  // The century is dropped: "19750315" has its month at 4, its day at 6 and its short year at 2,
  // giving "03/15/75".
  return putDate(out, twoDigits(text, 4), twoDigits(text, 6), twoDigits(text, 2));
}

// The bytes as a whole number of kilobytes, in the low 32 bits the board's
// field keeps.
int32_t kilobytes(uint64_t bytes) { return numbers::wrap32(bytes / 1024); }

// The deleted mark of the equivalent record.
uint16_t purgedFlags(bool purged) { return purged ? kDeletedBit : 0; }

// ---- Synchronet user.tab ----

namespace tab {
// Column indexes count from 0, so the alias is the second field of the line.
constexpr std::size_t alias = 1;
constexpr std::size_t location = 9;
constexpr std::size_t birth = 12;
constexpr std::size_t sex = 13;
constexpr std::size_t misc = 16;
constexpr std::size_t lastOn = 30;
constexpr std::size_t logons = 32;
constexpr std::size_t posts = 37;
constexpr std::size_t uploadBytes = 42;
constexpr std::size_t downloadBytes = 44;
// Splitting stops after this column and the array of columns is sized by it, so it must stay the
// highest index in use.
constexpr std::size_t lastNeeded = downloadBytes;
constexpr std::size_t lineBytes = 1000;
}  // namespace tab

constexpr uint64_t kSynchronetDeleted = 0x01;
constexpr uint64_t kSynchronetInactive = 0x40;

// YYYYMMDDTHHMM[SS][Z], or YYYYMMDD alone; empty for no date.
bool synchronetTime(std::string_view text, char (&out)[8], std::string_view& date) {
  // Cleared first, so an empty text and every failure leave no date behind from an earlier record.
  date = {};
  if (text.empty()) return true;
  if (text.size() < 8) return false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (!isDigit(text[i])) return false;
  }
  std::string_view time = text.substr(8);
  if (!time.empty()) {
    if (time.front() != 'T') return false;
    time.remove_prefix(1);
    if (!time.empty() && time.back() == 'Z') time.remove_suffix(1);
    // What remains after the T is HHMM or HHMMSS. A T with nothing behind it has size 0 and fails
    // here, whereas a date without any T skipped this block.
    if (time.size() != 4 && time.size() != 6) return false;
    for (const char c : time) {
      if (!isDigit(c)) return false;
    }
  }
  const unsigned month = twoDigits(text, 4);
  const unsigned day = twoDigits(text, 6);
  if (!plausibleDay(month, day)) return false;
  date = putDate(out, month, day, twoDigits(text, 2));
  return true;
}

}  // namespace

bool decodeSynchronetLine(std::span<const uint8_t> line, DecodeSpace& space, UserRecord& record) {
  // The length is compared first, so back() is never called on an empty span.
  if (line.size() != tab::lineBytes || line.back() != '\n') return false;
  const std::size_t data = tab::lineBytes - 1;
  // No control byte but TAB inside the line: one pass without branches, which
  // the compiler can do many bytes at a time.
  unsigned control = 0;
  for (std::size_t at = 0; at < data; ++at) {
    const uint8_t byte = line[at];
    control |= static_cast<unsigned>(byte < 0x20) & static_cast<unsigned>(byte != '\t');
  }
  if (control != 0) return false;
  // The columns up to the last one the lister reads; the line's end ends the
  // last column, and columns past it are empty.
  std::string_view columns[tab::lastNeeded + 1];
  const char* const first = reinterpret_cast<const char*>(line.data());
  const char* const end = first + data;
  const char* start = first;
  // A line with too few TABs leaves the loop early, and the columns not reached stay empty views,
  // which read as 0 or as no text. When a TAB is the last data byte, start equals end, the search
  // covers no bytes and the column is empty.
  for (std::string_view& column : columns) {
    const char* const separator =
        static_cast<const char*>(std::memchr(start, '\t', static_cast<std::size_t>(end - start)));
    const char* const stop = separator == nullptr ? end : separator;
    column = std::string_view(start, static_cast<std::size_t>(stop - start));
    if (separator == nullptr) break;
    start = separator + 1;
  }
  const std::string_view texts[] = {columns[tab::alias], columns[tab::location],
                                    columns[tab::birth]};
  for (const std::string_view text : texts) {
    if (text.size() > kLongestText) return false;
  }
  // The numbers go into 64-bit locals first, so parsing can refuse a value that is too large
  // before anything is cut to the narrower fields of the record.
  uint64_t misc = 0;
  uint64_t logons = 0;
  uint64_t posts = 0;
  uint64_t uploaded = 0;
  uint64_t downloaded = 0;
  if (!parseHex(columns[tab::misc], misc) || !parseDecimal(columns[tab::logons], logons) ||
      !parseDecimal(columns[tab::posts], posts) ||
      !parseDecimal(columns[tab::uploadBytes], uploaded) ||
      !parseDecimal(columns[tab::downloadBytes], downloaded)) {
    return false;
  }
  if (!synchronetTime(columns[tab::lastOn], space.lastCallDate, record.lastCallDate)) {
    return false;
  }
  record.handle = columns[tab::alias];
  record.location = columns[tab::location];
  record.birthDate = synchronetBirth(columns[tab::birth], space.birthDate);
  const std::string_view sex = columns[tab::sex];
  // An empty column gives the byte 0, which is not 'M', so sexText words such an account as
  // "Female".
  record.sex = sex.empty() ? uint8_t{0} : static_cast<uint8_t>(sex.front());
  // Either bit is enough: an inactive account is listed just like a deleted one.
  record.statusFlags = purgedFlags((misc & (kSynchronetDeleted | kSynchronetInactive)) != 0);
  record.calls = numbers::wrapUnsigned16(logons);
  record.posts = numbers::wrapUnsigned16(posts);
  record.uploadK = kilobytes(uploaded);
  record.downloadK = kilobytes(downloaded);
  return true;
}

// ---- Synchronet user.dat ----

namespace {

namespace dat {
// Offset and width of a text field. Nothing checks them against recordBytes at run time, so a
// changed entry must still end inside the record.
struct Field {
  std::size_t at;
  std::size_t width;
};
constexpr Field alias{0, 25};
constexpr Field location{276, 30};
constexpr Field birth{338, 8};
constexpr Field lastOn{354, 8};
constexpr Field logons{388, 5};
constexpr Field posts{418, 5};
constexpr Field uploadBytes{445, 10};
constexpr Field downloadBytes{460, 10};
constexpr std::size_t sex = 537;
constexpr Field misc{538, 8};
constexpr std::size_t recordBytes = 834;
constexpr uint8_t kEtx = 0x03;
}  // namespace dat

// A field's text: up to its first ETX, CR or LF, or its whole width.
std::string_view datText(std::span<const uint8_t> record, dat::Field field) {
  std::size_t length = 0;
  // The width bounds the scan, so a field filled to its last byte, with no end mark, does not run
  // on into its neighbour.
  while (length < field.width) {
    const uint8_t byte = record[field.at + length];
    if (byte == dat::kEtx || byte == '\r' || byte == '\n') break;
    ++length;
  }
  return view(record, field.at, length);
}

// A byte count as 3.19 and the versions just after it wrote one: decimal,
// or, past ten digits, an estimate such as "10.1G": a decimal number with
// an optional fraction and one of K, M, G, T, each 1024 times the one
// before. Taken in kilobytes, rounded down.
bool datKilobytes(std::string_view text, int32_t& out) {
  uint64_t value = 0;
  // Plain digits are tried first, and an empty field passes here as 0. Only a text with some other
  // character in it goes on to be read as an estimate.
  if (parseDecimal(text, value)) {
    out = kilobytes(value);
    return true;
  }
  if (text.size() < 2) return false;
  // K is power 0 because the result is already in kilobytes; M then needs one factor of 1024, G
  // two and T three.
  unsigned power = 0;  // of 1024, in kilobytes
  switch (text.back()) {
    case 'K':
      power = 0;
      break;
    case 'M':
      power = 1;
      break;
    case 'G':
      power = 2;
      break;
    case 'T':
      power = 3;
      break;
    default:
      return false;
  }
  text.remove_suffix(1);
  // Without a point, find gives npos and substr takes the whole text, so "12M" has the whole part
  // "12" and an empty fraction, which parses as 0.
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // Digits are required on both sides of a point: ".5G" and "10.G" both fail.
  if (whole.empty() || (point != std::string_view::npos && fraction.empty())) return false;
  uint64_t mantissa = 0;
  uint64_t parts = 0;
  // At most nine digits in the ten bytes, so mantissa * 1024^3 fits 64 bits.
  if (!parseDecimal(whole, mantissa) || !parseDecimal(fraction, parts)) return false;
  uint64_t scale = 1;
  for (std::size_t i = 0; i < fraction.size(); ++i) scale *= 10;
  // The fraction is kept by scaling to an integer and dividing only at the end. "10.1G" gives 10 *
  // 10 + 1 = 101, times 1024 twice is 105906176, and divided by 10 is 10590617 kilobytes; dividing
  // earlier would lose the .1.
  const uint64_t scaled = mantissa * scale + parts;
  uint64_t kb = scaled;
  for (unsigned i = 0; i < power; ++i) kb *= 1024;
  out = numbers::wrap32(kb / scale);
  return true;
}

}  // namespace

bool decodeSynchronetDat(std::span<const uint8_t> record, DecodeSpace& space, UserRecord& out) {
  if (record.size() != dat::recordBytes) return false;
  uint64_t misc = 0;
  uint64_t lastOn = 0;
  uint64_t logons = 0;
  uint64_t posts = 0;
  // The chain stops at the first field that fails. The two transfer sums go straight into the
  // output, so uploadK may be set although the function returns false.
  if (!parseHex(datText(record, dat::misc), misc) ||
      !parseHex(datText(record, dat::lastOn), lastOn) ||
      !parseDecimal(datText(record, dat::logons), logons) ||
      !parseDecimal(datText(record, dat::posts), posts) ||
      !datKilobytes(datText(record, dat::uploadBytes), out.uploadK) ||
      !datKilobytes(datText(record, dat::downloadBytes), out.downloadK)) {
    return false;
  }
  out.handle = datText(record, dat::alias);
  out.location = datText(record, dat::location);
  out.birthDate = synchronetBirth(datText(record, dat::birth), space.birthDate);
  out.lastCallDate = {};
  // Zero stands for no call at all; converted like other values it would be listed as 01/01/70.
  if (lastOn != 0) {
    const CivilDate date = civilFromUnixTime(lastOn);
    out.lastCallDate = putDate(space.lastCallDate, date.month, date.day, date.year);
  }
  out.sex = record[dat::sex];
  out.statusFlags = purgedFlags((misc & (kSynchronetDeleted | kSynchronetInactive)) != 0);
  out.calls = numbers::wrapUnsigned16(logons);
  out.posts = numbers::wrapUnsigned16(posts);
  return true;
}

// ---- Mystic users.dat ----

namespace {
namespace mys {
constexpr std::size_t flags = 4;
// The offset of a string is that of its length byte; the characters begin one byte later.
constexpr std::size_t handle = 8;
constexpr std::size_t handleCapacity = 30;
constexpr std::size_t city = 117;
constexpr std::size_t cityCapacity = 25;
constexpr std::size_t birthday = 185;
constexpr std::size_t gender = 189;
constexpr std::size_t lastOn = 1048;
constexpr std::size_t calls = 1052;
constexpr std::size_t downloadK = 1062;
constexpr std::size_t uploadK = 1074;
constexpr std::size_t posts = 1078;
constexpr std::size_t recordBytes = 1536;
constexpr uint32_t kDeleted = 0x04;
// The Julian day number of 1 January of the year 1, the first one written.
constexpr int64_t kFirstJulianDay = 1721426;
}  // namespace mys

bool pascalString(std::span<const uint8_t> record, std::size_t at, std::size_t capacity,
                  std::string_view& text) {
  const std::size_t length = record[at];
  // The length byte can say up to 255, so this test is what keeps the view inside its own field.
  if (length > capacity) return false;
  text = view(record, at + 1, length);
  return true;
}

}  // namespace

bool decodeMystic(std::span<const uint8_t> record, DecodeSpace& space, UserRecord& out) {
  if (record.size() != mys::recordBytes) return false;
  if (!pascalString(record, mys::handle, mys::handleCapacity, out.handle) ||
      !pascalString(record, mys::city, mys::cityCapacity, out.location)) {
    return false;
  }
  // Read as signed, so a field with its top bit set becomes negative and is refused below together
  // with the days 1 to 1721425.
  const int64_t birthday = numbers::wrap32(littleEndian32(record, mys::birthday));
  out.birthDate = {};
  if (birthday != 0) {
    if (birthday < mys::kFirstJulianDay) return false;
    const CivilDate date = civilFromJulianDay(birthday);
    out.birthDate = putDate(space.birthDate, date.month, date.day, date.year);
  }
  // DOS packed: seconds/2 in bits 0-4, minutes 5-10, hours 11-15, day
  // 16-20, month 21-24, years since 1980 in 25-31.
  const uint32_t lastOn = littleEndian32(record, mys::lastOn);
  out.lastCallDate = {};
  if (lastOn != 0) {
    const unsigned day = (lastOn >> 16) & 0x1F;
    const unsigned month = (lastOn >> 21) & 0x0F;
    // Five bits cannot exceed 31 and four bits cannot exceed 15, so what this catches is day 0 and
    // the months 0 and 13 to 15.
    if (!plausibleDay(month, day)) return false;
    out.lastCallDate = putDate(space.lastCallDate, month, day, 1980 + (lastOn >> 25));
  }
  out.sex = record[mys::gender];
  out.statusFlags = purgedFlags((littleEndian32(record, mys::flags) & mys::kDeleted) != 0);
  // The 32-bit counts keep only their low 16 bits, so 65537 calls are listed as 1.
  out.calls = numbers::wrapUnsigned16(littleEndian32(record, mys::calls));
  out.posts = numbers::wrapUnsigned16(littleEndian32(record, mys::posts));
  out.uploadK = numbers::wrap32(littleEndian32(record, mys::uploadK));
  out.downloadK = numbers::wrap32(littleEndian32(record, mys::downloadK));
  return true;
}

// ---- WWIV user.lst ----

namespace {
namespace wwiv {
struct Field {
  std::size_t at;
  std::size_t width;
};
constexpr Field name{0, 31};
constexpr Field city{116, 31};
constexpr Field state{147, 3};
constexpr Field lastOn{174, 9};
constexpr std::size_t sex = 496;
constexpr std::size_t inactive = 576;
constexpr std::size_t birthMonth = 630;
constexpr std::size_t birthDay = 631;
constexpr std::size_t birthYear = 632;  // years since 1900
constexpr std::size_t posts = 694;
constexpr std::size_t logons = 720;
constexpr std::size_t uploadK = 788;
constexpr std::size_t downloadK = 792;
constexpr std::size_t lastOnTime = 796;  // Unix time
constexpr std::size_t recordBytes = 1024;
constexpr uint8_t kDeleted = 0x01;
constexpr uint8_t kInactive = 0x02;
}  // namespace wwiv

std::string_view cString(std::span<const uint8_t> record, wwiv::Field field) {
  // A field with no NUL in it gives its full width; the width is tested before the byte is read.
  std::size_t length = 0;
  while (length < field.width && record[field.at + length] != 0) ++length;
  return view(record, field.at, length);
}

// MM/DD/YY as WWIV writes it ("%m/%d/%y").
bool isWwivDate(std::string_view text) {
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return false;
  for (const std::size_t at : {0u, 1u, 3u, 4u, 6u, 7u}) {
    if (!isDigit(text[at])) return false;
  }
  return true;
}

}  // namespace

bool decodeWwiv(std::span<const uint8_t> record, DecodeSpace& space, UserRecord& out) {
  if (record.size() != wwiv::recordBytes) return false;
  out.handle = cString(record, wwiv::name);
  const std::string_view city = cString(record, wwiv::city);
  const std::string_view state = cString(record, wwiv::state);
  std::size_t length = city.size();
  // The buffer has no spare room: 31 bytes of city, 2 of separator and 3 of state fill it exactly.
  // A wider field in the table above needs a larger DecodeSpace::location.
  std::copy(city.begin(), city.end(), space.location);
  // The separator is written only between two texts, so a record with just a city or just a state
  // lists it alone, and one with neither gives an empty location.
  if (!city.empty() && !state.empty()) {
    space.location[length++] = ',';
    space.location[length++] = ' ';
  }
  std::copy(state.begin(), state.end(), space.location + length);
  length += state.size();
  out.location = std::string_view(space.location, length);

  const unsigned month = record[wwiv::birthMonth];
  const unsigned day = record[wwiv::birthDay];
  const unsigned year = record[wwiv::birthYear];
  out.birthDate = {};
  // Only three zeros together mean no birth date. As soon as one of them is set, month and day
  // have to be plausible or the record fails.
  if (month != 0 || day != 0 || year != 0) {
    if (!plausibleDay(month, day)) return false;
    out.birthDate = putDate(space.birthDate, month, day, 1900 + year);
  }
  const std::string_view lastOn = cString(record, wwiv::lastOn);
  const uint32_t lastOnTime = littleEndian32(record, wwiv::lastOnTime);
  if (isWwivDate(lastOn)) {
    // This view points into the record itself, unlike the date built below, which lives in the
    // DecodeSpace.
    out.lastCallDate = lastOn;
  } else if (lastOnTime != 0) {
    const CivilDate date = civilFromUnixTime(lastOnTime);
    out.lastCallDate = putDate(space.lastCallDate, date.month, date.day, date.year);
  } else {
    out.lastCallDate = {};  // "Never."
  }
  out.sex = record[wwiv::sex];
  out.statusFlags = purgedFlags((record[wwiv::inactive] & (wwiv::kDeleted | wwiv::kInactive)) != 0);
  // These two fields are 16 bits wide in the record, so no wrapping is needed here.
  out.calls = littleEndian16(record, wwiv::logons);
  out.posts = littleEndian16(record, wwiv::posts);
  out.uploadK = numbers::wrap32(littleEndian32(record, wwiv::uploadK));
  out.downloadK = numbers::wrap32(littleEndian32(record, wwiv::downloadK));
  return true;
}

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar
// (H. Hinnant's civil_from_days), for any day from the year 1 on.
CivilDate civilFromDays(int64_t days) {
  // Moves day 0 to 1 March of the year 0. With years that begin in March the leap day comes last
  // and disturbs no month before it. Day 0 of 1970 becomes 719468.
  const int64_t z = days + 719468;
  // An era is 400 years, always 146097 days. The adjustment for a negative z makes the division
  // round down instead of towards zero. 719468 lies in era 4, with 135080 days left over.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  // Takes out the leap days that have passed, so that dividing by 365 gives a year from 0 to 399.
  // For 135080 that is (135080 - 92 + 3 - 0) / 365 = 369.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0, and every five of them from there take 153 days. Day 306 of the
  // year gives month 10, whose first day is (153 * 10 + 2) / 5 = 306, so the day is 1.
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const unsigned day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const unsigned month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year but belong to the next calendar year: 369 +
  // 1600 + 1 = 1970.
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

// The Julian day number of 1970-01-01.
constexpr int64_t kUnixEpochJulianDay = 2440588;

}  // namespace

CivilDate civilFromUnixTime(uint64_t seconds) {
  // Whole days only, the time of day being dropped. After the division even the largest 64-bit
  // input fits the signed type.
  return civilFromDays(static_cast<int64_t>(seconds / 86400));
}

CivilDate civilFromJulianDay(int64_t julianDay) {
  return civilFromDays(julianDay - kUnixEpochJulianDay);
}

}  // namespace kstn::userfile
