// The numbers a failed run ends with: its exit status and the NNN of
// "Runtime error NNN". They are the board's own, as DOS numbered them; a
// number the system reports that none of these fits is passed on as the
// system gave it.
#pragma once

#include <cstdint>

namespace kstn::base {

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

// kstnlist's own exit statuses, which are no error number and no run's
// stop. They are taken from 241 to 253, where nothing else can land: none
// of the board's numbers above (they end at 162, then 255), no Linux errno
// (the highest is 133), no Win32 error code (240 and 254 are codes, 241 to
// 253 are not), and above the 129 to 192 a shell gives a program that a
// signal killed. A new one takes the next free number of the block.
//
// kstnlist --check: tonight's run would complete, but not as the sysop
// can have meant (kstn.cfg with LF line ends, a byte-order mark, both
// listings on standard output, ...).
inline constexpr uint16_t kCheckNotAsMeant = 241;
// An argument that reads as an option (a dash and a letter, or two dashes
// and a letter) and is none of kstnlist's, or a --format without a format
// it knows: refused before anything is opened, so that a misspelt
// --version rewrites no listing.
inline constexpr uint16_t kUnknownOption = 242;

}  // namespace kstn::base
