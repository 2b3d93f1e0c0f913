#include "lister/numbers/int_field.h"

#include <algorithm>

#include "lister/numbers/wrapping.h"

namespace kstn::numbers {

FieldText intField(int32_t value, int width) {
  // Negated in the unsigned type, so -2147483648 has its magnitude.
  uint32_t magnitude = numbers::magnitude(value);
  // Digits from the right, then the sign, then the padding in front.
  std::array<char, 11> digits{};  // the ten digits of 2147483648 and a sign
  std::size_t count = 0;
  do {
    digits[digits.size() - 1 - count] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++count;
  } while (magnitude != 0);
  if (value < 0) digits[digits.size() - 1 - count++] = '-';

  FieldText field;
  const std::size_t wanted =
      static_cast<std::size_t>(std::clamp(width, 0, static_cast<int>(FieldText::kCapacity)));
  const std::size_t blanks = wanted > count ? wanted - count : 0;
  std::fill_n(field.bytes_.data(), blanks, ' ');
  std::copy_n(digits.data() + digits.size() - count, count, field.bytes_.data() + blanks);
  field.size_ = blanks + count;
  return field;
}

}  // namespace kstn::numbers
