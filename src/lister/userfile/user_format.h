// The user bases kstnlist reads: its own user file and those of the board
// packages in use today. Each is read as a file of fixed-size records (a
// Synchronet user.tab line is 1000 bytes, its LF included) and each record
// becomes the UserRecord the board's own record would have been, so that a
// listing of another package's user base is byte for byte the listing of
// the equivalent user file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kstn::userfile {

enum class Format : uint8_t {
  board,          // kstnlist's own user file: 1567-byte records, record 0 unused
  synchronet,     // Synchronet 3.20 and later: user/user.tab
  synchronetDat,  // Synchronet 3.00 to 3.19: user/user.dat
  mystic,         // Mystic BBS 1.10: users.dat
  wwiv,           // WWIV 5.x: user.lst
  enigma,         // ENiGMA½: db/user.sqlite3, an SQLite database
};

// The name --format takes for a format, and back: "synchronet",
// "synchronet-dat", "mystic", "wwiv", "enigma". The board's own file has no
// name: it is what a run reads without --format. Unknown names give nothing.
std::string_view formatName(Format format);
std::optional<Format> formatByName(std::string_view name);

// The bytes of one record, and whether the file's first record is the
// board's own, read and never listed (kstnlist's file and WWIV's user.lst),
// or already user 1 (Synchronet, Mystic). ENiGMA's database has no records
// of a size: 0.
std::size_t recordBytesOf(Format format);
bool firstRecordUnused(Format format);

// The format a file looks like, from its first bytes (`head`, as many as the
// file has up to a few kilobytes) and its size: what --format fits it.
// Evidence, strongest first: the SQLite header ("SQLite format 3" and NUL);
// a first line of 999 bytes of TAB-separated text and an LF (user.tab); a
// size of whole 834-byte records whose first holds ETX padding (user.dat); a
// size of whole 1567-byte records (kstnlist's own); whole 1536-byte records
// whose Pascal strings fit (Mystic); whole 1024-byte records of at least two
// (WWIV). Nothing when no format fits, e.g. an empty file.
std::optional<Format> guessFormat(std::span<const uint8_t> head, uint64_t size);

}  // namespace kstn::userfile
