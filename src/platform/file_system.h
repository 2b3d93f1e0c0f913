// Files, standard input and standard output: the programs' only way to the
// file system. Every failure is reported as the board's error number (2 file
// not found, 3 path not found, 4 too many open files, 5 access denied,
// 101 disk full, 150 write-protected, 162 general failure, or the system's
// own number where none of these fits; see base/error_numbers.h) together
// with the system's own code, never as an exception: kstnlist stops with
// the number, kstnview words the code as the system does.
//
// What both platforms share is written once (file_system.cc): the
// standard-stream bookkeeping, the write-all and read-all loops and the
// same-file rule. Below it each platform has only its system calls and its
// table from errno or GetLastError to the board's numbers
// (file_system_posix.cc, file_system_win32.cc; their common interface is
// file_system_core.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/result.h"

namespace kstn::platform {

// An open file: the platform's own descriptor or handle, opaque to every
// other layer. Closes on destruction unless it is one of the standard
// streams, which the program never closes. Move-only.
class File {
 public:
  // Wide enough for a POSIX descriptor and a Win32 handle alike.
  using Handle = std::intptr_t;

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept : handle_(other.handle_), owned_(other.owned_) {
    other.handle_ = kNoHandle;
  }
  File& operator=(File&& other) noexcept;
  ~File();

  // The process's standard streams. A stream that was closed when the run
  // started (see holdClosedStandardStreams) comes back as a file that is not
  // open: every read or write of it fails with the system's "bad file"
  // number, 9, as it would have on the closed descriptor itself.
  static File standardInput();
  static File standardOutput();
  static File standardError();

  bool isOpen() const { return handle_ != kNoHandle; }

 private:
  friend struct FileAccess;  // for the platform files (file_system_core.h)
  static constexpr Handle kNoHandle = -1;
  File(Handle handle, bool owned) : handle_(handle), owned_(owned) {}
  Handle handle_ = kNoHandle;
  bool owned_ = false;
};

// Run once, first, before anything is opened: a standard descriptor (0, 1,
// 2) that the caller left closed is taken by a placeholder, so that no file
// of the run can be given its number (kstn.cfg as descriptor 0, the user
// file as descriptor 1 and a listing written into it). The program
// remembers which streams were closed and never uses their placeholders.
void holdClosedStandardStreams();

// When standard output is `file` itself (a caller's 1<>USERS.DAT or
// >>kstn.cfg), it is taken out of use for the rest of the run, so that not
// even a failure message is written into a file the run only reads.
void keepStandardOutputOff(const File& file);

// False when standard output was closed when the run started, or has been
// taken out of use: the failure message then has nowhere to go.
bool standardOutputUsable();

// The path of each open is taken whole: the lister cuts its configured
// paths before it opens them (base/system_path.h).
//
// Opens an existing file for reading only.
Result<File> openForReading(std::string_view path);
// Opens an existing file beside the one a run reads (a database's WAL) for
// reading only, without waiting for a FIFO's writer and without taking a
// terminal, and (Windows) letting its owner delete or rename it meanwhile.
// The reads of what opens may not wait either: the caller reads only a
// regular file (kindOf).
Result<File> openAside(std::string_view path);
// Opens an existing file for reading and writing (nothing is ever written),
// so that a file that may not be written fails with 5. A FIFO is checked for
// write permission and then opened for reading only: a writer of its own
// FIFO would never see the end of the data. Like any reader of a FIFO, the
// open waits for a writer to appear.
Result<File> openForReadWrite(std::string_view path);
// Opens the file for writing, creating it when it is missing, and leaves
// what it holds as it is: the caller first judges the file that was opened
// (isSameFile), whatever its name leads to by then, and only then empties
// it (emptyFile). So no rename or link made between a look at the name and
// the open can have an input emptied in the output's place.
Result<File> openToEmpty(std::string_view path);
// Empties an open disk file, as creating it anew would; a device or a pipe
// has nothing to empty and is left as it is.
Failure emptyFile(const File& file);
// Opens what `path` names, following links, only to be judged by
// isSameFile: never read or written, so without waiting for a FIFO's other
// end, without taking a terminal and (POSIX) without needing the right to
// read it.
Result<File> openToIdentify(std::string_view path);

// One read of at most `size` bytes; fewer bytes than asked is not an error,
// and 0 bytes is the end of the data.
Result<std::size_t> readSome(const File& file, uint8_t* buffer, std::size_t size);

// Writes all of the bytes, a short write taken up again; 101 when the file
// system takes none of them (disk full), 9 when the file is not open.
Failure writeAll(const File& file, const uint8_t* bytes, std::size_t size);
inline Failure writeAll(const File& file, std::string_view bytes) {
  return writeAll(file, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Appends to `out` what `file` holds, until its end or until `out` holds
// `most` bytes; room is made at once for what a regular file's size says
// it holds (up to `most`), so that a large file is not copied while the
// string grows.
Failure readAll(const File& file, std::string& out, std::size_t most);

// What an open file is, as far as reading it to its end goes.
enum class FileKind : uint8_t {
  regular,          // a disk file: its size says where the data ends
  characterDevice,  // a terminal, printer, the null or zero device: size 0
  stream,           // a pipe, FIFO, socket or block device: read to its end
};

// The kind of an open file; a file that is not open is a stream (its reads
// fail).
FileKind kindOf(const File& file);

// A character device (terminal, printer, the null device) takes its bytes at
// once; disk files are written in blocks.
inline bool isCharacterDevice(const File& file) {
  return kindOf(file) == FileKind::characterDevice;
}

// The current size in bytes of an open regular file.
Result<uint64_t> sizeOf(const File& file);

// Moves an open disk file's position back to its first byte, to read it
// again.
Failure rewind(const File& file);

// Which files count when two are compared. `anyFile`: every file but a
// character device (two outputs may well share the null device or a
// printer) and a socket (its output never comes back as its input); used
// between a file read and a file written, where a pipe or FIFO counts,
// since what is written to it comes back as the input. `diskFilesOnly`:
// not a pipe either; used between two files written, which may share one
// pipe as they share a device.
enum class SameFileRule : uint8_t { anyFile, diskFilesOnly };

// True when two open files are the very same file, by `rule`: the same
// device and inode, on Windows the same volume and file ID, so that hard
// and symbolic links and every spelling of a name count. Used to refuse an
// output that would empty a file the program reads (the user file,
// kstn.cfg, kstnview's input), that would feed the program its own output
// through a FIFO, or that two outputs would write over each other. Both
// are files as opened, never names looked up earlier: what a name leads to
// may change between a look at it and the open. A disk file the system
// will not identify counts as the same file as any other (the program then
// refuses rather than risks a file); a file that is not open is never the
// same.
bool isSameFile(const File& first, const File& second, SameFileRule rule);

// For a prediction that writes nothing (kstnlist --check) only: whether
// `path`, taken whole, names the file `file` has open now, by the rule of
// isSameFile. What a later open of the name gets may differ, which is why
// every write judges the file it opened instead.
bool namesSameFile(std::string_view path, const File& file, SameFileRule rule);

// What a path names, looked at by its name alone: nothing is opened that a
// look could change, and nothing is created. For kstnlist --check, which
// predicts what a run's opens and creates would meet; the run itself still
// judges the files it opens.
struct PathEntry {
  enum class Kind : uint8_t {
    missing,          // nothing of that name (or a folder on the way may not be searched)
    regular,          // a disk file
    directory,        // a folder
    fifo,             // a FIFO (on Windows a named pipe)
    characterDevice,  // a terminal, printer, the null device
    other,            // a socket, a block device
  };
  Kind kind = Kind::missing;
  // What opening the entry for writing, or creating it when it is missing,
  // would fail with, judged by its permissions and by the folder it would
  // be made in; 0 when nothing refuses it. A folder itself is refused (5);
  // a missing one in the way gives 3, a folder that may not be written 5, a
  // read-only file system 150. On Windows a file's read-only attribute
  // counts; a folder's access rights are not judged.
  uint16_t writeError = 0;
};
PathEntry inspectPath(std::string_view path);

// For a prediction only, as namesSameFile: true when two paths, each taken
// whole, name one file by `rule`: by identity when either exists; when neither does, by the
// file they would create, the same folder and the same last name (on
// Windows in any case of letters).
bool pathsNameSameFile(std::string_view first, std::string_view second, SameFileRule rule);

// True when `path` reaches, through the system's names for the process's
// own descriptors (/dev/stdout, /dev/fd/1, /proc/self/fd/1, a link to one
// of them), a standard stream that was closed when the run started: what
// is there is only its placeholder, which no caller named, and using the
// path fails as the closed stream would ("bad file", 9). Never true on
// Windows, which has no such names.
bool reachesClosedStandardStream(std::string_view path);

// The standard stream that the file at `path` is, by the rule of
// isSameFile, standard output tried first: kstnview writes an OUT that
// is one of them (a >>log.txt behind /dev/stdout) through the stream, at
// its position, instead of replacing the file.
enum class StandardStream : uint8_t { none, output, error };
StandardStream standardStreamAt(const std::string& path);

// The system's own words for a failure's code ("No such file or
// directory"), for kstnview's messages.
std::string reasonText(uint32_t system);

// Closes an owned descriptor; a standard stream is left open.
Failure close(File& file);

// Writes to standard output directly, unbuffered, while it is usable (see
// standardOutputUsable); failures are ignored: this is only used for the
// failure message, which has nowhere else to go.
void writeStandardOutput(std::string_view text);

}  // namespace kstn::platform
