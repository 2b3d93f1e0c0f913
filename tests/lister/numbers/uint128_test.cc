/*
 * Compares the portable 128-bit unsigned type with expected values written as two 64-bit halves.
 * Three tables cover arithmetic, shifts, and conversions with ordering, and need nothing from the
 * compiler but 64-bit integers. Where KSTN_HAVE_NATIVE_UINT128 is set, the compiler's own type
 * plays two further parts: it recomputes the arithmetic table, which guards against a wrong
 * expectation, and it is the reference for a long run of random operands. Values cross between the
 * two types by shifting and casting halves, so a comparison doesn't depend on the operators under
 * test.
 */
#include "lister/numbers/uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>

namespace kstn::numbers {

// Shown as its two halves when a comparison fails.
void PrintTo(PortableUint128 value, std::ostream* out) {
  *out << "{0x" << std::hex << value.high() << ", 0x" << value.low() << std::dec << "}";
}

namespace {

// On its own this converts to a 128-bit value with a zero high half, 2^64 - 1. The full 2^128 - 1
// has to be written halves(kAllOnes, kAllOnes).
constexpr uint64_t kAllOnes = ~uint64_t{0};
// Bit 63 of a half: as the low half it is worth 2^63, as the high half 2^127.
constexpr uint64_t kTop = uint64_t{1} << 63;

// The high half comes first, as the number would be written, so halves(1, 0) is 2^64.
PortableUint128 halves(uint64_t high, uint64_t low) {
  return PortableUint128::fromHalves(high, low);
}

// The results are written out in halves, so the table holds on every
// target; where the compiler has its own 128-bit type the same rows are also
// worked out by it.
TEST(PortableUint128Test, ArithmeticCarriesAndBorrowsBetweenTheHalves) {
  struct Row {
    PortableUint128 a;
    PortableUint128 b;
    // Sum, difference and product are taken modulo 2^128. For 0 - 1 both halves borrow, giving all
    // ones in each.
    PortableUint128 sum;
    PortableUint128 difference;
    // For halves(7, 0) times halves(2, kAllOnes), the second operand is 3 * 2^64 - 1. The 2^128
    // term drops out and -7 * 2^64 is left, so the high half is 2^64 - 7, written kAllOnes - 6.
    PortableUint128 product;
    // For halves(3, 5) / 2 the high half gives 1 and leaves 1 over; that 1 joins the low half as
    // 2^64 + 5, which halves to 2^63 + 2 with remainder 1. Hence halves(1, kTop + 2).
    PortableUint128 quotient;
    PortableUint128 remainder;
    const char* why;
  };
  // clang-format off
  const Row rows[] = {
      {0, 1, 1, halves(kAllOnes, kAllOnes), 0, 0, 0,
       "0 - 1 wraps to 2^128 - 1"},
      {kAllOnes, 1, halves(1, 0), kAllOnes - 1, kAllOnes, kAllOnes, 0,
       "a carry out of the low half"},
      {halves(1, 0), 1, halves(1, 1), kAllOnes, halves(1, 0), halves(1, 0), 0,
       "a borrow from the high half"},
      {kAllOnes, kAllOnes, halves(1, kAllOnes - 1), 0, halves(kAllOnes - 1, 1), 1, 0,
       "(2^64 - 1)^2, the largest product of two halves"},
      {halves(kAllOnes, kAllOnes), halves(kAllOnes, kAllOnes), halves(kAllOnes, kAllOnes - 1), 0,
       1, 1, 0, "(2^128 - 1)^2 is 1 modulo 2^128"},
      {halves(3, 5), halves(0, 2), halves(3, 7), halves(3, 3), halves(6, 10),
       halves(1, kTop + 2), 1, "high-half dividend, one-half divisor"},
      {halves(7, 0), halves(2, kAllOnes), halves(9, kAllOnes), halves(4, 1),
       halves(kAllOnes - 6, 0), 2, halves(1, 2), "both halves in both operands"},
      {0x1234'5678'9abc'def0, 0x0fed'cba9'8765'4321, 0x2222'2222'2222'2211,
       0x0246'8acf'1357'9bcf, halves(0x0121'fa00'ad77'd742, 0x2236'd88f'e561'8cf0), 1,
       0x0246'8acf'1357'9bcf, "the four 32-bit partial products of one multiplication"},
      {halves(kTop, 0), halves(0, 3), halves(kTop, 3), halves(kTop - 1, kAllOnes - 2),
       halves(kTop, 0), halves(0x2aaa'aaaa'aaaa'aaaa, 0xaaaa'aaaa'aaaa'aaaa), 2,
       "2^127 / 3, a quotient of 126 bits"},
      {5, 7, 12, halves(kAllOnes, kAllOnes - 1), 35, 0, 5, "a dividend below the divisor"},
      {9, 0, 9, 9, 0, 0, 9, "a zero divisor gives 0 and leaves the dividend"},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(row.a + row.b, row.sum);
    // Sums and products are tried in both orders, so a carry or cross term that is handled for
    // just one of the operands shows up.
    EXPECT_EQ(row.b + row.a, row.sum);
    EXPECT_EQ(row.a - row.b, row.difference);
    EXPECT_EQ(row.a * row.b, row.product);
    EXPECT_EQ(row.b * row.a, row.product);
    EXPECT_EQ(row.a / row.b, row.quotient);
    EXPECT_EQ(row.a % row.b, row.remainder);
#if KSTN_HAVE_NATIVE_UINT128
    // The high half is widened before the shift, because shifting a 64-bit value by 64 is
    // undefined.
    const NativeUint128 a = (NativeUint128{row.a.high()} << 64) | row.a.low();
    const NativeUint128 b = (NativeUint128{row.b.high()} << 64) | row.b.low();
    auto halvesOf = [](NativeUint128 v) {
      return halves(static_cast<uint64_t>(v >> 64), static_cast<uint64_t>(v));
    };
    EXPECT_EQ(halvesOf(a + b), row.sum) << "the table itself, by the native type";
    EXPECT_EQ(halvesOf(a - b), row.difference) << "the table itself, by the native type";
    EXPECT_EQ(halvesOf(a * b), row.product) << "the table itself, by the native type";
    // Native division by zero is undefined, so the zero-divisor row is judged by the table alone.
    if (b != 0) {
      EXPECT_EQ(halvesOf(a / b), row.quotient) << "the table itself, by the native type";
      EXPECT_EQ(halvesOf(a % b), row.remainder) << "the table itself, by the native type";
    }
#endif
  }
}

TEST(PortableUint128Test, ShiftsMoveBitsAcrossTheHalves) {
  // The set bits are 127, 64, 63, 1 and 0: both ends of each half, plus a neighbour at the bottom.
  // A shift by one therefore has a bit to carry over the middle in either direction.
  const PortableUint128 value = halves(0x8000'0000'0000'0001, 0x8000'0000'0000'0003);
  struct Row {
    int count;
    // For a count of 65, bits 0 and 1 land on 65 and 66, so the high half is 6 and the low half is
    // empty.
    PortableUint128 left;
    // Zeros come in from the top, as the type is unsigned. For a count of 65, bit 127 lands on bit
    // 62 and the other set bits fall off.
    PortableUint128 right;
    const char* why;
  };
  // clang-format off
  const Row rows[] = {
      {0, value, value, "no shift"},
      {1, halves(3, 6), halves(0x4000'0000'0000'0000, 0xc000'0000'0000'0001),
       "one bit crosses each way"},
      {63, halves(0xc000'0000'0000'0001, kTop), halves(1, 3), "just short of a half"},
      {64, halves(0x8000'0000'0000'0003, 0), halves(0, 0x8000'0000'0000'0001), "a whole half"},
      {65, halves(6, 0), halves(0, 0x4000'0000'0000'0000), "past a half"},
      {127, halves(kTop, 0), 1, "the last bit"},
      {128, 0, 0, "the whole width: 0, where the built-in type leaves it undefined"},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(value << row.count, row.left);
    EXPECT_EQ(value >> row.count, row.right);
    EXPECT_EQ(value << int64_t{row.count}, row.left) << "a 64-bit count";
    // The in-place form changes its operand, so it works on a copy and leaves the value intact for
    // the next row.
    PortableUint128 shifted = value;
    shifted >>= static_cast<unsigned>(row.count);
    EXPECT_EQ(shifted, row.right) << "an unsigned count, in place";
  }
}

TEST(PortableUint128Test, ConversionsAndOrderAreThoseOfTheBuiltInType) {
  struct Row {
    // Initialised by conversion from the type spelled out in the row. The braces matter:
    // int32_t{-2} has to arrive as a signed 32-bit value to show that its sign spreads through
    // both halves.
    PortableUint128 value;
    PortableUint128 expected;
    const char* why;
  };
  const Row rows[] = {
      {int64_t{-1}, halves(kAllOnes, kAllOnes), "a negative value is sign-extended"},
      {int32_t{-2}, halves(kAllOnes, kAllOnes - 1), "from a narrower signed type too"},
      {kAllOnes, halves(0, kAllOnes), "an unsigned value is not"},
      {uint16_t{65535}, halves(0, 65535), "nor a narrow unsigned one"},
      {0 - PortableUint128{5}, halves(kAllOnes, kAllOnes - 4), "negated in the unsigned type"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(row.value, row.expected);
  }
  EXPECT_EQ(static_cast<uint64_t>(halves(7, 9)), 9u) << "to 64 bits keeps the low half";
  EXPECT_EQ(static_cast<uint32_t>(halves(7, 0x1'0000'0002)), 2u) << "and to 32 bits, its low bits";
  EXPECT_TRUE(static_cast<bool>(halves(1, 0))) << "a value with only high bits is not zero";
  // The low halves here are in the opposite order to the values, so a comparison that looked at
  // them first would answer wrongly.
  EXPECT_LT(halves(0, kAllOnes), halves(1, 0)) << "the high half comes first";
  EXPECT_LT(halves(1, 0), halves(1, 1));
  EXPECT_GT(halves(2, 0), kAllOnes);
  EXPECT_EQ(halves(5, 6) & halves(3, 3), halves(1, 2));
  EXPECT_EQ(halves(5, 6) | halves(3, 3), halves(7, 7));
}

#if KSTN_HAVE_NATIVE_UINT128
// Operands of every width from 1 to 128 bits, the top bit set (so that every
// branch of the division is taken, and no divisor is zero), each operator
// against the native type.
TEST(PortableUint128Test, EveryOperatorAgreesWithTheNativeType) {
  // The fixed seed makes the engine give the same sequence of numbers on each run.
  std::mt19937_64 rng(128);
  // Draws a width from 1 to 128, shifts the random bits down to it and sets the top bit. With
  // width 1 the shift is 127 and the result is 1; with width 128 nothing is shifted out.
  auto operand = [&rng]() {
    const unsigned bits = static_cast<unsigned>(rng() % 128) + 1;
    const NativeUint128 full = (NativeUint128{rng()} << 64) | rng();
    return (full >> (128 - bits)) | (NativeUint128{1} << (bits - 1));
  };
  auto portable = [](NativeUint128 v) {
    return halves(static_cast<uint64_t>(v >> 64), static_cast<uint64_t>(v));
  };
  for (int i = 0; i < 100000; ++i) {
    const NativeUint128 a = operand();
    const NativeUint128 b = operand();
    // Stops at 127, because the native type has no defined result for a shift by 128; that count
    // is covered in the shift table.
    const int count = static_cast<int>(rng() % 128);
    const PortableUint128 pa = portable(a);
    const PortableUint128 pb = portable(b);
    SCOPED_TRACE(::testing::PrintToString(pa) + " and " + ::testing::PrintToString(pb));
    // Fatal assertions end the test at the first disagreement rather than reporting it up to
    // 100000 times.
    ASSERT_EQ(pa + pb, portable(a + b));
    ASSERT_EQ(pa - pb, portable(a - b));
    ASSERT_EQ(pa * pb, portable(a * b));
    ASSERT_EQ(pa / pb, portable(a / b));
    ASSERT_EQ(pa % pb, portable(a % b));
    ASSERT_EQ(pa << count, portable(a << count));
    ASSERT_EQ(pa >> count, portable(a >> count));
    ASSERT_EQ(pa < pb, a < b);
    ASSERT_EQ(pa == pb, a == b);
    // The full divisor is nonzero, but its low half need not be: 2^64 narrows to 0. Hence the
    // check before the native division.
    const uint64_t narrow = static_cast<uint64_t>(b);
    if (narrow != 0) {
      ASSERT_EQ(pa / narrow, portable(a / narrow)) << "a 64-bit divisor";
      ASSERT_EQ(pa % narrow, portable(a % narrow)) << "a 64-bit divisor";
    }
  }
}
#endif

}  // namespace
}  // namespace kstn::numbers
