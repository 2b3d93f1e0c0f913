// The integer field, the rule that turns every whole number the program
// shows, in the listings and on the screen, into text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kstn::numbers {

// The text of one field, held in place: making it allocates nothing.
class FieldText {
 public:
  // The widest field: a width of 255, the most a line piece may hold.
  static constexpr std::size_t kCapacity = 255;

  std::string_view view() const { return std::string_view(bytes_.data(), size_); }
  operator std::string_view() const { return view(); }  // NOLINT: a text piece

 private:
  friend FieldText intField(int32_t value, int width);
  std::array<char, kCapacity> bytes_;  // only the first size_ are set
  std::size_t size_ = 0;
};

// int(x, w): the decimal text of x, "-" before a negative value, right-aligned
// with blanks to `width` and never cut.
//   intField(-5, 4) == "  -5", intField(12345, 4) == "12345",
//   intField(-2147483648, 9) == "-2147483648".
// A 16-bit value is widened by the caller: a signed count keeps its sign, an
// unsigned sum (calls, posts) shows 0 to 65535. Widths above 255 count as
// 255 (the program uses 1 to 15).
FieldText intField(int32_t value, int width);

}  // namespace kstn::numbers
