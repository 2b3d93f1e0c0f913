// Reading the board's user file, front to back, one 1567-byte record at a
// time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <memory>

#include "platform/file_system.h"
#include "userfile/user_record.h"

namespace kstn::userfile {

// The open user file. Bytes are read in large blocks ahead of the records;
// what the run shows is the same as reading record by record, except when
// the file changes under the run: a record read ahead before the file shrank
// may still be listed, since it was in the file when it was read.
struct UserFile {
  platform::File file;
  platform::FileKind kind = platform::FileKind::stream;
  // The read-ahead block, left uninitialised: only bytes read are looked at.
  std::unique_ptr<uint8_t[]> buffer;
  std::size_t capacity = 0;
  std::size_t next = 0;     // first unread byte in buffer
  std::size_t filled = 0;   // bytes in buffer
  uint64_t position = 0;    // bytes of the records read so far
  bool exhausted = false;   // a read has returned no more bytes
};

// Opens the file at `path` for reading and writing, as the board's own
// programs do, so that a user file that may not be written (a read-only
// file) fails with 5. Nothing is ever written to it. An empty path reads
// standard input, a file or a pipe. Stops the run when it cannot be opened.
void openUserFile(UserFile& userFile, std::string_view path);

// Reads exactly one record, decoded in place: its texts are views of the
// read-ahead buffer, valid until the next call on `userFile`. Fewer bytes,
// none included, stop the run with error 100; a failed read stops it with
// the system's number.
UserRecord readUserRecord(UserFile& userFile);

// True when the pass is over, a byte test not rounded to records. A disk
// file ends when the records read so far reach its current size, looked up
// again whenever fewer than a record's bytes are read ahead, so a file that
// shrinks below the position ends the pass normally and one that grows is
// read on. A character device has size 0 and ends after the board's record;
// a pipe or FIFO ends when its writer has closed it and every byte is used.
// A failed read or size query stops the run with the system's number.
bool atEndOfUserFile(UserFile& userFile);

// The first of the four closes at the end of the run. Standard input is left
// open.
void closeUserFile(UserFile& userFile);

}  // namespace kstn::userfile
