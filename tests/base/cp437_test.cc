// The CP437 table and the UTF-8 conversions.
#include "base/cp437.h"

#include <gtest/gtest.h>
#if __has_include(<iconv.h>)
#include <iconv.h>
#define KSTN_TEST_HAVE_ICONV 1
#endif

#include <string>

namespace kstn::test {
namespace {

using base::unicodeOf;

// The system's own converter, for the letters and box drawing; 0 where
// there is none (Windows' C runtime has no iconv).
char32_t systemUnicodeOf(uint8_t byte) {
#ifndef KSTN_TEST_HAVE_ICONV
  (void)byte;
  return 0;
#else
  // The target encoding comes first, the source second. Naming the byte order keeps a byte order
  // mark out of the output, which would otherwise take up the four-byte buffer.
  iconv_t converter = ::iconv_open("UTF-32LE", "CP437");
  // iconv_open reports failure as -1 cast to its handle type, not as a null pointer.
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* inAt = in;
  char* outAt = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1;
  std::size_t outLeft = 4;
  const std::size_t done = ::iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
  ::iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) return 0;
  // Puts the bytes together lowest first, whatever the host's byte order: 50 25 00 00 gives
  // 0x2550, the double horizontal line.
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
#endif
}

TEST(Cp437, PrintableBytesAgreeWithTheSystemConverter) {
  // The helper returns 0 on every failure, so one letter that must convert tells a missing
  // converter from a wrong table entry.
  if (systemUnicodeOf('A') != U'A') GTEST_SKIP() << "no CP437 converter in this C library";
  // The counter is wider than a byte: a uint8_t would wrap from 0xFF to 0 and the loop would never
  // end.
  for (unsigned byte = 0x20; byte <= 0xFF; ++byte) {
    // Left to the next test, which expects the glyph U+2302 for this byte.
    if (byte == 0x7F) continue;
    SCOPED_TRACE(byte);
    EXPECT_EQ(unicodeOf(static_cast<uint8_t>(byte)), systemUnicodeOf(static_cast<uint8_t>(byte)));
  }
}

TEST(Cp437, ControlBytesShowTheirDosGlyphsAndNoByteIsAControl) {
  struct GlyphCase {
    uint8_t byte;
    char32_t glyph;
    const char* why;
  };
  const GlyphCase cases[] = {
      {0x00, U' ', "NUL shows nothing"},        {0x01, U'\u263A', "white smiling face"},
      {0x07, U'\u2022', "BEL is a bullet"},     {0x0A, U'\u25D9', "LF"},
      {0x0D, U'\u266A', "CR is a note"},        {0x1A, U'\u2192', "Ctrl-Z"},
      {0x1B, U'\u2190', "ESC is a left arrow"}, {0x1F, U'\u25BC', "the last control byte"},
      {0x7F, U'\u2302', "DEL is a house"},      {0xFF, U'\u00A0', "no-break space"},
  };
  for (const GlyphCase& row : cases) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(unicodeOf(row.byte), row.glyph);
  }
  // The rows above are samples; this sweep covers all 256 bytes. The upper bound leaves out 0xA0
  // because byte 0xFF properly gives U+00A0, the first character after the C1 controls.
  for (unsigned byte = 0; byte <= 0xFF; ++byte) {
    const char32_t shown = unicodeOf(static_cast<uint8_t>(byte));
    EXPECT_FALSE(shown < 0x20 || (shown >= 0x7F && shown < 0xA0)) << byte;
  }
}

TEST(Cp437, Utf8BothWays) {
  // The literals are split because b, e and c are hex digits and would be read as part of the \x82
  // escape. Byte 0x1B becomes an arrow here, but the way back is not symmetric: the rows below
  // expect "?" for such a glyph.
  EXPECT_EQ(base::utf8FromCp437("Qu\x82"
                                "bec \xCD\x1B"),
            "Qu\xC3\xA9"
            "bec \xE2\x95\x90\xE2\x86\x90");
  struct TitleCase {
    std::string utf8;
    std::string cp437;
    const char* why;
  };
  // The number of question marks shows how far the decoder moved on. C0 AF would decode to 0x2F, a
  // slash, in two bytes where one is enough, so each byte is refused by itself. F4 90 80 80 would
  // be 0x110000, one past the last code point, and gives four.
  const TitleCase cases[] = {
      {"Starlight Harbor", "Starlight Harbor", "ASCII as it is"},
      {" ~}", " ~}", "the blank and the tilde, the first and last printable ASCII"},
      {"\x7F\x1F", "??", "DEL and the last control byte are not kept"},
      {"Qu\xC3\xA9"
       "bec \xE2\x95\x90",
       "Qu\x82"
       "bec \xCD",
       "letters and box drawing"},
      {"a\tb\x1B[2J", "a?b?[2J", "control characters are not kept"},
      {"\xE2\x98\xBA", "?", "a DOS glyph of a control byte is not a printable byte"},
      {"\xE6\x97\xA5", "?", "a character CP437 lacks"},
      {"\xC3", "?", "a cut sequence"},
      {"\xC0\xAF", "??", "an overlong form"},
      {"\xED\xA0\x80", "???", "a surrogate"},
      {"\xF0\x9F\x98\x80!", "?!", "four bytes"},
      // Each well-formed character CP437 lacks is one "?"; each byte of a
      // malformed one is one.
      {"\xC2\x80|\xE0\xA0\x80|\xF0\x90\x80\x80", "?|?|?", "the smallest character of each length"},
      {"\xF4\x8F\xBF\xBF|\xF4\x90\x80\x80", "?|????", "the last character and one past it"},
      {"\xED\x9F\xBF|\xED\xBF\xBF|\xEE\x80\x80", "?|???|?", "around the surrogates"},
  };
  for (const TitleCase& row : cases) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(base::cp437FromUtf8(row.utf8), row.cp437);
  }
}

}  // namespace
}  // namespace kstn::test
