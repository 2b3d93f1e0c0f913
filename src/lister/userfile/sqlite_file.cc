/*
 * Hands the rows of an SQLite table to a callback, straight from bytes in memory. Database::open
 * has to succeed first: it sets the page size, usable size and page count, and maps page numbers
 * to their committed copies in the WAL. Walks then fetch pages through page(), which looks in that
 * map before the main bytes; walkPage descends the tree, leafCell joins a row's payload and
 * decodeRecord splits it into columns. The visited set, the joined payload and the column list are
 * members reused from row to row, so a visitor must not start another walk on the same Database.
 */
#include "lister/userfile/sqlite_file.h"

#include <bit>
#include <cstring>
#include <utility>

namespace kstn::userfile::sqlite {

namespace {

constexpr std::size_t kWalHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;
constexpr uint32_t kWalMagicLittle = 0x377f0682;  // checksums of little-endian words
constexpr uint32_t kWalMagicBig = 0x377f0683;     // of big-endian words
constexpr uint32_t kWalVersion = 3007000;
// SQLite's b-trees are at most about 20 pages deep even at the largest
// database; anything deeper is not one it wrote.
constexpr unsigned kDeepestTree = 40;
constexpr uint8_t kInteriorTable = 0x05;
constexpr uint8_t kLeafTable = 0x0D;

uint32_t bigEndian32(const uint8_t* bytes) {
  return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
         (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

uint32_t bigEndian16(const uint8_t* bytes) {
  return (static_cast<uint32_t>(bytes[0]) << 8) | static_cast<uint32_t>(bytes[1]);
}

uint32_t littleEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The WAL's running checksum over `bytes` (a multiple of 8), from s0, s1.
void walChecksum(const uint8_t* bytes, std::size_t size, bool bigEndian, uint32_t& s0,
                 uint32_t& s1) {
  for (std::size_t at = 0; at + 8 <= size; at += 8) {
    const uint32_t x0 = bigEndian ? bigEndian32(bytes + at) : littleEndian32(bytes + at);
    const uint32_t x1 = bigEndian ? bigEndian32(bytes + at + 4) : littleEndian32(bytes + at + 4);
    // Both sums wrap modulo 2^32, and s1 takes in the s0 just updated, so the order of these two
    // lines matters. From 0, 0 the words 1 and 2 give s0 = 1 and s1 = 3; a following pair of zeros
    // gives 4 and 7.
    s0 += x0 + s1;
    s1 += x1 + s0;
  }
}

// A two's complement big-endian integer of `size` bytes.
int64_t signedBigEndian(const uint8_t* bytes, std::size_t size) {
  // Starting from all ones extends the sign of a short integer: the single byte 0xFE becomes -2.
  // With eight bytes the start value is shifted out entirely, so the bits of a double also pass
  // through unchanged.
  uint64_t value = (bytes[0] & 0x80) != 0 ? ~uint64_t{0} : 0;
  for (std::size_t i = 0; i < size; ++i) value = (value << 8) | bytes[i];
  return static_cast<int64_t>(value);
}

constexpr char kMagic[] = "SQLite format 3";  // and its NUL

uint32_t pageSizeOf(const uint8_t* header) {
  const uint32_t size = bigEndian16(header + 16);
  // The 16-bit field cannot hold 65536, so the format stores that size as 1.
  return size == 1 ? 65536 : size;
}

// The header's page count, when the change counter it was written at is
// the file's own.
uint32_t headerPageCount(const uint8_t* header) {
  // On a mismatch the count is stale and 0 is returned, which makes open() count pages from the
  // file's length.
  return bigEndian32(header + 24) == bigEndian32(header + 92) ? bigEndian32(header + 28) : 0;
}

}  // namespace

bool isDatabaseStart(std::span<const uint8_t> head) {
  return head.size() >= sizeof kMagic && std::memcmp(head.data(), kMagic, sizeof kMagic) == 0;
}

uint64_t declaredBytes(std::span<const uint8_t> header) {
  if (header.size() < kHeaderBytes) return 0;
  // Widened before multiplying: 65536 pages of 65536 bytes would wrap to 0 in 32 bits.
  return uint64_t{pageSizeOf(header.data())} * headerPageCount(header.data());
}

bool isWalStart(std::span<const uint8_t> head) {
  if (head.size() < 4) return false;
  const uint32_t magic = bigEndian32(head.data());
  return magic == kWalMagicLittle || magic == kWalMagicBig;
}

bool readLongVarint(std::span<const uint8_t> bytes, std::size_t& at, uint64_t& value) {
  value = 0;
  for (int i = 0; i < 9; ++i) {
    if (at >= bytes.size()) return false;
    const uint8_t byte = bytes[at++];
    // Eight groups of 7 bits and one whole byte make 64 bits, so the ninth byte has no
    // continuation flag. A shorter example: 0x81 0x00 gives 1, then (1 << 7) | 0 = 128.
    if (i == 8) {
      value = (value << 8) | byte;
      return true;
    }
    value = (value << 7) | (byte & 0x7Fu);
    if ((byte & 0x80) == 0) return true;
  }
  return true;
}

bool Database::open(std::span<const uint8_t> main, std::span<const uint8_t> wal) {
  main_ = main;
  // The map points into the WAL of an earlier open, so it must be emptied before anything can
  // fail.
  walPages_.clear();
  if (main.size() < kHeaderBytes || !isDatabaseStart(main)) return false;
  pageSize_ = pageSizeOf(main.data());
  if (pageSize_ < 512 || pageSize_ > 65536 || !std::has_single_bit(pageSize_)) return false;
  const uint8_t reserved = main[20];
  usable_ = pageSize_ - reserved;
  // 480 is the format's own minimum; it also keeps the subtractions from usable_ in leafCell well
  // above zero.
  if (usable_ < 480) return false;
  // The read version (2 is WAL) and the payload fractions, fixed at 64, 32, 32.
  if (main[19] > 2 || main[21] != 64 || main[22] != 32 || main[23] != 32) return false;
  // Text in UTF-8 (0 before anything was stored); UTF-16 is not read.
  const uint32_t encoding = bigEndian32(main.data() + 56);
  if (encoding > 1) return false;
  const uint64_t filePages = main.size() / pageSize_;
  const uint32_t inHeader = headerPageCount(main.data());
  pageCount_ =
      inHeader != 0 ? inHeader : static_cast<uint32_t>(std::min<uint64_t>(filePages, UINT32_MAX));
  return readWal(wal);
}

bool Database::readWal(std::span<const uint8_t> wal) {
  // Returning true without filling the map means the main file is read alone; an absent WAL takes
  // this way too.
  if (wal.size() < kWalHeaderBytes) return true;
  if (!isWalStart(wal) || bigEndian32(wal.data() + 4) != kWalVersion) return true;
  const bool bigEndian = bigEndian32(wal.data()) == kWalMagicBig;
  uint32_t s0 = 0;
  uint32_t s1 = 0;
  // The header's sums cover the 24 bytes before them. s0 and s1 are not reset afterwards, since
  // the first frame's checksum continues from them.
  walChecksum(wal.data(), 24, bigEndian, s0, s1);
  if (s0 != bigEndian32(wal.data() + 24) || s1 != bigEndian32(wal.data() + 28)) return true;
  // A valid WAL of another page size is not one of this database.
  if (bigEndian32(wal.data() + 8) != pageSize_) return false;
  const uint32_t salt1 = bigEndian32(wal.data() + 16);
  const uint32_t salt2 = bigEndian32(wal.data() + 20);
  const std::size_t frameBytes = kFrameHeaderBytes + pageSize_;
  std::vector<std::pair<uint32_t, const uint8_t*>> pending;
  uint32_t committedSize = 0;
  // `at` moves on only when a whole frame was left, so it cannot pass the end and the unsigned
  // subtraction cannot wrap.
  for (std::size_t at = kWalHeaderBytes; wal.size() - at >= frameBytes; at += frameBytes) {
    const uint8_t* const frame = wal.data() + at;
    const uint32_t number = bigEndian32(frame);
    const uint32_t commit = bigEndian32(frame + 4);
    // Frames left from before the WAL was restarted carry older salts, so a mismatch marks the end
    // of the current log.
    if (number == 0 || bigEndian32(frame + 8) != salt1 || bigEndian32(frame + 12) != salt2) break;
    // Only the page number and commit size of the frame header are summed, then the page; the
    // salts and the stored sums are left out.
    walChecksum(frame, 8, bigEndian, s0, s1);
    walChecksum(frame + kFrameHeaderBytes, pageSize_, bigEndian, s0, s1);
    if (s0 != bigEndian32(frame + 16) || s1 != bigEndian32(frame + 20)) break;
    pending.emplace_back(number, frame + kFrameHeaderBytes);
    if (commit != 0) {
      // Frames count only once their transaction's commit frame is reached. Applying them in log
      // order lets the later of two copies of a page win.
      for (const auto& [page, data] : pending) walPages_[page] = data;
      pending.clear();
      committedSize = commit;
    }
  }
  // A commit frame carries the database's size in pages after that transaction, which may be
  // larger or smaller than the header's count.
  if (committedSize != 0) pageCount_ = committedSize;
  return true;
}

const uint8_t* Database::page(uint32_t number) {
  if (number == 0 || number > pageCount_) return nullptr;
  const auto inWal = walPages_.find(number);
  if (inWal != walPages_.end()) return inWal->second;
  // The WAL is consulted first because a page may exist there before the main file has grown to
  // hold it. Here the page's end is tested: page 3 of 4096 bytes starts at 8192 and needs 12288
  // bytes.
  if (static_cast<uint64_t>(number) * pageSize_ > main_.size()) return nullptr;
  return main_.data() + static_cast<std::size_t>(number - 1) * pageSize_;
}

bool Database::walkTable(uint32_t root, const RowVisitor& visit) {
  visited_.clear();
  return walkPage(root, 0, visit);
}

bool Database::walkPage(uint32_t number, unsigned depth, const RowVisitor& visit) {
  if (depth > kDeepestTree) return false;
  const uint8_t* const data = page(number);
  if (data == nullptr || !visited_.insert(number).second) return false;
  // On page 1 the b-tree header follows the database header, yet cell offsets still count from the
  // start of the page.
  const std::size_t header = number == 1 ? kHeaderBytes : 0;
  const uint8_t type = data[header];
  if (type != kInteriorTable && type != kLeafTable) return false;
  const std::size_t headerBytes = type == kInteriorTable ? 12 : 8;
  const std::size_t cells = bigEndian16(data + header + 3);
  const std::size_t pointers = header + headerBytes;
  if (pointers + 2 * cells > usable_) return false;
  const std::span<const uint8_t> bytes(data, usable_);
  for (std::size_t i = 0; i < cells; ++i) {
    const std::size_t at = bigEndian16(data + pointers + 2 * i);
    // A cell may not begin inside the pointer array. The array is in key order while the cells lie
    // anywhere, so following it gives the rowid order.
    if (at < pointers + 2 * cells || at >= usable_) return false;
    if (type == kLeafTable) {
      if (!leafCell(data, at, visit)) return false;
      continue;
    }
    if (at + 4 > usable_) return false;
    std::size_t keyAt = at + 4;
    uint64_t key = 0;
    // The key is read only to check that the cell is whole; a full walk needs no comparison with
    // it.
    if (!readVarint(bytes, keyAt, key)) return false;
    if (!walkPage(bigEndian32(data + at), depth + 1, visit)) return false;
  }
  // The right-most child holds the keys above the last cell's, so it comes after the loop.
  if (type == kInteriorTable) return walkPage(bigEndian32(data + header + 8), depth + 1, visit);
  return true;
}

bool Database::leafCell(const uint8_t* data, std::size_t at, const RowVisitor& visit) {
  const std::span<const uint8_t> bytes(data, usable_);
  uint64_t payloadSize = 0;
  uint64_t rowid = 0;
  if (!readVarint(bytes, at, payloadSize) || !readVarint(bytes, at, rowid)) return false;
  // No payload is larger than the whole database.
  if (payloadSize > static_cast<uint64_t>(pageCount_) * usable_) return false;
  const uint64_t mostLocal = usable_ - 35;
  uint64_t local = payloadSize;
  if (payloadSize > mostLocal) {
    // The format's split of a long payload between leaf and overflow pages. With 4096 usable
    // bytes, mostLocal is 4061 and least is 489. A payload of 5000 gives k = 489 + 4511 % 4092 =
    // 908, kept here, and the other 4092 fill one overflow page. One of 4100 gives k = 4100, too
    // many, so only 489 stay.
    const uint64_t least = (static_cast<uint64_t>(usable_ - 12) * 32 / 255) - 23;
    const uint64_t k = least + (payloadSize - least) % (usable_ - 4);
    local = k <= mostLocal ? k : least;
  }
  if (at + local > usable_) return false;
  std::span<const uint8_t> payload(data + at, static_cast<std::size_t>(local));
  if (local < payloadSize) {
    if (at + local + 4 > usable_) return false;
    assembled_.assign(payload.begin(), payload.end());
    uint64_t left = payloadSize - local;
    uint32_t next = bigEndian32(data + at + local);
    while (left > 0) {
      // A chain that ends early has next = 0, for which page() returns null, so the row fails
      // rather than coming out short.
      const uint8_t* const overflow = page(next);
      if (overflow == nullptr || !visited_.insert(next).second) return false;
      const std::size_t take = static_cast<std::size_t>(std::min<uint64_t>(left, usable_ - 4));
      // The first 4 bytes of an overflow page are the number of the next one, hence usable_ - 4
      // bytes of payload in each.
      assembled_.insert(assembled_.end(), overflow + 4, overflow + 4 + take);
      left -= take;
      next = bigEndian32(overflow);
    }
    payload = assembled_;
  }
  if (!decodeRecord(payload)) return false;
  // A column declared INTEGER PRIMARY KEY is stored as NULL in the record; its value is this
  // rowid.
  return visit(static_cast<int64_t>(rowid), columns_);
}

bool Database::decodeRecord(std::span<const uint8_t> payload) {
  columns_.clear();
  std::size_t at = 0;
  uint64_t headerSize = 0;
  // The header size counts its own varint, so a value below `at` is malformed.
  if (!readVarint(payload, at, headerSize) || headerSize > payload.size() || headerSize < at) {
    return false;
  }
  const std::span<const uint8_t> header = payload.first(static_cast<std::size_t>(headerSize));
  std::size_t body = header.size();
  while (at < header.size()) {
    uint64_t type = 0;
    if (!readVarint(header, at, type)) return false;
    Value value;
    std::size_t length = 0;
    switch (type) {
      case 0:
        break;
      case 1:
      case 2:
      case 3:
      case 4:
        length = static_cast<std::size_t>(type);
        value.kind = Value::Kind::integer;
        break;
      case 5:
        length = 6;
        value.kind = Value::Kind::integer;
        break;
      case 6:
      case 7:
        length = 8;
        value.kind = type == 6 ? Value::Kind::integer : Value::Kind::real;
        break;
      case 8:
      case 9:
        // Types 8 and 9 are the constants 0 and 1 and take no bytes in the body.
        value.kind = Value::Kind::integer;
        value.integer = type == 9 ? 1 : 0;
        break;
      case 10:
      case 11:
        return false;
      default:
        // From 12 on, even types are blobs and odd ones texts: type 23 is a text of (23 - 12) / 2
        // = 5 bytes. The length is compared in 64 bits before it is narrowed to size_t.
        if ((payload.size() - body) < (type - 12) / 2) return false;
        length = static_cast<std::size_t>((type - 12) / 2);
        value.kind = (type & 1) != 0 ? Value::Kind::text : Value::Kind::blob;
        break;
    }
    if (payload.size() - body < length) return false;
    const uint8_t* const bytes = payload.data() + body;
    // Testing the length keeps the constants of types 8 and 9 from being overwritten.
    if (value.kind == Value::Kind::integer && length > 0) {
      value.integer = signedBigEndian(bytes, length);
    } else if (value.kind == Value::Kind::real) {
      value.real = std::bit_cast<double>(static_cast<uint64_t>(signedBigEndian(bytes, 8)));
    } else if (value.kind == Value::Kind::text || value.kind == Value::Kind::blob) {
      value.bytes = std::string_view(reinterpret_cast<const char*>(bytes), length);
    }
    body += length;
    columns_.push_back(value);
  }
  return true;
}

}  // namespace kstn::userfile::sqlite
