/*
 * Converts text between CP437 bytes and Unicode, with UTF-8 as the outside form. Going out, each
 * byte is looked up and its code point written as UTF-8. Coming in, the UTF-8 is first decoded to
 * code points, and each one outside printable ASCII is then searched for in the table of the upper
 * 128 bytes. The two ways are not mirror images: the glyphs of 0x01-0x1F and 0x7F go out, but come
 * back as "?".
 */
#include "base/cp437.h"

#include <array>

namespace kstn::base {

namespace {

// Index: the byte. Bytes 0x20-0x7E are ASCII and not listed apart.
constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
};

// Position i belongs to byte 0x80 + i. unicodeOf indexes the table and cp437FromUtf8 searches it,
// so moving an entry changes both ways. The search wants the exact code point: 0xE6 is listed as
// U+00B5, so the Greek letter U+03BC becomes "?".
constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Decodes one UTF-8 character at the front of `text`; returns false (and
// drops one byte) for a malformed or overlong sequence.
bool takeUtf8(std::string_view& text, char32_t& codePoint) {
  // `text` must not be empty. Without the cast, a byte from 0x80 up would be negative where char
  // is signed and would pass the ASCII test below.
  const auto lead = static_cast<uint8_t>(text[0]);
  std::size_t length;
  char32_t value;
  if (lead < 0x80) {
    length = 1;
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07u;
  } else {
    text.remove_prefix(1);
    return false;
  }
  // Checked before the loop, so that text[i] stays inside the view.
  if (text.size() < length) {
    text.remove_prefix(1);
    return false;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return false;
    }
    // Each continuation byte adds six bits: E2 98 BA starts as 0x02, becomes 0x98, then 0x263A.
    value = (value << 6) | (next & 0x3Fu);
  }
  // Indexed by length: the smallest value that needs that many bytes. C0 80 decodes to 0 with
  // length 2, which is below 0x80, and is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    text.remove_prefix(1);
    return false;
  }
  text.remove_prefix(length);
  codePoint = value;
  return true;
}

}  // namespace

char32_t unicodeOf(uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return 0x2302;
  if (byte < 0x80) return byte;
  return kHigh[byte - 0x80u];
}

void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    // U+00E9 takes this branch: 0xE9 >> 6 is 3, giving C3, and the low six bits, 0x29, give A9.
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string utf8FromCp437(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) appendUtf8(out, unicodeOf(static_cast<uint8_t>(c)));
  return out;
}

std::u32string codePointsOfUtf8(std::string_view utf8) {
  std::u32string codePoints;
  // takeUtf8 drops at least one byte whether it succeeds or fails, so the loop ends.
  while (!utf8.empty()) {
    char32_t codePoint = 0;
    codePoints += takeUtf8(utf8, codePoint) ? codePoint : kReplacementCharacter;
  }
  return codePoints;
}

std::string cp437FromUtf8(std::string_view utf8) {
  std::string out;
  // U+FFFD, which stands for a malformed byte, has no CP437 byte either.
  for (const char32_t codePoint : codePointsOfUtf8(utf8)) {
    if (codePoint >= 0x20 && codePoint <= 0x7E) {
      out += static_cast<char>(codePoint);
      continue;
    }
    char byte = '?';
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
      if (kHigh[i] == codePoint) {
        byte = static_cast<char>(0x80 + i);
        break;
      }
    }
    out += byte;
  }
  return out;
}

}  // namespace kstn::base
