/*
 * Checks whole-number arithmetic on vectors of 64-bit limbs, stored with the lowest limb first and
 * no zero limb on top, so that zero is an empty vector. Comparing limbs therefore also checks that
 * results are trimmed. Products and quotients run twice, once through the plain functions and once
 * through the PortableUint128 form, and must agree. Expected values are written out by hand, or
 * for quotients that fit come from 128-bit division.
 */
#include "lister/numbers/big_uint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "lister/numbers/uint128.h"

namespace kstn::numbers {
namespace {

constexpr uint64_t kAllOnes = ~uint64_t{0};

// The steps in PortableUint128, beside the program's (in Uint128: the native
// type where the compiler has one), row by row.
using Portable = BigUintArithmetic<PortableUint128>;

BigUint big(std::vector<uint64_t> limbs) { return BigUint{std::move(limbs)}; }

// 128-bit values are the reference: the operations on two limbs are checked
// against the compiler's own arithmetic.
BigUint big128(Uint128 value) {
  // Pushing the low 64 bits first gives the limb order of BigUint: 2^64 becomes {0, 1}. The loop
  // ends once nothing is left, so no zero limb lands on top, and 0 gives no limbs at all.
  BigUint result;
  while (value != 0) {
    result.limbs.push_back(static_cast<uint64_t>(value));
    value >>= 64;
  }
  return result;
}

// The length is 64 for each limb below the top one plus the bits used in the top limb: {0, 1} has
// 64 + 1 = 65, and three limbs with the highest bit set have 192.
TEST(BigUintTest, BitLengthAndTheTopLimb) {
  EXPECT_TRUE(bigFrom(0).limbs.empty()) << "zero has no limb";
  EXPECT_EQ(bigFrom(7).limbs, std::vector<uint64_t>{7});
  struct Row {
    BigUint value;
    uint64_t bits;
  };
  const Row rows[] = {
      {big({}), 0},
      {big({1}), 1},
      {big({kAllOnes}), 64},
      {big({0, 1}), 65},
      {big({5, 0, 0x8000'0000'0000'0000}), 192},
  };
  for (const Row& row : rows) EXPECT_EQ(bitLength(row.value), row.bits);
}

// (2^64-1)^2 is 2^128 - 2^65 + 1, which leaves 1 in the low limb and 2^64 - 2 in the high one. A
// product with zero must come out without limbs, not as a limb holding 0.
TEST(BigUintTest, ProductsCarryAcrossLimbs) {
  struct Row {
    BigUint a;
    BigUint b;
    std::vector<uint64_t> product;
    const char* why;
  };
  const Row rows[] = {
      {big({}), big({9}), {}, "zero times anything"},
      {big({3}), big({5}), {15}, "one limb"},
      {big({kAllOnes}), big({kAllOnes}), {1, kAllOnes - 1}, "(2^64-1)^2 fills two limbs"},
      {big({kAllOnes, kAllOnes}),
       big({kAllOnes}),
       {1, kAllOnes, kAllOnes - 1},
       "the carry runs through the middle limb"},
      {big({0, 1}), big({0, 1}), {0, 0, 1}, "2^64 * 2^64"},
      {big({2}), big({0x8000'0000'0000'0000}), {0, 1}, "a carry out of the only limb"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(multiply(row.a, row.b).limbs, row.product);
    EXPECT_EQ(multiply(row.b, row.a).limbs, row.product) << "either order";
    EXPECT_EQ(Portable::multiply(row.a, row.b).limbs, row.product) << "in PortableUint128";
  }
}

// The result is true when at least one dropped bit was 1, so a caller can tell an exact shift from
// a cut one. 0b1011 shifted by 1 gives 0b101 and true; 0b1000 shifted by 3 gives 1 and false.
TEST(BigUintTest, ShiftRightTellsWhetherBitsWereLost) {
  struct Row {
    BigUint value;
    uint64_t count;
    std::vector<uint64_t> shifted;
    bool lost;
    const char* why;
  };
  const Row rows[] = {
      {big({0b1011}), 0, {0b1011}, false, "no shift"},
      {big({0b1011}), 1, {0b101}, true, "the low 1 is lost"},
      {big({0b1000}), 3, {1}, false, "only zeros dropped"},
      {big({0b1000}), 4, {}, true, "everything dropped"},
      {big({0, 1}), 64, {1}, false, "a whole zero limb"},
      {big({1, 1}), 64, {1}, true, "a whole limb with a 1"},
      {big({0, 0b10}), 65, {1}, false, "across a limb and a bit"},
      {big({0, 0b11}), 65, {1}, true, "the low bit of the second limb is lost"},
      {big({0x8000'0000'0000'0000, 1}), 63, {0b11}, false, "bits move down from the next limb"},
      {big({1, 0, 1}), 129, {}, true, "beyond the length"},
      {big({}), 5, {}, false, "zero stays zero"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // shiftRight changes its argument in place, and the row is const, so it works on a copy.
    BigUint value = row.value;
    EXPECT_EQ(shiftRight(value, row.count), row.lost);
    EXPECT_EQ(value.limbs, row.shifted);
  }
}

// A limb of all ones turns to 0 and passes the carry up; with no limb left to take it, a new one
// is added. Zero has no limbs, so adding one to it must create the first.
TEST(BigUintTest, AddOneCarriesIntoANewLimb) {
  struct Row {
    BigUint value;
    std::vector<uint64_t> next;
  };
  const Row rows[] = {
      {big({}), {1}},
      {big({41}), {42}},
      {big({kAllOnes}), {0, 1}},
      {big({kAllOnes, kAllOnes}), {0, 0, 1}},
      {big({kAllOnes, 4}), {0, 5}},
  };
  for (const Row& row : rows) {
    BigUint value = row.value;
    addOne(value);
    EXPECT_EQ(value.limbs, row.next);
  }
}

// Both ways of dividing: limb by limb for a one-limb divisor, bit by bit for
// a longer one.
TEST(BigUintTest, QuotientsAreFloors) {
  const Uint128 two64 = Uint128{1} << 64;
  struct Row {
    uint64_t m;
    uint64_t shift;
    Uint128 divisor;
  };
  // Each m * 2^shift stays below 2^128, the widest being (2^64-1) * 2^64, because the expected
  // quotient is worked out in a single Uint128. Divisors from 2^64 up have two limbs and take the
  // bit-by-bit way.
  const Row rows[] = {
      {10, 0, 3},
      {1, 64, 5},
      {kAllOnes, 40, 7},
      {125, 60, 125},
      {3, 10, 7450580596923828125},  // 5^27, the largest one-limb power of five
      {kAllOnes, 63, kAllOnes},
      {1, 100, two64 + 1},
      {kAllOnes, 64, two64 * 3 + 12345},
      {kAllOnes, 62, kAllOnes * Uint128{kAllOnes}},
      {2, 0, two64},  // below the divisor
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.m);
    SCOPED_TRACE(row.shift);
    const Uint128 expected = (Uint128{row.m} << row.shift) / row.divisor;
    EXPECT_EQ(quotient(row.m, row.shift, big128(row.divisor)).limbs, big128(expected).limbs);
    EXPECT_EQ(Portable::quotient(row.m, row.shift, big128(row.divisor)).limbs,
              big128(expected).limbs)
        << "in PortableUint128";
  }
  // A quotient wider than 128 bits: 2^200 / 3 has the bits 0101... below the
  // top, one limb of 0x5555... after another.
  const BigUint third = quotient(1, 200, bigFrom(3));
  // 2^200 / 3 is 199 bits long, three full limbs and seven bits more, and those seven are 1010101,
  // or 0x55.
  EXPECT_EQ(third.limbs, (std::vector<uint64_t>{0x5555'5555'5555'5555, 0x5555'5555'5555'5555,
                                                0x5555'5555'5555'5555, 0x55}));
  EXPECT_EQ(Portable::quotient(1, 200, bigFrom(3)).limbs, third.limbs) << "in PortableUint128";
  // The same digits through the two-limb divisor: 2^200 / (3 * 2^64) is 2^136 / 3, one limb
  // shorter than before.
  const BigUint third2 = quotient(1, 200, big128(Uint128{3} << 64));
  EXPECT_EQ(third2.limbs,
            (std::vector<uint64_t>{0x5555'5555'5555'5555, 0x5555'5555'5555'5555, 0x55}));
}

}  // namespace
}  // namespace kstn::numbers
