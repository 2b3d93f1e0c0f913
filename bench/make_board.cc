// Writes a user file of N accounts for the benchmarks: the board's record 0
// and N accounts of typical lengths, one in nine of them deleted; or, given
// a FORMAT (synchronet, synchronet-dat, mystic, wwiv), the same accounts as
// that package's user base, which lists as the board's own file does.
// Usage: make_board PATH N [FORMAT]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fixture/board_base_builder.h"
#include "lister/userfile/user_record.h"

namespace {

using kstn::userfile::kRecordBytes;
namespace offset = kstn::userfile::offset;

// Replaces as many characters as it inserts, so the record keeps its size as long as the text ends
// inside it. The length has one byte, so 255 is the longest text it can describe.
void putText(std::string& record, std::size_t at, const std::string& text) {
  record[at] = static_cast<char>(text.size());
  record.replace(at + 1, text.size(), text);
}

// Writes the low byte first: 300 in two bytes becomes 0x2C, 0x01. Bits above the given number of
// bytes are dropped.
void putWord(std::string& record, std::size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    record[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

// Both numbers are always passed. A format with one conversion ignores the second, which is why
// such callers give 0. Results over 63 characters are cut.
std::string printed(const char* format, long a, long b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Everything follows from n, so the same N gives the same file each time. Account 10 is born
// 02/15/60, last called 12/02/94 and lives in Town 70. The formulas must stay equal to those in
// fields(), or the formats stop listing alike.
std::string account(long n) {
  std::string record(kRecordBytes, '\0');
  putText(record, offset::handle, printed("Caller Number %ld", n, 0));
  putText(record, offset::birthDate, printed("%02ld/15/%02ld", 1 + n % 9, 50 + n % 40));
  putText(record, offset::lastCallDate, printed("12/%02ld/9%ld", 1 + n % 9, n % 6));
  putText(record, offset::location, printed("Town %ld, ME", n * 7 % 1000, 0));
  if (n % 9 == 0) record[offset::statusFlags] = kstn::userfile::kDeletedBit;
  // Every third account is F, which includes all the deleted ones, since multiples of 9 are
  // multiples of 3.
  record[offset::sex] = n % 3 == 0 ? 'F' : 'M';
  // The byte counts are the field widths: four for the K figures, two for calls and posts. A wrong
  // width would overwrite the neighbouring field or leave part of this one zero.
  putWord(record, offset::uploadK, static_cast<uint32_t>(n * 13 % 5000), 4);
  putWord(record, offset::downloadK, static_cast<uint32_t>(n * 29 % 9000), 4);
  putWord(record, offset::calls, static_cast<uint32_t>(n % 400), 2);
  putWord(record, offset::posts, static_cast<uint32_t>(n % 50), 2);
  return record;
}

// Account n's fields, shared by every format.
struct Fields {
  std::string handle;
  std::string location;
  int birthMonth, birthYear;  // the 15th, 19YY
  int lastDay, lastYear;      // December, 199Y
  bool deleted;
  uint8_t sex;
  uint32_t uploadK, downloadK, calls, posts;
};

// The values fill the struct by position, so their order must follow its declaration. Years are
// full here, 1960 for account 10, where account() prints 60.
Fields fields(long n) {
  return {printed("Caller Number %ld", n, 0),
          printed("Town %ld, ME", n * 7 % 1000, 0),
          static_cast<int>(1 + n % 9),
          static_cast<int>(1950 + n % 40),
          static_cast<int>(1 + n % 9),
          static_cast<int>(1990 + n % 6),
          n % 9 == 0,
          static_cast<uint8_t>(n % 3 == 0 ? 'F' : 'M'),
          static_cast<uint32_t>(n * 13 % 5000),
          static_cast<uint32_t>(n * 29 % 9000),
          static_cast<uint32_t>(n % 400),
          static_cast<uint32_t>(n % 50)};
}

std::string formatRecord(const std::string& format, long n) {
  using namespace kstn::fixture;
  const Fields f = fields(n);
  if (format == "synchronet" || format == "synchronet-dat") {
    // Year, month and the fixed 15th without separators: 19600215 for account 10.
    const std::string birth = printed("%04ld%02ld15", f.birthYear, f.birthMonth);
    if (format == "synchronet") {
      // This form takes its figures as text. The K figures are multiplied by 1024 first, and
      // account 10's last call reads 19941202T120000Z.
      SynchronetAccount a{f.handle,
                          f.location,
                          birth,
                          std::string(1, static_cast<char>(f.sex)),
                          f.deleted ? "1" : "0",
                          printed("%04ld12%02ldT120000Z", f.lastYear, f.lastDay),
                          std::to_string(f.calls),
                          std::to_string(f.posts),
                          std::to_string(uint64_t{f.uploadK} * 1024),
                          std::to_string(uint64_t{f.downloadK} * 1024),
                          {}};
      return buildUserTabLine(a, static_cast<uint32_t>(n));
    }
    // Noon UTC of 12/DD/199Y.
    const long days = (f.lastYear - 1970) * 365 + (f.lastYear - 1969) / 4 + 334 +
                      (f.lastYear % 4 == 0 ? 1 : 0) + f.lastDay - 1;
    char hex[16];
    // Seconds since 1970 as eight hex digits. For account 10, 12/02/1994 is day 9101 (24 * 365 + 6
    // leap days + 334 + 1), which gives 786369600 seconds or 2EDF0C40. The extra day for a leap
    // year is always due, as December comes after February.
    std::snprintf(hex, sizeof hex, "%08lX", days * 86400 + 43200);
    SynchronetDatAccount a{f.handle,
                           f.location,
                           birth,
                           hex,
                           std::to_string(f.calls),
                           std::to_string(f.posts),
                           std::to_string(uint64_t{f.uploadK} * 1024),
                           std::to_string(uint64_t{f.downloadK} * 1024),
                           f.sex,
                           f.deleted ? "00000001" : "00000000",
                           {}};
    return buildUserDatRecord(a);
  }
  if (format == "mystic") {
    // Here dates go in as a Julian day and a DOS date and time, and the K figures unscaled, with
    // download before upload.
    MysticAccount a{f.deleted ? 0x04u : 0u,
                    f.handle,
                    f.location,
                    julianDay(f.birthYear, f.birthMonth, 15),
                    f.sex,
                    dosDateTime(f.lastYear, 12, f.lastDay, 12, 0, 0),
                    f.calls,
                    f.downloadK,
                    f.uploadK,
                    f.posts,
                    {}};
    return buildMysticRecord(a);
  }
  WwivAccount a;
  a.name = f.handle;
  // Splits "Town 70, ME" into "Town 70" and "ME". fields() always writes the separator, so it is
  // always found.
  const std::size_t comma = f.location.find(", ");
  a.city = f.location.substr(0, comma);
  a.state = f.location.substr(comma + 2);
  a.lastOn = printed("12/%02ld/%02ld", f.lastDay, f.lastYear % 100);
  a.sex = f.sex;
  a.inactive = f.deleted ? 0x01 : 0x00;
  a.birthMonth = static_cast<uint8_t>(f.birthMonth);
  a.birthDay = 15;
  // One byte holds the years since 1900, which run from 50 to 89 here.
  a.birthYear = static_cast<uint8_t>(f.birthYear - 1900);
  a.posts = static_cast<uint16_t>(f.posts);
  a.logons = static_cast<uint16_t>(f.calls);
  a.uploadK = f.uploadK;
  a.downloadK = f.downloadK;
  return buildWwivRecord(a);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: make_board PATH N [FORMAT]\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  // Text that does not start with a number reads as 0, and then no accounts are written.
  const long count = std::strtol(argv[2], nullptr, 10);
  if (argc == 4) {
    const std::string format = argv[3];
    if (format == "wwiv") {
      // The first WWIV record is unused and not counted by a listing run, so a block of zeros goes
      // ahead of account 1.
      const std::string unused(1024, '\0');
      std::fwrite(unused.data(), 1, unused.size(), out);
    }
    for (long n = 1; n <= count; ++n) {
      const std::string record = formatRecord(format, n);
      std::fwrite(record.data(), 1, record.size(), out);
    }
    // fclose writes out what is still buffered, so a failure there must show in the exit status.
    return std::fclose(out) == 0 ? 0 : 1;
  }
  // Record 0 is the board's own and is not counted as a caller. It must come first, so that
  // account n lies at n * kRecordBytes.
  std::string board(kRecordBytes, '\0');
  putText(board, offset::handle, "SYSOP");
  std::fwrite(board.data(), 1, board.size(), out);
  for (long n = 1; n <= count; ++n) {
    const std::string record = account(n);
    std::fwrite(record.data(), 1, record.size(), out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
