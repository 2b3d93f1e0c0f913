#include "userfile/user_file.h"

#include <algorithm>

#include "base/error_numbers.h"
#include "base/system_path.h"
#include "failure/stop.h"

namespace kstn::userfile {

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

// Reads more bytes behind those not yet used; false at the end of the data.
bool fill(UserFile& userFile, failure::Step step) {
  if (userFile.exhausted) return false;
  uint8_t* const buffer = userFile.buffer.get();
  if (userFile.next > 0) {
    std::copy(buffer + userFile.next, buffer + userFile.filled, buffer);
    userFile.filled -= userFile.next;
    userFile.next = 0;
  }
  const platform::ReadResult got = platform::readSome(userFile.file, buffer + userFile.filled,
                                                      userFile.capacity - userFile.filled);
  if (got.error != 0) failure::stopRun(got.error, step);
  if (got.count == 0) {
    userFile.exhausted = true;
    return false;
  }
  userFile.filled += got.count;
  return true;
}

}  // namespace

void openUserFile(UserFile& userFile, std::string_view path) {
  if (path.empty()) {
    userFile.file = platform::File::standardInput();
  } else {
    platform::OpenResult opened = platform::openForReadWrite(base::systemPath(path));
    if (opened.error != 0) failure::stopRun(opened.error, failure::Step::userOpen);
    userFile.file = std::move(opened.file);
  }
  platform::keepStandardOutputOff(userFile.file);
  userFile.kind = platform::kindOf(userFile.file);
  userFile.buffer = std::make_unique_for_overwrite<uint8_t[]>(kReadBlock);
  userFile.capacity = kReadBlock;
}

UserRecord readUserRecord(UserFile& userFile) {
  while (userFile.filled - userFile.next < kRecordBytes) {
    if (!fill(userFile, failure::Step::userRead)) failure::stopRun(base::kShortRead, failure::Step::userRead);
  }
  const std::span<const uint8_t, kRecordBytes> bytes(userFile.buffer.get() + userFile.next,
                                                     kRecordBytes);
  userFile.next += kRecordBytes;
  userFile.position += kRecordBytes;
  return decodeUserRecord(bytes);
}

namespace {

// The end test of a disk file: the position against the file's size as it
// is now. Records read ahead are used without asking; below a whole record
// the size is looked up before every read, so that a file cut short under
// the run ends the pass instead of ending it in a failed read.
bool atEndOfDiskFile(UserFile& userFile) {
  while (userFile.filled - userFile.next < kRecordBytes) {
    const platform::SizeResult size = platform::sizeOf(userFile.file);
    if (size.error != 0) failure::stopRun(size.error, failure::Step::userEndTest);
    if (userFile.position >= size.size) return true;
    // Bytes of the next record already read: the read completes that record.
    const bool started = userFile.filled > userFile.next;
    if (!fill(userFile, started ? failure::Step::userRead : failure::Step::userEndTest)) {
      // Nothing more to read: the end, or a trailing fragment that the
      // record's own read fails on.
      return !started;
    }
  }
  return false;
}

}  // namespace

bool atEndOfUserFile(UserFile& userFile) {
  switch (userFile.kind) {
    case platform::FileKind::regular:
      return atEndOfDiskFile(userFile);
    case platform::FileKind::characterDevice:
      // A device's size is 0: whatever it would deliver, the board's record
      // already reaches past it.
      return true;
    case platform::FileKind::stream:
      if (userFile.filled > userFile.next) return false;
      return !fill(userFile, failure::Step::userEndTest);
  }
  return true;
}

void closeUserFile(UserFile& userFile) {
  const uint16_t error = platform::close(userFile.file).error;
  if (error != 0) failure::stopRun(error, failure::Step::userClose);
}

}  // namespace kstn::userfile
