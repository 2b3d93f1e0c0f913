/*
 * Number texts are read strictly into 32 bits, and a looser entry point for date parts skips
 * leading blanks, calls the strict reader and cuts its result to 16 signed bits. Failure is an
 * empty optional in the first and 0 in the second, where it looks like a real zero.
 */
#include "lister/numbers/number_syntax.h"

#include "lister/numbers/wrapping.h"

namespace kstn::base {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<uint32_t> parseNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const bool hex = !text.empty() && text.front() == '$';
  if (hex) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;

  const uint64_t base = hex ? 16 : 10;
  // Applies before the sign, so decimal -2147483648 is refused too.
  const uint64_t limit = hex ? 0xFFFFFFFFu : 0x7FFFFFFFu;
  uint64_t value = 0;
  for (const char c : text) {
    const int digit = hex ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * base + static_cast<uint64_t>(digit);
    // Checked after each digit, so value stays below 2^32 and the next step cannot overflow 64
    // bits, however long the text.
    if (value > limit) return std::nullopt;
  }
  const uint32_t result = static_cast<uint32_t>(value);
  // Negation in the unsigned type: two's complement without overflow.
  return negative ? numbers::negateUnsigned(result) : result;
}

int16_t low16Signed(uint32_t value) { return numbers::wrap16(value); }

int16_t textToNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  const std::optional<uint32_t> number = parseNumber(text.substr(first));
  // "-40000" wraps to 25536.
  return number ? low16Signed(*number) : int16_t{0};
}

}  // namespace kstn::base
