/*
 * Checks the 40-bit floating-point type bit by bit against results rounded independently from
 * exact integers. Operands pass through helpers that compute every value both in Uint128 and in
 * PortableUint128 and report a difference. Results are then split into sign, significand and
 * exponent and compared with correctlyRounded or with constants written out by hand. Fixed tables
 * hold the edge cases, such as exact halves, carries, cancellation and exponents at the end of
 * their range, while seeded random runs cover the space between.
 */
#include "lister/numbers/real40.h"

#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lister/numbers/uint128.h"

namespace kstn::numbers {
namespace {

constexpr uint64_t kMin = Real40::kSignificandMin;      // 2^39
constexpr uint64_t kLimit = Real40::kSignificandLimit;  // 2^40
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();

// The exponent is 64 bits wide, so the reference can add and subtract 32-bit exponents without
// overflow.
struct Parts {
  bool negative;
  uint64_t significand;
  int64_t exponent;
  bool operator==(const Parts&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison as, say,
// +549755813888*2^-39 instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Parts& p) {
  return out << (p.negative ? "-" : "+") << p.significand << "*2^" << p.exponent;
}

Parts partsOf(Real40 x) { return {x.isNegative(), x.significand(), x.exponent()}; }

// Counts the bits up to the highest 1, so 0 has length 0 and 4 has length 3.
int bitLength(Uint128 v) {
  int n = 0;
  for (; v != 0; v >>= 1) ++n;
  return n;
}

// The correctly rounded 40-bit value of (negative ? -1 : 1) * num / den *
// 2^scale, worked out on its own: choose the binade, divide, and compare the
// remainder with half the divisor; a remainder of exactly half goes up.
Parts correctlyRounded(bool negative, Uint128 num, Uint128 den, int64_t scale) {
  // Zero has no highest bit to place in a binade, so it is answered first, without a sign and with
  // exponent 0.
  if (num == 0) return {false, 0, 0};
  // The two lengths place the quotient within a factor of two on either side, so this starts at
  // the right binade or one below. For 3 / 1 it gives 2 - 1 - 40 = -39; 3 * 2^39 is not below
  // 2^40, so the loop moves on to -38.
  int64_t e = bitLength(num) - bitLength(den) - 40;
  while (true) {
    // The power of two goes to the numerator or the divisor, whichever keeps both whole, so that q
    // and the remainder are exact and the half is decided without error.
    const Uint128 n = e < 0 ? num << -e : num;
    const Uint128 d = e < 0 ? den : den << e;
    // Both must stay clear of the top bit for the shifts and 2 * r below.
    if (bitLength(n) > 126 || bitLength(d) > 126) {
      // A fatal assertion needs a function returning void, so this records the failure and returns
      // empty parts.
      ADD_FAILURE() << "reference out of 128-bit range";
      return {};
    }
    const Uint128 q = n / d;
    if (q >= kLimit) {
      ++e;
      continue;
    }
    if (q < kMin) {
      --e;
      continue;
    }
    const Uint128 r = n % d;
    uint64_t significand = static_cast<uint64_t>(q);
    int64_t exponent = e + scale;
    // For 1 / 3, e is -41 and 2^41 / 3 leaves q = 733007751850 and r = 2; since 4 >= 3 the
    // significand becomes 733007751851. Equality counts as up, which is the half-up rule.
    if (2 * r >= d) {
      ++significand;
      // Rounding up forty ones gives 2^40, which needs 41 bits. Halving it and raising the
      // exponent by one keeps the value and returns the significand to its range.
      if (significand == kLimit) {
        significand = kMin;
        ++exponent;
      }
    }
    return {negative, significand, exponent};
  }
}

// Every value and operation of the tables below, computed as the program
// does (in Uint128) and again in PortableUint128. Where the compiler has a
// native 128-bit type, Uint128 is that one, and each row also pins the
// portable form to it; elsewhere (32-bit ARM) both are the portable form.
using Portable = Real40Arithmetic<PortableUint128>;

// Hands the program's value back so that calls can be nested. The check is not fatal, so a
// mismatch is reported and the caller goes on to its own comparison.
Real40 samePortably(Real40 program, Real40 portable, const char* operation) {
  EXPECT_EQ(partsOf(portable), partsOf(program)) << operation << " in PortableUint128";
  return program;
}

Real40 real(bool negative, uint64_t significand, int32_t exponent) {
  return samePortably(Real40::fromParts(negative, significand, exponent),
                      Portable::fromParts(negative, significand, exponent), "fromParts");
}

Real40 sumOf(Real40 a, Real40 b) { return samePortably(a + b, Portable::sum(a, b), "+"); }

// The portable form is given a difference as a sum with the second operand negated.
Real40 differenceOf(Real40 a, Real40 b) { return samePortably(a - b, Portable::sum(a, -b), "-"); }

Real40 productOf(Real40 a, Real40 b) { return samePortably(a * b, Portable::product(a, b), "*"); }

Real40 quotientOf(Real40 a, Real40 b) { return samePortably(a / b, Portable::quotient(a, b), "/"); }

// The negation is done unsigned, where it wraps instead of overflowing: -3 gives 3, and the lowest
// int64_t value has a magnitude too.
Uint128 magnitudeOf(int64_t v) {
  return v < 0 ? 0 - static_cast<Uint128>(v) : static_cast<Uint128>(v);
}

// The exact rational a / b, rounded once.
Parts roundedQuotient(int64_t a, int64_t b) {
  // The sign is negative when exactly one operand is, but 0 over a negative number stays unsigned.
  // b must not be 0, since the reference divides by it.
  return correctlyRounded((a < 0) != (b < 0) && a != 0, magnitudeOf(a), magnitudeOf(b), 0);
}

::testing::AssertionResult quotientMatches(int32_t a, int32_t b) {
  // Returns a result object instead of asserting, so callers choose between EXPECT_TRUE and
  // ASSERT_TRUE and the message still names both operands.
  const Parts got = partsOf(quotientOf(Real40::fromInt(a), Real40::fromInt(b)));
  const Parts want = roundedQuotient(a, b);
  if (got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " / " << b << ": got " << got << ", want " << want;
}

TEST(Real40Test, FromPartsRoundsToFortyBitsHalfUp) {
  struct Row {
    bool negative;
    uint64_t magnitude;
    int32_t exponent;
    Parts expected;
    const char* why;
  };
  // The input is shifted until its top bit is bit 39, and the exponent makes up for it: 1 becomes
  // 2^39 * 2^-39. That is why 1 at the highest exponent still fits, ending 39 below it. 2^40 + 1
  // loses one bit, a half, and goes up to 2^39 + 1 at exponent 1.
  const Row rows[] = {
      {false, 0, 5, {false, 0, 0}, "zero ignores the exponent"},
      {true, 0, 7, {false, 0, 0}, "zero is unsigned"},
      {false, 1, 0, {false, kMin, -39}, "a single bit moves to the top"},
      {false, kLimit - 1, 3, {false, kLimit - 1, 3}, "forty bits are kept as they are"},
      {false, kLimit + 1, 0, {false, kMin + 1, 1}, "an exact half goes up, not to even"},
      {true, kLimit + 1, -10, {true, kMin + 1, -9}, "a negative half goes to the larger magnitude"},
      {false, 2 * kLimit + 1, 0, {false, kMin, 2}, "a quarter goes down"},
      {false, 2 * kLimit + 3, 0, {false, kMin + 1, 2}, "three quarters go up"},
      {false, 2 * kLimit - 1, 0, {false, kMin, 2}, "rounding up forty ones carries into a new bit"},
      {false, std::numeric_limits<uint64_t>::max(), 0, {false, kMin, 25}, "64 ones round to 2^64"},
      {false, 1, kInt32Max, {false, kMin, int64_t{kInt32Max} - 39}, "the top exponent stays exact"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(partsOf(real(row.negative, row.magnitude, row.exponent)), row.expected);
  }
}

// 32 bits always fit in a 40-bit significand, so dividing by 1 in the reference rounds nothing.
// The lowest value is included because its magnitude, 2^31, does not fit in int32_t.
TEST(Real40Test, FromIntIsExact) {
  const int32_t values[] = {0,     1,     -1,     32767,      -32768,    65535,
                            65536, 99999, -99999, 2147483646, kInt32Max, kInt32Min};
  for (const int32_t v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(partsOf(Real40::fromInt(v)), roundedQuotient(v, 1));
  }
}

// The figures of a listing are quotients: age sums and 32-bit kilobyte sums
// over 16-bit counts. Each must be the exact quotient rounded once.
TEST(Real40Test, QuotientsOfBoardFiguresAreCorrectlyRounded) {
  const std::vector<int32_t> counts = {1,   2,   3,    6,    7,    10,   12,    13,   100,
                                       200, 999, 1000, 4095, 4097, 9999, 32767, 65535};
  const std::vector<int32_t> ageSums = {0,     1,     17,    35,     99,    1999,  2001,
                                        12345, 32766, 32767, -32768, 65534, 65535, 3276700};
  const std::vector<int32_t> kilobytes = {kInt32Max, kInt32Min,  kInt32Max - 1, 2000000001,
                                          -500,      1073741823, 1099511,       123456789};
  // The rows refer to the vectors above instead of copying them, and each row stands for every
  // pairing of its two lists.
  struct Row {
    const std::vector<int32_t>& numerators;
    const std::vector<int32_t>& denominators;
    const char* why;
  };
  const Row rows[] = {
      {ageSums, counts, "age sums over user counts"},
      {kilobytes, counts, "32-bit kilobyte sums over user counts"},
      {kilobytes, kilobytes, "32-bit over 32-bit, quotients near 1 and far from it"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    for (const int32_t a : row.numerators) {
      for (const int32_t b : row.denominators) ASSERT_TRUE(quotientMatches(a, b));
    }
  }

  // A fixed seed repeats the same generator sequence on each run, so a failure can be reproduced.
  std::mt19937_64 rng(20240604);
  std::uniform_int_distribution<int32_t> any32(kInt32Min, kInt32Max);
  std::uniform_int_distribution<int32_t> count16(1, 65535);
  std::uniform_int_distribution<int32_t> small(-32768, 32767);
  for (int i = 0; i < 100000; ++i) {
    ASSERT_TRUE(quotientMatches(small(rng), count16(rng)));
    ASSERT_TRUE(quotientMatches(any32(rng), count16(rng)));
    const int32_t divisor = any32(rng);
    // Zero can be drawn here, unlike from count16, and the reference cannot divide by it; division
    // by zero has a test of its own.
    if (divisor != 0) {
      ASSERT_TRUE(quotientMatches(any32(rng), divisor));
    }
  }
}

// Near-halves pin the result to the bit, independently of the reference.
TEST(Real40Test, NearHalfQuotientsHaveKnownBits) {
  struct Row {
    int32_t a;
    int32_t b;
    Parts expected;
    const char* why;
  };
  // 9.995 * 2^36 is 686851169976.32, so the fraction is dropped and the value lands slightly low.
  // 1/3 and 2/3 share a significand, because doubling changes only the exponent.
  const Row rows[] = {
      {1999, 200, {false, 686851169976, -36}, "9.995 lands just below the half"},
      {87, 8, {false, 747324309504, -36}, "10.875 is exact"},
      {1, 3, {false, 733007751851, -41}, "1/3 rounds up"},
      {2, 3, {false, 733007751851, -40}, "2/3 rounds up"},
      {-1, 3, {true, 733007751851, -41}, "the sign does not change the magnitude"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(partsOf(quotientOf(Real40::fromInt(row.a), Real40::fromInt(row.b))), row.expected);
    EXPECT_TRUE(quotientMatches(row.a, row.b));
  }
}

// A percentage x * 100 / y is (x / y) * 100: rounded after the division and
// again after the product. 1/3 shows that this is not one rounding of 100/3.
TEST(Real40Test, PercentagesRoundAfterDivisionAndAfterProduct) {
  auto twoRoundings = [](int32_t x, int32_t y) {
    // The share is rounded to forty bits first; its exponent is then passed on as the scale, so
    // the second rounding starts from the rounded significand times 100.
    const Parts share = roundedQuotient(x, y);
    return correctlyRounded(share.negative, Uint128{share.significand} * 100, 1, share.exponent);
  };
  auto percentage = [](int32_t x, int32_t y) {
    return partsOf(
        productOf(quotientOf(Real40::fromInt(x), Real40::fromInt(y)), Real40::fromInt(100)));
  };
  // Shows that the check can tell the two ways apart. 733007751851 * 100 / 2^7 is 572662306133.59
  // and rounds up to ...134, whereas 100 / 3 rounded once gives ...133, both at exponent -34. With
  // equal results the comparisons below would prove less.
  ASSERT_NE(twoRoundings(1, 3), roundedQuotient(100, 3));
  EXPECT_EQ(percentage(1, 3), twoRoundings(1, 3));
  EXPECT_EQ(percentage(1999, 2000), twoRoundings(1999, 2000));
  // Runs through every share up to 300, with 0 and 100 percent for each y.
  for (int32_t y = 1; y <= 300; ++y) {
    for (int32_t x = 0; x <= y; ++x)
      ASSERT_EQ(percentage(x, y), twoRoundings(x, y)) << x << "/" << y;
  }
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int32_t> count(1, 32767);
  for (int i = 0; i < 50000; ++i) {
    // y is drawn first because it bounds x, which keeps the share between 0 and 1.
    const int32_t y = count(rng);
    const int32_t x = std::uniform_int_distribution<int32_t>(0, y)(rng);
    ASSERT_EQ(percentage(x, y), twoRoundings(x, y)) << x << "/" << y;
  }
}

// Random operands against the exact result: sums aligned at the smaller
// exponent, products and quotients of the significands.
TEST(Real40Test, ArithmeticMatchesExactRounding) {
  std::mt19937_64 rng(99);
  std::uniform_int_distribution<uint64_t> significand(kMin, kLimit - 1);
  std::uniform_int_distribution<int32_t> exponent(-200, 200);
  // At a distance of 85 the larger significand, shifted to the other's exponent, takes 40 + 85 =
  // 125 bits, which the reference's limit of 126 still admits.
  std::uniform_int_distribution<int32_t> distance(0, 85);
  std::bernoulli_distribution coin;
  // Significands with long runs of ones or zeros make carries and exact
  // halves common instead of rare.
  auto pickSignificand = [&]() {
    // A quarter of the draws lie just below 2^40, a quarter just above 2^39, and the other half
    // are spread evenly over the range.
    switch (rng() % 4) {
      case 0:
        return kLimit - 1 - (rng() % 4);
      case 1:
        return kMin + (rng() % 4);
      default:
        return significand(rng);
    }
  };
  for (int i = 0; i < 200000; ++i) {
    const bool negA = coin(rng);
    const bool negB = coin(rng);
    const uint64_t sigA = pickSignificand();
    const uint64_t sigB = pickSignificand();
    const int32_t expA = exponent(rng);
    // expB never exceeds expA, so the shift that aligns a is never negative and the exact sum is a
    // whole number of units of 2^expB.
    const int32_t expB = expA - distance(rng);
    const Real40 a = real(negA, sigA, expA);
    const Real40 b = real(negB, sigB, expB);
    const Uint128 aligned = Uint128{sigA} << (expA - expB);

    Parts wantSum;
    // Magnitudes are unsigned, so with unlike signs the smaller is taken from the larger and the
    // larger one's sign is kept. Equal magnitudes leave 0, which correctlyRounded returns without
    // a sign.
    if (negA == negB) {
      wantSum = correctlyRounded(negA, aligned + sigB, 1, expB);
    } else {
      wantSum = aligned >= sigB ? correctlyRounded(negA, aligned - sigB, 1, expB)
                                : correctlyRounded(negB, sigB - aligned, 1, expB);
    }
    ASSERT_EQ(partsOf(sumOf(a, b)), wantSum) << partsOf(a) << " + " << partsOf(b);
    // Swapping the operands, or subtracting the negated second one, must give the same bits.
    ASSERT_EQ(partsOf(sumOf(b, a)), wantSum) << partsOf(b) << " + " << partsOf(a);
    ASSERT_EQ(partsOf(differenceOf(a, -b)), wantSum) << partsOf(a) << " - " << partsOf(-b);

    // Two 40-bit significands multiply to at most 80 bits, so the product is exact before its
    // single rounding. The exponents add for a product and subtract for a quotient, widened to 64
    // bits first.
    const Parts wantProduct =
        correctlyRounded(negA != negB, Uint128{sigA} * sigB, 1, int64_t{expA} + expB);
    ASSERT_EQ(partsOf(productOf(a, b)), wantProduct) << partsOf(a) << " * " << partsOf(b);

    const Parts wantQuotient = correctlyRounded(negA != negB, sigA, sigB, int64_t{expA} - expB);
    ASSERT_EQ(partsOf(quotientOf(a, b)), wantQuotient) << partsOf(a) << " / " << partsOf(b);
  }
}

// Sums whose exact value sits next to a rounding boundary, often with the
// smaller operand far below the larger one's last place, where a cut-off
// addend would give the wrong side.
TEST(Real40Test, SumsRoundOnTheRightSideOfTheBoundary) {
  struct Row {
    Real40 a;
    Real40 b;
    Parts expected;
    const char* why;
  };
  // Neighbours are 1 apart from 2^39 upwards at exponent 0, but only 1/2 apart just below it. So
  // 2^39 - 1/4 is a half between 2^39 - 1/2 and 2^39, and taking away slightly more tips it down.
  // The smaller operand must influence the rounding even when all its bits lie below the last
  // place.
  const Row rows[] = {
      {real(false, kMin, 0),
       real(false, kMin, -40),
       {false, kMin + 1, 0},
       "2^39 + 1/2 is a half and goes up"},
      {real(false, kLimit - 1, 0),
       real(false, kMin, -40),
       {false, kMin, 1},
       "the half above forty ones carries"},
      {real(false, kMin, 0),
       real(false, kLimit - 1, -41),
       {false, kMin, 0},
       "just under a half goes down"},
      {real(false, kMin, 0),
       real(true, kMin, -41),
       {false, kMin, 0},
       "2^39 - 1/4 is the half below 2^39 and goes up to it"},
      {real(false, kMin, 0),
       real(true, kMin + 1, -41),
       {false, kLimit - 1, -1},
       "2^39 - 1/4 - 2^-41 falls just under that half"},
      {real(false, kMin, 0),
       real(true, kLimit - 1, -42),
       {false, kMin, 0},
       "a subtrahend just under 1/4 still leaves 2^39"},
      {real(false, kMin, 0),
       real(true, kLimit - 1, -41),
       {false, kLimit - 1, -1},
       "a subtrahend just under 1/2 lands on 2^39 - 1/2"},
      {real(false, kMin, 0),
       real(true, kMin, -100),
       {false, kMin, 0},
       "far below the last place a subtrahend changes nothing"},
      {real(true, kLimit - 1, 0),
       real(true, kLimit - 1, -200),
       {true, kLimit - 1, 0},
       "far below the last place an addend changes nothing"},
      {real(false, kMin, kInt32Max),
       real(true, kMin, kInt32Min),
       {false, kMin, kInt32Max},
       "exponents a whole 32-bit range apart"},
      {real(false, kLimit - 1, 0),
       real(true, kLimit - 1, 0),
       {false, 0, 0},
       "equal magnitudes cancel to an unsigned zero"},
      {real(true, kMin, 5),
       real(false, kMin + 1, 5),
       {false, kMin, -34},
       "equal exponents, the second larger, its sign wins"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(partsOf(sumOf(row.a, row.b)), row.expected);
    EXPECT_EQ(partsOf(sumOf(row.b, row.a)), row.expected);
  }
}

// Results outside the 32-bit exponent range do not occur in a listing; they
// saturate, keep their order and never overflow an integer.
TEST(Real40Test, ExponentsSaturateAtTheEndsOfTheRange) {
  // The largest magnitude and the smallest positive one that the type can hold.
  const Real40 huge = real(false, kLimit - 1, kInt32Max);
  const Real40 tiny = real(false, kMin, kInt32Min);
  struct Row {
    Real40 result;
    Parts expected;
    const char* why;
  };
  // Only the exponent is held at the end of its range; the significand keeps its rounded bits.
  // (2^40-1)^2 / 2^40 is just above 2^40 - 2, hence kLimit - 2 in the first row. Adding huge to
  // itself needs one exponent more than there is, so it comes back as huge.
  const Row rows[] = {
      {productOf(huge, huge), {false, kLimit - 2, kInt32Max}, "a product above the range"},
      {productOf(tiny, tiny), {false, kMin, kInt32Min}, "a product below the range"},
      {quotientOf(tiny, huge), {false, kMin + 1, kInt32Min}, "a quotient below the range"},
      {sumOf(huge, huge),
       {false, kLimit - 1, kInt32Max},
       "a sum that would carry out of the range"},
      {real(true, std::numeric_limits<uint64_t>::max(), kInt32Max),
       {true, kMin, kInt32Max},
       "fromParts shifting past the top"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(partsOf(row.result), row.expected);
  }
  // The order must hold at the ends as well, with both signs, where comparing by a difference of
  // exponents in 32 bits would overflow.
  EXPECT_LT(tiny, huge);
  EXPECT_LT(-huge, -tiny);
}

// A nonzero significand lies in [2^39, 2^40), so among positive values the larger exponent
// decides: 2^39 is above (2^40 - 1) / 2, though its significand is smaller. For negatives the
// order of magnitudes is reversed.
TEST(Real40Test, ComparisonOrdersByValue) {
  struct Row {
    Real40 a;
    Real40 b;
    std::strong_ordering expected;
    const char* why;
  };
  const Real40 zero;
  const Row rows[] = {
      {zero, -zero, std::strong_ordering::equal, "negating zero gives zero"},
      {zero, real(true, 1, -500), std::strong_ordering::greater, "zero is above any negative"},
      {zero, real(false, 1, -500), std::strong_ordering::less, "zero is below any positive"},
      {real(false, kMin, 0), real(false, kLimit - 1, -1), std::strong_ordering::greater,
       "a larger exponent wins over a larger significand"},
      {real(true, kMin, 0), real(true, kLimit - 1, -1), std::strong_ordering::less,
       "for negatives the larger magnitude is the smaller value"},
      {real(false, kMin + 1, 3), real(false, kMin, 3), std::strong_ordering::greater,
       "equal exponents compare significands"},
      {real(true, kMin, 3), real(false, kMin, 3), std::strong_ordering::less,
       "the sign comes first"},
      {Real40::fromInt(3) - Real40::fromInt(3), zero, std::strong_ordering::equal,
       "a cancelled difference equals zero"},
      {Real40::fromInt(7), Real40::fromInt(7), std::strong_ordering::equal, "same value"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(row.a <=> row.b, row.expected);
    // Equality is checked against the ordering, so the two operators cannot disagree on a row
    // unnoticed.
    EXPECT_EQ(row.a == row.b, row.expected == std::strong_ordering::equal);
  }
  // Reads the sign itself, which would expose a negative zero even if the comparisons treated it
  // as equal.
  EXPECT_FALSE((-zero).isNegative());
  EXPECT_FALSE((Real40::fromInt(3) - Real40::fromInt(3)).isNegative());
}

// A zero divisor gives zero for any numerator tried, 0 / 0 included, instead of an infinity or a
// trap. Zero over -3 must drop the sign that unlike operands would otherwise produce.
TEST(Real40Test, DivisionByZeroGivesZero) {
  EXPECT_TRUE((Real40::fromInt(5) / Real40()).isZero());
  EXPECT_TRUE((Real40() / Real40()).isZero());
  EXPECT_TRUE((Real40() / Real40::fromInt(-3)).isZero());
  EXPECT_FALSE((Real40() / Real40::fromInt(-3)).isNegative());
}

}  // namespace
}  // namespace kstn::numbers
