// What each platform's part of kstnview's files gives the part written once
// above it (view_files.cc): system calls only. The policy (the temporary's
// name and its retries, the steps of a replacement, what a failure names, the
// clean-up on an ending signal or console event) is the shared part's.
// Included only by the platform files and their tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "viewer/platform/view_files.h"

namespace kstn::platform {

// Each platform's own calls. Those named system* reach the system; the
// shared part (view_files.cc) asks the plan of fault_injection.h before
// each, so that a twin only calls.

// The file at `path` opened to be read to its end, with the day of its last
// change (local time; today for a device or a pipe); or why it cannot be
// read as a file (a directory, say), and no file.
struct OpenedToView {
  File file;
  CalendarDate modified;
  ViewError error;
};
OpenedToView systemOpenToView(const std::string& path);

// Writes all of the bytes to a stream or a device as it shows them: on
// POSIX the bytes as they are; a Windows console gets them as text.
Failure writeShown(const File& file, std::string_view bytes);

// The platform's separators of a path's parts ("/", or "\\/:").
extern const std::string_view kPathSeparators;

// True for a name that is a pipe's by its form alone (Windows' \\.\pipe\NAME),
// written in place without being opened to be looked at: that would take
// up one of the pipe's instances. Never on POSIX.
bool namesPipeOnly(const std::string& path);

// What is at OUT, as the system shows it: what kind of thing, where a link
// leads, and whether the user may write it. The shared part (view_files.cc)
// judges it: refused, a directory, a device written in place, or a file.
struct OutputFacts {
  enum class Kind : uint8_t {
    missing,     // nothing there yet: `target` is the name it is made under
    file,        // a file: `target` is the one replaced, links followed
    directory,   // `failure` is what the system says of writing one
    device,      // a device or pipe
    unlookable,  // `failure` says why it cannot be looked at (a loop of
                 // links, a missing folder, a name that cannot be)
  };
  Kind kind = Kind::unlookable;
  Failure failure;
  // Empty for a link whose file has no name to be found (a descriptor's
  // entry of a deleted file); `failure` then says why.
  std::string target;
  // False for a file the user may not write (POSIX: no write permission for
  // the effective user; Windows: the read-only attribute); `failure` is the
  // system's refusal.
  bool writable = true;
  // POSIX: the permission bits and owner (for a missing file, the bits the
  // umask gives a new one); Windows: the attributes.
  uint32_t permissions = 0;
  uint32_t owner = 0;
  uint32_t group = 0;
};
OutputFacts describeOutput(const std::string& path);

// What the replacement makes of OUT, judged from its facts.
struct OutputTarget {
  enum class Kind : uint8_t {
    file,       // a file to make or replace: `target`
    device,     // a device or pipe, written in place
    directory,  // refused
    refused,    // `error` says why (a loop of links, a link without a name,
                // a file the user may not write)
  };
  Kind kind = Kind::refused;
  std::string target;  // the file made or replaced, links followed
  ViewError error;
  // What the new file keeps of the old one (POSIX: its permission bits and
  // owner; Windows: its attributes), or for a new file what it is given.
  bool existed = false;
  uint32_t permissions = 0;
  uint32_t owner = 0;
  uint32_t group = 0;
};

// A device or pipe named by the user, opened for writing in place.
Result<File> systemOpenDevice(const std::string& path);

// A file with no name yet in `directory` (empty: the current one), for a
// replacement that not even a crash can leave half-made, where the system
// makes such files (makesUnnamedFiles); a failure unnamedRefused accepts
// (the file system or the kernel makes none) sends the replacement the
// named way.
bool makesUnnamedFiles();
Result<File> systemCreateUnnamed(const std::string& directory);
bool unnamedRefused(const Failure& failure);
// What came of giving the unnamed file a name: given (no failure), a
// failure the shared part retries under another name when nameTaken says
// so, or, not a failure, `unavailable`: unnamed files cannot be named here
// after all (no /proc), and the named way is taken.
struct Naming {
  Failure failure;
  bool unavailable = false;
};
Naming systemNameUnnamed(const File& file, const std::string& name);
// A new file of the name `name`, which must not exist yet.
Result<File> systemCreateExclusive(const std::string& name);
// True for the failure of a name that is taken already.
bool nameTaken(const Failure& failure);

// Before the bytes: what the temporary keeps of the target (POSIX: mode and
// owner). After the temporary is closed: the rest (Windows: attributes).
Failure systemPrepareTemporary(const File& file, const OutputTarget& target);
Failure finishTemporary(const std::string& temporary, const OutputTarget& target);
// The bytes on their way to the disk.
Failure systemSyncFile(const File& file);
// Renames the temporary over the target, in one step.
Failure systemRenameOver(const std::string& temporary, const std::string& target);
// The temporary and the target change names in one step, so that what the
// target was is left under the temporary's name to be judged; and the
// temporary given the target's name only while nothing has it. Both are
// renames to the plan of fault_injection.h; the exchange only where the
// system has it (exchangesNames).
bool exchangesNames();
Failure systemExchangeNames(const std::string& temporary, const std::string& target);
Failure systemRenameIfFree(const std::string& temporary, const std::string& target);
// True for the failure of an exchange, or of a rename only while the name
// is free, that the system or the file system does not make (Windows, FUSE,
// some network file systems): then the rename that re-checks is taken.
bool exchangeRefused(const Failure& failure);
// True for the failure of an exchange whose target has no file (yet).
bool nameMissing(const Failure& failure);
void removeName(const std::string& name);

// True when `failure`, met making or naming the temporary (`renaming`
// false) or renaming it over the target, is the folder's: the folder may
// not be written in.
bool isFolderRefusal(const Failure& failure, bool renaming);

// The temporary's name: random bytes, and where names are bounded (Windows'
// MAX_PATH) the room a temporary beside `target`, whose own name is
// `nameLength` bytes, may take; a character's bytes at `at` of `name` (a
// double-byte character of the ANSI code page is never cut in half).
void randomBytes(uint8_t* bytes, std::size_t count);
std::size_t temporaryRoom(const std::string& target, std::size_t nameLength);
std::size_t characterBytes(const std::string& name, std::size_t at);

// The clean-up of a temporary when the program is ended (POSIX: every
// signal that ends a program and can be caught; Windows: Ctrl-C,
// Ctrl-Break, closing the console):
// set up once, and, on POSIX, held back while a temporary gets or loses its
// name. The platform's handler calls removePendingTemporary.
void watchForEnding();
void holdEnding(bool hold);

// Written once, above the platforms.

// The temporary the clean-up removes, if any. Safe in a signal handler.
void removePendingTemporary();

// The folder that `path` names a file in, as a message shows it: "." for a
// bare name, the root as it is ("/", "C:\\"), any other without its closing
// separator ("sub/page.html" gives "sub"). `separators` are the
// platform's ("/", or "\\/:").
std::string folderShown(const std::string& path, std::string_view separators);

}  // namespace kstn::platform
