#include "lister/numbers/number_field.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "lister/numbers/decimal_digits.h"

namespace kstn::numbers {
namespace {

void padLeft(std::string& text, int width) {
  if (width > 0 && text.size() < static_cast<size_t>(width)) {
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  }
}

}  // namespace

std::string fixField(Real40 value, int width, int decimals) {
  const int64_t d = std::max(decimals, 0);
  const DigitString source = digitString(value, d);
  int64_t exponent = source.exponent;

  std::string digits = std::to_string(source.digits);
  if (digits.size() < 12) digits.insert(0, 12 - digits.size(), '0');  // zero

  // Rounding: keep the n significant digits the field shows, at most 11,
  // since the string's twelfth digit is the last one that can decide; the
  // one digit after them alone decides, half up on the magnitude.
  std::string retained;
  // E + 1 digits in front of the point and d after it; for E < 0 the -E - 1
  // zeros that open the decimals take away as many.
  const int64_t shown = exponent + 1 + d;
  if (shown >= 0) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(shown, 11));
    retained = digits.substr(0, n);
    if (digits[n] >= '5') {
      size_t i = n;
      while (i > 0 && retained[i - 1] == '9') retained[--i] = '0';
      if (i > 0) {
        ++retained[i - 1];
      } else {
        // Every retained digit carried, or none was retained: a single 1
        // one place further up.
        retained.assign(1, '1');
        ++exponent;
      }
    }
  }

  // Layout: sign, integer part, decimals; 0 fills every position after the
  // retained digits. A negative value keeps its sign even when all shown
  // digits are 0.
  std::string text = value.isNegative() ? "-" : "";
  size_t used = 0;
  if (exponent >= 0) {
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    used = std::min(retained.size(), integerDigits);
    text.append(retained, 0, used);
    text.append(integerDigits - used, '0');
  } else {
    text += '0';
  }
  if (d > 0) {
    text += '.';
    size_t remaining = static_cast<size_t>(d);
    if (exponent < 0) {
      const size_t leadingZeros = static_cast<size_t>(std::min(d, -exponent - 1));
      text.append(leadingZeros, '0');
      remaining -= leadingZeros;
    }
    const size_t take = std::min(remaining, retained.size() - used);
    text.append(retained, used, take);
    text.append(remaining - take, '0');
  }
  padLeft(text, width);
  return text;
}

}  // namespace kstn::numbers
