#include "lister/userfile/user_file.h"

#include <algorithm>

#include "base/error_numbers.h"
#include "base/system_path.h"
#include "lister/failure/stop.h"

namespace kstn::userfile {

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

// The most bytes of an ENiGMA database, and of its WAL, that are read: far
// beyond any board's, and within what a 32-bit system can hold.
constexpr std::size_t kMostDatabaseBytes = std::size_t{1} << 30;

// Reads all of `file`, stopping the run on a failed read and on a file
// past kMostDatabaseBytes, which no board's user base reaches.
std::string readWhole(const platform::File& file) {
  std::string bytes;
  const platform::Failure failure = platform::readAll(file, bytes, kMostDatabaseBytes + 1);
  if (failure.error != 0) failure::stopRun(failure.error, failure::Step::userRead);
  if (bytes.size() > kMostDatabaseBytes) {
    failure::stopRun(base::kShortRead, failure::Step::userField);
  }
  return bytes;
}

std::span<const uint8_t> bytesOf(const std::string& text) {
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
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
    if (path.empty()) return;
    platform::Result<platform::File> wal =
        platform::openForReading(base::systemPath(path) + "-wal");
    if (wal.ok()) {
      wal_ = std::move(wal.value());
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
  // The database, its WAL, and the database once more. Pages a checkpoint
  // copies into the database while it is read are still in the WAL read
  // after it; a database that reads the same before and after its WAL was
  // not written meanwhile, so the two agree. One that changed is read
  // again, up to three times, and then stops the run at the read. A pipe
  // is read once and has no WAL.
  constexpr int kAttempts = 3;
  const bool again = kind_ == platform::FileKind::regular;
  std::string database = readWhole(file_);
  std::string wal;
  for (int attempt = 1;; ++attempt) {
    if (wal_) {
      const platform::Failure rewound = platform::rewind(*wal_);
      if (rewound.error != 0) failure::stopRun(rewound.error, failure::Step::userRead);
      wal = readWhole(*wal_);
    }
    if (!again) break;
    const platform::Failure rewound = platform::rewind(file_);
    if (rewound.error != 0) failure::stopRun(rewound.error, failure::Step::userRead);
    std::string after = readWhole(file_);
    if (after == database) break;
    if (attempt == kAttempts) failure::stopRun(base::kShortRead, failure::Step::userRead);
    database = std::move(after);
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
