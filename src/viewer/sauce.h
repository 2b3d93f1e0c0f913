// The SAUCE record: 128 bytes at the very end of an ANSI art file, after a
// Ctrl-Z, that describe it to viewers and boards (title, date, size, width).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar_date.h"

namespace kstn::view {

inline constexpr std::size_t kSauceBytes = 128;
inline constexpr std::size_t kSauceTitleBytes = 35;
inline constexpr char kCtrlZ = '\x1A';

// What a record at the end of a file says, and where the text ends.
struct SauceFound {
  // The bytes before the record, before its comment block if it has one
  // and before the Ctrl-Z in front of those.
  std::size_t textBytes = 0;
  std::string title;  // trailing blanks and NULs removed
  uint8_t dataType = 0;
  uint16_t columns = 0;     // TInfo1: the width of character art
  bool iceColours = false;  // TFlags bit 0: bright backgrounds, not blinking
};

// The record when the last 128 bytes of `file` begin with "SAUCE00".
std::optional<SauceFound> findSauce(std::string_view file);

// What every reader takes from a record at the end of `bytes`, when there is
// one: `bytes` is cut to the text before it, and `file` given its title and
// widths (the width of character art when it is 1 to kWidestColumns, else
// 80 as before; DisplayFile::sauceColumns in any case). The record, or none.
inline constexpr uint16_t kWidestColumns = 1000;
struct DisplayFile;
std::optional<SauceFound> takeSauce(std::string_view& bytes, DisplayFile& file);

struct SauceFields {
  std::string title;  // CP437; the first 35 bytes are kept
  base::CalendarDate date;
  uint64_t fileBytes = 0;  // the text before the Ctrl-Z; at most 2^32 - 1 is stored
  uint16_t columns = 80;
  uint64_t lines = 0;  // at most 65535 is stored
  bool iceColours = false;
  uint8_t letterSpacing = 0;          // TFlags bits 1-2: kEightPixelSpacing, kNinePixelSpacing
  uint8_t aspectRatio = 0;            // TFlags bits 3-4: kLegacyDeviceAspect
  std::string_view font = "IBM VGA";  // TInfoS; the first 22 bytes are kept
};

// The values of TFlags' letter spacing and aspect ratio (0: legacy).
inline constexpr uint8_t kEightPixelSpacing = 1;
inline constexpr uint8_t kNinePixelSpacing = 2;
inline constexpr uint8_t kLegacyDeviceAspect = 1;  // stretched as a legacy device showed it

// The 128-byte record of an ANSI file (DataType 1 character, FileType 1
// ANSI, the font's name, "IBM VGA" unless told): title padded with blanks,
// date CCYYMMDD, size, TInfo1 columns, TInfo2 lines, TFlags' iCE bit when
// bright backgrounds are used, its letter spacing and aspect ratio. Counts too large for their
// field are stored as its largest value.
std::string sauceRecord(const SauceFields& fields);

}  // namespace kstn::view
