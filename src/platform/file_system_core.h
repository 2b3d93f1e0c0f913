// What each platform's file layer gives the part written once above it
// (file_system.cc, view_files.cc): the system calls, and the rules both
// platforms decide alike over them: whether two open files are one, and
// which number a name that leads nowhere gets. Included only by the
// platform files and their tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fault_injection.h"
#include "platform/file_system.h"

namespace kstn::platform {

// The inside of a File, for the platform files alone. A handle is an `int`
// descriptor on POSIX and a HANDLE on Windows, each platform casting it.
struct FileAccess {
  static constexpr File::Handle kNoHandle = File::kNoHandle;
  // An open file that closes when it goes.
  static File adopt(File::Handle handle) { return File(handle, true); }
  // An open file that is never closed through this File: a standard stream,
  // or a descriptor that its opener closes itself.
  static File borrow(File::Handle handle) { return File(handle, false); }
  static File::Handle handle(const File& file) { return file.handle_; }
  static bool owned(const File& file) { return file.owned_; }
  static File::Handle release(File& file) {
    const File::Handle handle = file.handle_;
    file.handle_ = File::kNoHandle;
    return handle;
  }
};

// What the system tells of a file's identity: the device and inode numbers
// on POSIX, the volume serial number and file ID on Windows.
struct FileIdentity {
  enum class Kind : uint8_t {
    none,     // no file that a run could destroy: not open, a character
              // device, a socket, a Windows pipe, nothing at the path
    known,    // volume and file below
    unknown,  // a disk file that the system will not identify
  };
  Kind kind = Kind::none;
  uint64_t volume = 0;  // 0: not told (Windows gives 0 for inherited handles)
  uint64_t fileHigh = 0;
  uint64_t fileLow = 0;
  bool pipe = false;  // a pipe or FIFO: what is written to it comes back as input
  // A file on a file system that may fold letter case and yet number each
  // spelling of a name apart (exFAT or FAT through FUSE: USERS.DAT and
  // users.dat are one file under two inode numbers): the absolute path it
  // was opened by, as the system tells it of the open file, and what the
  // open file says of itself, its size and times of change. Empty and 0
  // elsewhere (Windows numbers a file alike under every spelling).
  std::string spelling = {};
  uint64_t size = 0;
  int64_t modified = 0;  // nanoseconds
  int64_t changed = 0;
};

// The same-file rule, the one test behind every pair of files either
// program compares. Nothing is the same as a `none`, and under
// `diskFilesOnly` nothing is the same as a pipe. A file whose volume is not
// told is compared by its file number alone. A disk file that cannot be
// identified may be any file: it counts as the same (so a board file is
// refused rather than risked). Two files of other numbers on one volume
// that may fold case are one file when their spellings differ only in
// ASCII letter case, in any part of the path, and the two open files say
// the same of themselves or the volume finds the name under a third
// spelling (foldsLetterCase); bytes above 127 count as they are, folded
// by no rule.
bool sameFile(const FileIdentity& first, const FileIdentity& second, SameFileRule rule);

// True when the two paths are the same but for the case of ASCII letters,
// and not byte for byte the same.
bool spelledAlike(std::string_view first, std::string_view second);

// True when the volume of `first` (an absolute path of an existing file)
// finds it under a spelling that is neither `first` nor `second`, the
// part where those differ given yet another case: the volume folds letter
// case. False where it does not, or where no third spelling can be made.
bool foldsLetterCase(const std::string& first, const std::string& second);

// The number for a name that leads nowhere: 3 (path not found) when the
// part of `path` before its last separator is not a directory, else 2 (file
// not found). A path without a separator gives 2; a separator at the start
// stands for the root. `separators` are the platform's ("/", or "\\/").
// Example: "nodir/LIST.TXT" gives 3 while nodir is missing, "LIST.TXT" 2.
uint16_t missingNameError(const std::string& path, std::string_view separators);

// The folder a path's last part is in: the part before its last separator,
// "." when there is none, the separator itself when it is the first byte.
// `separators` are the platform's. "nodir/LIST.TXT" gives "nodir",
// "LIST.TXT" ".", "/USERS.DAT" "/".
std::string folderOf(const std::string& path, std::string_view separators);

// Each platform's own calls.

// Standard stream 0, 1 or 2 as the system hands it over; whether the caller
// left it closed (POSIX) or the process was started without it (Windows).
File::Handle standardHandle(int stream);
bool missingAtStart(int stream);
// Takes the slot of standard stream `stream`, left closed by the caller, with
// a placeholder, so that no file of the run is given its number. Windows
// handles are no numbered slots: nothing to do there.
void holdSlot(int stream);

// The system calls behind the public file calls of file_system.h, which
// ask the plan of fault_injection.h before each.
enum class OpenMode : uint8_t {
  reading,       // openForReading
  readingAside,  // openAside
  readWrite,     // openForReadWrite
  writeKeeping,  // openToEmpty
  identify,      // openToIdentify
  entry,         // openEntry
};
Result<File> systemOpen(std::string_view path, OpenMode mode);
// Empties an open disk file.
Failure systemTruncate(const File& file);
// One read or write of at most `size` bytes; fewer is not an error. These and
// systemSize are called by the dispatch point only, which has checked that
// the file is open (a Win32 handle of -1 would be the process itself).
Result<std::size_t> systemRead(const File& file, uint8_t* buffer, std::size_t size);
Result<std::size_t> systemWrite(const File& file, const uint8_t* bytes, std::size_t size);
Result<uint64_t> systemSize(const File& file);
// Moves the position of an open disk file back to its first byte.
Failure systemRewind(const File& file);

// The dispatch point's question, asked by every call of `operation` on the
// platform's files before it reaches the system (the opens, reads, writes
// and closes above; kstnview's renames and links): the failure planned for
// this call, numbered by the platform's table, or none; a read or write
// planned to be short has `size` cut instead. Without the test hooks (the
// programs' build) there is no plan to ask: the question is compiled out and
// every call goes straight to the system.
#ifdef KSTN_TEST_HOOKS
std::optional<Failure> plannedFailure(FileOperation operation, std::size_t* size = nullptr);
#else
inline std::optional<Failure> plannedFailure(FileOperation, std::size_t* = nullptr) {
  return std::nullopt;
}
#endif

// What a file that is not open fails with, and a write of which the file
// system took nothing (a full disk): the board's numbers with the system's
// codes for them.
Failure badFile();
Failure diskFull();

// The board's number for the system's code `system`, with the code.
Failure systemFailure(uint32_t system);

// Closes a descriptor or handle; it is gone whatever the system says.
Failure closeHandle(File::Handle handle);

// The entry that `path` names itself, a link not followed (a symbolic
// link is judged as the link, not as what it leads to), opened only to be
// judged as openToIdentify's files are: what a rename would replace.
Result<File> openEntry(std::string_view path);

// The identity of an open file; `none` when it is not open.
FileIdentity identify(const File& file);
// The number of names an open disk file has (hard links); 0 once it has
// none, or when the system does not tell.
uint64_t nameCount(const File& file);
// The identity of what `path` names, taken whole; `none` when nothing can be
// opened there.
FileIdentity identifyPath(std::string_view path);
// True when `path` names a directory.
bool isDirectory(const std::string& path);
// True when `path` names anything at all, a link not followed.
bool entryExists(const std::string& path);
// The platform's path separators: "/", or "\\/" on Windows.
std::string_view pathSeparators();
// Whether two last parts of a path name one entry of a folder: the same
// bytes, on Windows the same in any case of ASCII letters.
bool sameEntryName(std::string_view first, std::string_view second);
// What `path` (taken whole) is, with the system's own judgement of writing
// it: for a file, whether it may be opened for writing; for a folder,
// whether entries may be made in it (writeError as in PathEntry, but
// meaning the folder's contents). Missing: the number the system gives for
// the name (2, 3, 5 when a folder on the way may not be searched).
PathEntry inspectEntry(const std::string& path);
// The standard stream, 0, 1 or 2, that `path` reaches through the system's
// names for the process's own descriptors (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1, a link to one of them), whatever is open on it; -1 when
// it reaches none. Windows has no such names: always -1.
int standardStreamNamed(const std::string& path);

}  // namespace kstn::platform
