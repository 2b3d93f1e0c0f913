// Reading the board's user file, front to back, one 1567-byte record at a
// time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "userfile/user_record.h"

namespace kstn::userfile {

// The open user file. Bytes are read in large blocks ahead of the records;
// what the run shows is the same as reading record by record.
struct UserFile {
  platform::File file;
  std::vector<uint8_t> buffer;
  std::size_t next = 0;     // first unread byte in buffer
  std::size_t filled = 0;   // bytes in buffer
  bool exhausted = false;   // a read has returned no more bytes
};

// Opens the file at `path` for reading and writing, as the board's own
// programs do, so that a user file that may not be written (a read-only
// file) fails with 5. Nothing is ever written to it. An empty path reads
// standard input, a file or a pipe. Stops the run when it cannot be opened.
void openUserFile(UserFile& userFile, std::string_view path);

// Reads exactly one record. Fewer bytes, none included, stop the run with
// error 100; a failed read stops it with the system's number.
UserRecord readUserRecord(UserFile& userFile);

// True when no byte is left to read: at or past the end of a file (a byte
// test, not rounded to records), or at the end of a pipe.
bool atEndOfUserFile(UserFile& userFile);

// The first of the four closes at the end of the run. Standard input is left
// open.
void closeUserFile(UserFile& userFile);

}  // namespace kstn::userfile
