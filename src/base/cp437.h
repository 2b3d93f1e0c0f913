// Code page 437 as a PC's text screen shows it, and UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kstn::base {

// The character a byte shows on a PC screen, as a Unicode code point: the
// DOS glyphs for the bytes below 0x20 and for 0x7F (0x01 is U+263A "☺", 0x1B
// U+2190 "←", 0x7F U+2302 "⌂"), the letters, box drawing and symbols above
// 0x7F (0xCD U+2550 "═", 0xFF U+00A0 no-break space). 0x00 shows nothing and
// is U+0020. No byte maps to a control character.
char32_t unicodeOf(uint8_t byte);

// Appends the UTF-8 bytes of `codePoint` (at most U+10FFFF).
void appendUtf8(std::string& out, char32_t codePoint);

// The UTF-8 of a CP437 text, byte by byte through unicodeOf.
std::string utf8FromCp437(std::string_view cp437);

// Stands for a byte that does not begin a well-formed UTF-8 character.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code points of a UTF-8 text such as a title typed on the command
// line. Each byte that does not begin a well-formed character (a stray
// continuation byte, a cut or overlong sequence, a surrogate, a value past
// U+10FFFF) becomes one kReplacementCharacter, and decoding goes on at the
// next byte: "a\xE9b" gives U+0061 U+FFFD U+0062.
std::u32string codePointsOfUtf8(std::string_view utf8);

// CP437 bytes for a UTF-8 text such as a title typed on the command line:
// each character that has a printable CP437 byte (0x20-0x7E, 0x80-0xFF)
// becomes that byte, anything else (a control character, a character CP437
// lacks, a malformed byte) becomes "?". "Québec" gives "Qu\x82bec".
std::string cp437FromUtf8(std::string_view utf8);

}  // namespace kstn::base
