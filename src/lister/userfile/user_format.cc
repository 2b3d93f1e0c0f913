/*
 * Answers what is known about each user-base format from one constant table, and guesses the
 * format of an unknown file from its first bytes and its size. The lookups by format all go
 * through factsOf, while formatByName searches the same table the other way. guessFormat does not
 * use the table: it runs the looksLike tests in a fixed order, and the first that fits wins.
 */
#include "lister/userfile/user_format.h"

#include <algorithm>

#include "lister/userfile/sqlite_file.h"
#include "lister/userfile/user_record.h"

namespace kstn::userfile {

namespace {

struct FormatFacts {
  Format format;
  std::string_view name;
  std::size_t recordBytes;
  bool firstRecordUnused;
};

// clang-format off
constexpr FormatFacts kFormats[] = {
    {Format::board,         "",               kRecordBytes, true},
    {Format::synchronet,    "synchronet",     1000,         false},
    {Format::synchronetDat, "synchronet-dat", 834,          false},
    {Format::mystic,        "mystic",         1536,         false},
    {Format::wwiv,          "wwiv",           1024,         true},
    {Format::enigma,        "enigma",         0,            false},
};
// clang-format on

const FormatFacts& factsOf(Format format) {
  for (const FormatFacts& facts : kFormats) {
    if (facts.format == format) return facts;
  }
  // A value without a row falls back to the first one, so the board's row must stay first.
  return kFormats[0];
}

bool looksLikeSqlite(std::span<const uint8_t> head) { return sqlite::isDatabaseStart(head); }

// A first line of 999 bytes of text with TABs in it, then an LF.
bool looksLikeUserTab(std::span<const uint8_t> head) {
  constexpr std::size_t kLine = 1000;
  if (head.size() < kLine || head[kLine - 1] != '\n') return false;
  bool tabs = false;
  // Stops before index 999, the LF, which the control-character test would otherwise reject. Bytes
  // from 0x80 up pass as text.
  for (std::size_t at = 0; at + 1 < kLine; ++at) {
    if (head[at] == '\t') {
      tabs = true;
    } else if (head[at] < 0x20) {
      return false;
    }
  }
  return tabs;
}

// A first record padded with ETX, as user.dat's records are.
bool looksLikeUserDat(std::span<const uint8_t> head) {
  constexpr std::size_t kRecord = 834;
  if (head.size() < kRecord) return false;
  return std::find(head.begin(), head.begin() + kRecord, uint8_t{0x03}) != head.begin() + kRecord;
}

// Mystic's handle and city, Pascal strings within their capacities.
bool looksLikeMystic(std::span<const uint8_t> head) {
  // The size test must come first: 118 bytes are needed before head[117] may be read.
  return head.size() >= 118 && head[8] <= 30 && head[117] <= 25;
}

}  // namespace

std::string_view formatName(Format format) { return factsOf(format).name; }

std::optional<Format> formatByName(std::string_view name) {
  // The board's row has an empty name, so without this test an empty name would match it.
  if (name.empty()) return std::nullopt;
  for (const FormatFacts& facts : kFormats) {
    if (facts.name == name) return facts.format;
  }
  return std::nullopt;
}

std::size_t recordBytesOf(Format format) { return factsOf(format).recordBytes; }

bool firstRecordUnused(Format format) { return factsOf(format).firstRecordUnused; }

std::optional<Format> guessFormat(std::span<const uint8_t> head, uint64_t size) {
  // Zero is a multiple of every record size, so an empty file would otherwise pass as the board's.
  if (size == 0) return std::nullopt;
  if (looksLikeSqlite(head)) return Format::enigma;
  if (size % 1000 == 0 && looksLikeUserTab(head)) return Format::synchronet;
  if (size % 834 == 0 && looksLikeUserDat(head)) return Format::synchronetDat;
  if (size % kRecordBytes == 0) return Format::board;
  // Sizes can fit two formats: 3072 bytes are two records of 1536 or three of 1024. The test that
  // also looks at content therefore runs before the one on size alone.
  if (size % 1536 == 0 && looksLikeMystic(head)) return Format::mystic;
  if (size % 1024 == 0 && size >= 2048) return Format::wwiv;
  return std::nullopt;
}

}  // namespace kstn::userfile
