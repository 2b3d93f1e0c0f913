// The records of other board packages' user bases, each turned into the
// UserRecord of the equivalent record of kstnlist's own user file, field by
// field: the same handle, location and sex; the birth and last-call dates as
// "MM/DD/YY" text (empty where the record holds no date); calls and posts in
// their low 16 bits and the transfers in kilobytes (bytes / 1024, rounded
// down) in their low 32 bits, as the board's own fields would hold them; and
// the deleted bit for an account the package marks deleted or inactive.
//
// Each decoder takes exactly one record of its format (recordBytesOf) and
// fails, returning false, on a field that is not what its format says: the
// run then stops with error 100. Nothing is allocated: the record's texts are
// views of the record's bytes or of the DecodeSpace, valid until the next
// record is decoded into the same space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "lister/userfile/user_record.h"

namespace kstn::userfile {

// The texts a decoder makes rather than finds in the record.
struct DecodeSpace {
  char birthDate[8];
  char lastCallDate[8];
  char location[31 + 2 + 3];  // WWIV's city, ", " and state
};

// Synchronet 3.20+, user/user.tab: a line of 999 bytes and an LF, fields
// separated (and the line padded) by TAB; no other control byte. Columns:
// 1 alias, 9 location, 12 birth date (CCYYMMDD, or a legacy form such as
// MM/DD/YY kept as it is), 13 sex (its first byte), 16 flags in hexadecimal
// (0x01 deleted, 0x40 inactive), 30 last call (YYYYMMDDTHHMM[SS]Z, in UTC,
// or empty), 32 calls, 37 posts, 42 and 44 upload and download bytes, all
// decimal. An empty number is 0; a text over 255 bytes, a number that is not
// digits or passes 64 bits, or a date that is not a date fails.
bool decodeSynchronetLine(std::span<const uint8_t> line, DecodeSpace& space, UserRecord& record);

// Synchronet 3.00-3.19, user/user.dat: 834-byte records of text fields that
// end at the first ETX, CR or LF or at their width: alias at 0 (25), location
// 276 (30), birth date 338 (8, as in user.tab), last call 354 (8 hexadecimal
// digits of Unix time, UTC), calls 388 (5) and posts 418 (5) in decimal,
// upload and download bytes 445 and 460 (10, decimal or an estimate such as
// 10.1G, a multiple of 1024 to the power of K, M, G or T), sex 537 (one byte),
// flags 538 (8 hexadecimal digits, bits as in user.tab).
bool decodeSynchronetDat(std::span<const uint8_t> record, DecodeSpace& space, UserRecord& out);

// Mystic BBS 1.10, users.dat: 1536-byte little-endian records. Flags at 4
// (0x04 deleted), handle 8 and city 117 as Pascal strings of at most 30 and
// 25 characters, birthday 185 as a Julian day number (0: none), sex 189,
// last call 1048 as a DOS packed date and time (0: none), calls 1052,
// download KB 1062, upload KB 1074, posts 1078 (all 32 bits). A string
// longer than its capacity or a date that is not a date fails.
bool decodeMystic(std::span<const uint8_t> record, DecodeSpace& space, UserRecord& out);

// WWIV 5.x, user.lst: 1024-byte little-endian records, record 0 unused.
// Name at 0 (31), city 116 (31) and state 147 (3), each up to its first NUL,
// listed as "City, ST" (or the one that is there); last call from the
// MM/DD/YY text at 174, or else from the Unix time at 796 (UTC) when that is
// not 0; sex 496; inactive byte 576 (0x01 deleted, 0x02 inactive); birth
// month, day and year since 1900 at 630-632 (all 0: none; a month over 12 or
// a day over 31 fails); posts 694 and calls 720 (16 bits); upload and
// download KB at 788 and 792 (32 bits).
bool decodeWwiv(std::span<const uint8_t> record, DecodeSpace& space, UserRecord& out);

// The date of a Unix time in UTC; a Julian day number's Gregorian date.
// Exposed for the tests.
struct CivilDate {
  int64_t year;
  unsigned month;  // 1-12
  unsigned day;    // 1-31
};
CivilDate civilFromUnixTime(uint64_t seconds);
CivilDate civilFromJulianDay(int64_t julianDay);

}  // namespace kstn::userfile
