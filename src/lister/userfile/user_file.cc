#include "lister/userfile/user_file.h"

#include <algorithm>
#include <cstring>

#include "base/error_numbers.h"
#include "base/system_path.h"
#include "lister/failure/stop.h"
#include "lister/userfile/sqlite_file.h"

namespace kstn::userfile {

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

// The most bytes of an ENiGMA database, and of its WAL, that are read: far
// beyond any board's, and within what a 32-bit system can hold.
constexpr std::size_t kMostDatabaseBytes = std::size_t{256} << 20;

// What is read whole: the database, whose first bytes must be SQLite's
// header, and the WAL beside it, of which a header that is not a WAL's says
// there is none (as SQLite ignores it), so nothing more of it is read.
enum class Whole : uint8_t { database, wal };

std::span<const uint8_t> bytesOf(const std::string& text) {
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Reads all of `file` from where it stands, straight into the string,
// stopping the run on a failed read and on a file past kMostDatabaseBytes,
// which no board's user base reaches. Room is made at once for what a
// regular file's size, or a database's header, says it holds; beyond that
// it doubles. Bytes that cannot begin a database stop the run at once, so
// that a stream of anything else (a device of zeros) is not read on.
std::string readWhole(const platform::File& file, Whole what) {
  std::string bytes;
  const platform::Result<uint64_t> size = platform::sizeOf(file);
  const uint64_t known = size.ok() ? std::min<uint64_t>(size.value(), kMostDatabaseBytes) : 0;
  // A byte more than is known, so that the end is seen without more room.
  std::size_t room = std::max(
      static_cast<std::size_t>(std::min(known + 1, uint64_t{kMostDatabaseBytes})), kReadBlock);
  std::size_t filled = 0;
  bool looked = false;  // at the first bytes
  for (;;) {
    if (filled == room) {
      if (room == kMostDatabaseBytes) {
        // Full: one byte more is one too many.
        uint8_t more = 0;
        const platform::Result<std::size_t> got = platform::readSome(file, &more, 1);
        if (!got.ok()) failure::stopRun(got.error(), failure::Step::userRead);
        if (got.value() == 0) break;
        failure::stopRun(base::kShortRead, failure::Step::userField);
      }
      room = std::min(room * 2, kMostDatabaseBytes);
    }
    bytes.resize(room);
    const platform::Result<std::size_t> got =
        platform::readSome(file, reinterpret_cast<uint8_t*>(bytes.data()) + filled, room - filled);
    if (!got.ok()) failure::stopRun(got.error(), failure::Step::userRead);
    if (got.value() == 0) break;
    filled += got.value();
    if (looked) continue;
    const std::span<const uint8_t> head = bytesOf(bytes).first(filled);
    if (what == Whole::wal && filled >= 4) {
      looked = true;
      if (!sqlite::isWalStart(head)) break;
    } else if (what == Whole::database && filled >= sqlite::kHeaderBytes) {
      looked = true;
      if (!sqlite::isDatabaseStart(head)) {
        failure::stopRun(base::kShortRead, failure::Step::userField);
      }
      const uint64_t declared =
          std::min<uint64_t>(sqlite::declaredBytes(head) + 1, kMostDatabaseBytes);
      if (declared > room) room = static_cast<std::size_t>(declared);
    }
  }
  bytes.resize(filled);
  return bytes;
}

// The WAL's header as it is now: its first 32 bytes, or fewer.
std::string walHeader(const platform::File& wal) {
  const platform::Failure rewound = platform::rewind(wal);
  if (rewound.error != 0) failure::stopRun(rewound.error, failure::Step::userRead);
  uint8_t header[32];
  std::size_t filled = 0;
  while (filled < sizeof header) {
    const platform::Result<std::size_t> got =
        platform::readSome(wal, header + filled, sizeof header - filled);
    if (!got.ok()) failure::stopRun(got.error(), failure::Step::userRead);
    if (got.value() == 0) break;
    filled += got.value();
  }
  return std::string(reinterpret_cast<const char*>(header), filled);
}

}  // namespace

bool UserFile::fill(failure::Step step) {
  if (exhausted_) return false;
  uint8_t* const buffer = buffer_.get();
  if (next_ > 0) {
    std::copy(buffer + next_, buffer + filled_, buffer);
    filled_ -= next_;
    next_ = 0;
  }
  const platform::Result<std::size_t> got =
      platform::readSome(file_, buffer + filled_, capacity_ - filled_);
  if (!got.ok()) failure::stopRun(got.error(), step);
  if (got.value() == 0) {
    exhausted_ = true;
    return false;
  }
  filled_ += got.value();
  return true;
}

void UserFile::open(std::string_view path, Format format) {
  format_ = format;
  recordBytes_ = recordBytesOf(format);
  if (path.empty()) {
    file_ = platform::File::standardInput();
  } else {
    platform::Result<platform::File> opened = platform::openForReadWrite(base::systemPath(path));
    if (!opened.ok()) failure::stopRun(opened.error(), failure::Step::userOpen);
    file_ = std::move(opened.value());
  }
  platform::keepStandardOutputOff(file_);
  kind_ = platform::kindOf(file_);
  if (format == Format::enigma) {
    if (path.empty() || kind_ != platform::FileKind::regular) return;
    platform::Result<platform::File> wal = platform::openAside(base::systemPath(path) + "-wal");
    if (wal.ok()) {
      wal_ = std::move(wal.value());
      platform::keepStandardOutputOff(*wal_);
    } else if (wal.error() != base::kFileNotFound) {
      failure::stopRun(wal.error(), failure::Step::userOpen);
    }
    return;
  }
  buffer_ = std::make_unique_for_overwrite<uint8_t[]>(kReadBlock);
  capacity_ = kReadBlock;
}

void UserFile::readEnigma() {
  enigmaRead_ = true;
  // The WAL's header, the database, then the whole WAL. A checkpoint that
  // copies WAL pages into the database while it is read copies pages that
  // are still in the WAL read after it, which win; only a WAL begun anew
  // (after a checkpoint of all of it) has lost them, and its header then
  // differs from the one read first: the three are read again, up to three
  // times, and then the run stops at the read. Without a WAL, or from a
  // pipe, the database is read once.
  // A WAL that is no disk file (a FIFO, a device) cannot be the board's:
  // the database is then not one the run can read.
  if (wal_ && platform::kindOf(*wal_) != platform::FileKind::regular) {
    failure::stopRun(base::kShortRead, failure::Step::userField);
  }
  constexpr int kAttempts = 3;
  std::string database;
  std::string wal;
  for (int attempt = 1;; ++attempt) {
    const std::string header = wal_ ? walHeader(*wal_) : std::string();
    if (attempt > 1) {
      const platform::Failure rewound = platform::rewind(file_);
      if (rewound.error != 0) failure::stopRun(rewound.error, failure::Step::userRead);
    }
    database = readWhole(file_, Whole::database);
    if (!wal_) break;
    const platform::Failure rewound = platform::rewind(*wal_);
    if (rewound.error != 0) failure::stopRun(rewound.error, failure::Step::userRead);
    wal = readWhole(*wal_, Whole::wal);
    if (std::string_view(wal).substr(0, header.size()) == header &&
        (header.size() == 32 || wal.size() == header.size())) {
      break;
    }
    if (attempt == kAttempts) failure::stopRun(base::kShortRead, failure::Step::userRead);
  }
  if (wal_) {
    const uint16_t error = platform::close(*wal_).error;
    wal_.reset();
    if (error != 0) failure::stopRun(error, failure::Step::userClose);
  }
  if (!enigma_.read(bytesOf(database), bytesOf(wal))) {
    failure::stopRun(base::kShortRead, failure::Step::userField);
  }
}

UserRecord UserFile::readRecord() {
  if (format_ == Format::enigma) {
    if (atEnd()) failure::stopRun(base::kShortRead, failure::Step::userRead);
    return enigma_.record(++number_);
  }
  while (unused() < recordBytes_) {
    if (!fill(failure::Step::userRead)) {
      failure::stopRun(base::kShortRead, failure::Step::userRead);
    }
  }
  const uint8_t* const start = buffer_.get() + next_;
  next_ += recordBytes_;
  position_ += recordBytes_;
  if (format_ == Format::board) {
    return decodeUserRecord(std::span<const uint8_t, kRecordBytes>(start, kRecordBytes));
  }
  return decodeOther(std::span<const uint8_t>(start, recordBytes_));
}

UserRecord UserFile::decodeOther(std::span<const uint8_t> bytes) {
  UserRecord record;
  bool decoded = false;
  switch (format_) {
    case Format::synchronet:
      decoded = decodeSynchronetLine(bytes, space_, record);
      break;
    case Format::synchronetDat:
      decoded = decodeSynchronetDat(bytes, space_, record);
      break;
    case Format::mystic:
      decoded = decodeMystic(bytes, space_, record);
      break;
    case Format::wwiv:
      decoded = decodeWwiv(bytes, space_, record);
      break;
    case Format::board:
    case Format::enigma:
      break;
  }
  if (!decoded) failure::stopRun(base::kShortRead, failure::Step::userField);
  return record;
}

// The end test of a disk file: the position against the file's size as it
// is now. Records read ahead are used without asking; below a whole record
// the size is looked up before every read, so that a file cut short under
// the run ends the pass instead of ending it in a failed read.
bool UserFile::atEndOfDiskFile() {
  while (unused() < recordBytes_) {
    const platform::Result<uint64_t> size = platform::sizeOf(file_);
    if (!size.ok()) failure::stopRun(size.error(), failure::Step::userEndTest);
    if (position_ >= size.value()) return true;
    // Bytes of the next record already read: the read completes that record.
    const bool started = unused() > 0;
    if (!fill(started ? failure::Step::userRead : failure::Step::userEndTest)) {
      // Nothing more to read: the end, or a trailing fragment that the
      // record's own read fails on.
      return !started;
    }
  }
  return false;
}

bool UserFile::atEnd() {
  if (format_ == Format::enigma) {
    if (!enigmaRead_) readEnigma();
    return number_ >= enigma_.lastNumber();
  }
  switch (kind_) {
    case platform::FileKind::regular:
      return atEndOfDiskFile();
    case platform::FileKind::characterDevice:
      // A device's size is 0: whatever it would deliver, the board's record
      // already reaches past it.
      return true;
    case platform::FileKind::stream:
      if (unused() > 0) return false;
      return !fill(failure::Step::userEndTest);
  }
  return true;
}

void UserFile::close() {
  const uint16_t error = platform::close(file_).error;
  if (error != 0) failure::stopRun(error, failure::Step::userClose);
}

}  // namespace kstn::userfile
