// Reading the board's user file, front to back, one 1567-byte record at a
// time, or another package's user base one record of its own at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lister/failure/stop.h"
#include "lister/userfile/board_formats.h"
#include "lister/userfile/enigma_base.h"
#include "lister/userfile/user_format.h"
#include "lister/userfile/user_record.h"
#include "platform/file_system.h"

namespace kstn::userfile {

// The open user file. Bytes are read in large blocks ahead of the records;
// what the run shows is the same as reading record by record, except when
// the file changes under the run: a record read ahead before the file shrank
// may still be listed, since it was in the file when it was read.
//
// The read-ahead block keeps next <= filled <= capacity: the bytes from
// next to filled are read and not yet used, and `position` counts the
// record bytes used so far.
class UserFile {
 public:
  // Opens the file at `path` for reading and writing, as the board's own
  // programs do, so that a user file that may not be written (a read-only
  // file) fails with 5. Nothing is ever written to it. An empty path reads
  // standard input, a file or a pipe. Stops the run when it cannot be
  // opened. `format` says what its records are (the board's own by default).
  // ENiGMA's database is opened so too, and the WAL beside it
  // (`<path>-wal`) for reading when there is one: a WAL that is there and
  // cannot be opened stops the run with the system's number.
  void open(std::string_view path, Format format = Format::board);

  // Reads exactly one record, decoded in place: its texts are views of the
  // read-ahead buffer (or of the file's own space for texts a format's
  // record is turned into), valid until the next call on this file. Fewer
  // bytes, none included, stop the run with error 100; so does a record of
  // another format whose fields are not what the format says (at the
  // userField step); a failed read stops it with the system's number.
  // ENiGMA's database, with its WAL, is read whole at the first end test
  // and gives user numbers 1 to its largest id; one that is malformed or not
  // ENiGMA's stops the run there with 100 at the userField step, before any
  // user is listed.
  UserRecord readRecord();

  // Whether the first record is the board's own, read and never listed.
  bool firstRecordUnused() const { return userfile::firstRecordUnused(format_); }

  // True when the pass is over, a byte test not rounded to records. A disk
  // file ends when the records read so far reach its current size, looked
  // up again whenever fewer than a record's bytes are read ahead, so a file
  // that shrinks below the position ends the pass normally and one that
  // grows is read on. A character device has size 0 and ends after the
  // board's record; a pipe or FIFO ends when its writer has closed it and
  // every byte is used. A failed read or size query stops the run with the
  // system's number.
  bool atEnd();

  // The first of the four closes at the end of the run. Standard input is
  // left open.
  void close();

  // The open file, which no listing may be written over.
  const platform::File& file() const { return file_; }
  // An ENiGMA½ database's WAL, open beside it until the records are read,
  // which no listing may be written over either; nothing when there is none.
  const platform::File* wal() const { return wal_ ? &*wal_ : nullptr; }

 private:
  // Reads more bytes behind those not yet used; false at the end of the
  // data. A failed read stops the run at `step`.
  bool fill(failure::Step step);
  bool atEndOfDiskFile();
  std::size_t unused() const { return filled_ - next_; }
  UserRecord decodeOther(std::span<const uint8_t> bytes);
  void readEnigma();

  // ENiGMA's user base: the WAL beside it, the accounts once read, and the
  // user number of the last record read.
  std::optional<platform::File> wal_;
  EnigmaBase enigma_;
  bool enigmaRead_ = false;
  uint64_t number_ = 0;

  platform::File file_;
  platform::FileKind kind_ = platform::FileKind::stream;
  Format format_ = Format::board;
  std::size_t recordBytes_ = kRecordBytes;
  DecodeSpace space_;
  // The read-ahead block, left uninitialised: only bytes read are looked at.
  std::unique_ptr<uint8_t[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t next_ = 0;    // first unread byte in buffer_
  std::size_t filled_ = 0;  // bytes in buffer_
  uint64_t position_ = 0;   // bytes of the records read so far
  bool exhausted_ = false;  // a read has returned no more bytes
};

}  // namespace kstn::userfile
