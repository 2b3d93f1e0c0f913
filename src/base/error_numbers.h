// The numbers a failed run ends with: its exit status and the NNN of
// "Runtime error NNN". They are the board's own, as DOS numbered them; a
// number the system reports that none of these fits is passed on as the
// system gave it.
#pragma once

#include <cstdint>

namespace kstn::base {

// kstnlist --format names a format that does not exist, or one this build
// does not read: DOS's "invalid function".
inline constexpr uint16_t kInvalidFunction = 1;
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kTooManyOpenFiles = 4;
// Also a listing path that names kstn.cfg or the user file: a file the run
// only reads is never emptied.
inline constexpr uint16_t kAccessDenied = 5;
// A stream that was closed when the run started: what a read or write of a
// closed POSIX descriptor fails with, and what Windows is made to give.
inline constexpr uint16_t kBadFile = 9;
// The user file ends inside a record, or (another package's user base) a
// record is not what its format says.
inline constexpr uint16_t kShortRead = 100;
// The file system took fewer bytes than offered.
inline constexpr uint16_t kDiskFull = 101;
// Line 2 of kstn.cfg is not a number.
inline constexpr uint16_t kBadNumber = 106;
inline constexpr uint16_t kWriteProtected = 150;
inline constexpr uint16_t kGeneralFailure = 162;
// The operator's Ctrl-C: the exit status only, no message.
inline constexpr uint16_t kBreak = 255;

}  // namespace kstn::base
