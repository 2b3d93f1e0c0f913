// What both platform file layers decide alike, over their own system calls:
// whether two open files are one (and so whether standard output is a file
// the run must not write), and which number a name that leads nowhere gets.
// Included only by the platform files and their tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kstn::platform {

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
};

// The same-file rule. Nothing is the same as a `none`. A file whose volume
// is not told is compared by its file number alone. A disk file that cannot
// be identified may be any file: it counts as the same (so a board file is
// refused rather than risked).
bool sameFile(const FileIdentity& first, const FileIdentity& second);

// The number for a name that leads nowhere: 3 (path not found) when the
// part of `path` before its last separator is not a directory, else 2 (file
// not found). A path without a separator gives 2; a separator at the start
// stands for the root. `separators` are the platform's ("/", or "\\/").
// Example: "nodir/LIST.TXT" gives 3 while nodir is missing, "LIST.TXT" 2.
uint16_t missingNameError(const std::string& path, std::string_view separators);

// The first kMaxPathBytes bytes of a configured path: what the lister hands
// to the system.
std::string systemPath(std::string_view path);

// Each platform's own calls.
class File;
// The identity of an open file; `none` when it is not open.
FileIdentity identify(const File& file);
// The identity of what `path` names, taken whole; `none` when nothing can be
// opened there.
FileIdentity identifyPath(std::string_view path);
// True when `path` names a directory.
bool isDirectory(const std::string& path);

}  // namespace kstn::platform
