// Files, standard input and standard output: the program's only way to the
// file system. Every failure is reported as the board's error number (2 file
// not found, 3 path not found, 4 too many open files, 5 access denied,
// 101 disk full, 150 write-protected, 162 general failure, or the system's
// own number where none of these fits), never as an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kstn::platform {

// Only this many bytes of a configured path reach the file system.
inline constexpr std::size_t kMaxPathBytes = 79;

// An open file descriptor. Closes on destruction unless it is one of the
// standard streams, which the program never closes.
class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept : fd_(other.fd_), owned_(other.owned_) { other.fd_ = -1; }
  File& operator=(File&& other) noexcept;
  ~File();

  static File standardInput() { return File(0, false); }
  static File standardOutput() { return File(1, false); }

  bool isOpen() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }
  bool ownsDescriptor() const { return owned_; }

 private:
  friend struct FileAccess;
  File(int fd, bool owned) : fd_(fd), owned_(owned) {}
  int fd_ = -1;
  bool owned_ = false;
};

struct OpenResult {
  File file;
  uint16_t error = 0;  // 0 when the file is open
};

struct ReadResult {
  std::size_t count = 0;  // 0 with error 0: the end of the data
  uint16_t error = 0;
};

// Opens an existing file for reading only.
OpenResult openForReading(std::string_view path);
// Opens an existing file for reading and writing (nothing is ever written).
OpenResult openForReadWrite(std::string_view path);
// Creates the file, or empties it when it exists.
OpenResult createEmpty(std::string_view path);

// One read of at most `size` bytes; fewer bytes than asked is not an error.
ReadResult readSome(const File& file, uint8_t* buffer, std::size_t size);

// Writes all of the bytes; 101 when the file system takes fewer (disk full).
uint16_t writeAll(const File& file, const uint8_t* bytes, std::size_t size);

// A character device (terminal, printer, the null device) takes its bytes at
// once; disk files are written in blocks.
bool isCharacterDevice(const File& file);

// True when `path` names the same regular file as the open `file`. Used to
// refuse a listing path that would empty a file the run only reads.
bool namesSameRegularFile(std::string_view path, const File& file);

// Closes an owned descriptor; a standard stream is left open.
uint16_t close(File& file);

}  // namespace kstn::platform
