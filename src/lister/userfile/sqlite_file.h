// A small read-only reader of the SQLite 3 database file: the 100-byte
// header, table b-trees with their overflow chains, records, and the
// write-ahead log beside the database (`<db>-wal`), whose committed pages
// win over the main file's. Everything is read from bytes already in
// memory, and every read is bounded: a page number past the database, a
// cell or payload past its page, a page met twice in one walk (a cycle) or
// a b-tree deeper than any SQLite builds makes the database malformed, and
// the walk returns false; it never reads outside the bytes it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kstn::userfile::sqlite {

// What the first bytes of a file say, before it is read whole: whether
// they begin an SQLite 3 database (its magic, "SQLite format 3" and NUL),
// how many bytes its 100-byte header says it holds (page size times pages,
// when the header's count is kept up to date; 0 otherwise or when fewer
// bytes are given), and whether four bytes begin a WAL.
inline constexpr std::size_t kHeaderBytes = 100;
bool isDatabaseStart(std::span<const uint8_t> head);
uint64_t declaredBytes(std::span<const uint8_t> header);
bool isWalStart(std::span<const uint8_t> head);

// One column of a record. Texts and blobs view the payload, valid during
// the row's callback.
struct Value {
  enum class Kind : uint8_t { null, integer, real, text, blob };
  Kind kind = Kind::null;
  int64_t integer = 0;
  double real = 0;
  std::string_view bytes;
};

// A row of a table: its rowid and its columns (fewer than the table has
// when the row was written before columns were added: those are NULL).
using RowVisitor = std::function<bool(int64_t rowid, std::span<const Value> columns)>;

class Database {
 public:
  // Takes the main file's bytes and the WAL's (empty when there is none);
  // both must stay as they are while the Database is used. False when the
  // main file is not an SQLite 3 database of UTF-8 text that this reads.
  // The WAL is used up to its last valid commit frame: frames are taken
  // while their salts match the WAL header's and their cumulative checksum
  // holds, as SQLite itself takes them; a torn or half-written tail is
  // ignored, and a WAL whose own header is not valid is not used at all.
  bool open(std::span<const uint8_t> main, std::span<const uint8_t> wal);

  // Walks the table b-tree whose root is `root` in rowid order, calling
  // `visit` for every row; stops at the first false it returns. False when
  // the b-tree is malformed or `visit` returned false.
  bool walkTable(uint32_t root, const RowVisitor& visit);

  // The table b-tree of the schema (sqlite_schema), rooted at page 1.
  static constexpr uint32_t kSchemaRoot = 1;

  uint32_t pageSize() const { return pageSize_; }
  uint32_t pageCount() const { return pageCount_; }

 private:
  const uint8_t* page(uint32_t number);
  bool readWal(std::span<const uint8_t> wal);
  bool walkPage(uint32_t number, unsigned depth, const RowVisitor& visit);
  bool leafCell(const uint8_t* page, std::size_t at, const RowVisitor& visit);
  bool decodeRecord(std::span<const uint8_t> payload);

  std::span<const uint8_t> main_;
  uint32_t pageSize_ = 0;
  uint32_t usable_ = 0;     // the page size less the reserved bytes
  uint32_t pageCount_ = 0;  // the database's size in pages
  std::unordered_map<uint32_t, const uint8_t*> walPages_;
  std::unordered_set<uint32_t> visited_;
  std::vector<uint8_t> assembled_;  // a payload that spills to overflow pages
  std::vector<Value> columns_;
};

// Reads one SQLite varint at `at` of `bytes` (1 to 9 bytes, big-endian
// groups of 7 bits, the ninth byte whole). False when it runs past the end.
bool readLongVarint(std::span<const uint8_t> bytes, std::size_t& at, uint64_t& value);
inline bool readVarint(std::span<const uint8_t> bytes, std::size_t& at, uint64_t& value) {
  // Most are one byte: a length, a type, a small rowid.
  if (at < bytes.size() && bytes[at] < 0x80) {
    value = bytes[at++];
    return true;
  }
  return readLongVarint(bytes, at, value);
}

}  // namespace kstn::userfile::sqlite
