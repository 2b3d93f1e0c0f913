// The number fields and the 40-bit real on arbitrary values.
//
// Every Real40 operation is checked against a reference made here with
// 128-bit integers: the exact result, rounded to 40 bits with an exact half
// going away from zero. The fields are checked for their shape (width, sign,
// digits, decimals) and for the value they show, which may differ from the
// exact value by the rounding to d decimals and by what the 40-bit scaling
// and the twelve-digit string lose.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "lister/numbers/big_uint.h"
#include "lister/numbers/int_field.h"
#include "lister/numbers/number_field.h"
#include "lister/numbers/real40.h"
#include "lister/numbers/uint128.h"

namespace kstn::fuzz {
namespace {

using numbers::PortableUint128;
using numbers::Real40;
using numbers::Uint128;
using PortableReal40 = numbers::Real40Arithmetic<PortableUint128>;

constexpr int kBits = Real40::kSignificandBits;

// A value as the reference computes it: sign, 40-bit significand, exponent.
struct Exact {
  bool negative = false;
  uint64_t significand = 0;  // 0 for zero
  int64_t exponent = 0;
};

int bitLength(Uint128 value) {
  int length = 0;
  for (; value != 0; value >>= 1) ++length;
  return length;
}

Exact rounded(bool negative, Uint128 magnitude, int64_t exponent) {
  if (magnitude == 0) return {};
  const int length = bitLength(magnitude);
  if (length <= kBits) {
    return {negative, static_cast<uint64_t>(magnitude << (kBits - length)),
            exponent - (kBits - length)};
  }
  const int cut = length - kBits;
  uint64_t significand = static_cast<uint64_t>(magnitude >> cut);
  exponent += cut;
  if (((magnitude >> (cut - 1)) & 1) != 0) {  // at or past the half: away from zero
    ++significand;
    if (significand == Real40::kSignificandLimit) {
      significand >>= 1;
      ++exponent;
    }
  }
  return {negative, significand, exponent};
}

bool matches(Real40 value, const Exact& exact) {
  if (exact.significand == 0) return value.isZero() && !value.isNegative();
  return value.isNegative() == exact.negative && value.significand() == exact.significand &&
         value.exponent() == exact.exponent;
}

void checkShape(Real40 value) {
  if (value.isZero()) {
    FUZZ_CHECK(!value.isNegative());
    FUZZ_CHECK(value.significand() == 0);
    return;
  }
  FUZZ_CHECK(value.significand() >= Real40::kSignificandMin);
  FUZZ_CHECK(value.significand() < Real40::kSignificandLimit);
}

// Within long double's range every Real40 is exact there.
bool fitsLongDouble(Real40 value) {
  return value.isZero() || std::abs(int64_t{value.exponent()} + kBits) < 16000;
}

long double toLongDouble(Real40 value) {
  if (value.isZero()) return 0;
  const long double magnitude =
      std::ldexp(static_cast<long double>(value.significand()), value.exponent());
  return value.isNegative() ? -magnitude : magnitude;
}

Exact product(Real40 a, Real40 b) {
  if (a.isZero() || b.isZero()) return {};
  return rounded(a.isNegative() != b.isNegative(), Uint128{a.significand()} * b.significand(),
                 int64_t{a.exponent()} + b.exponent());
}

// An 80-bit head start keeps 80 or 81 quotient bits; the dropped remainder
// cannot move a result that rounds on its first dropped bit.
Exact quotient(Real40 a, Real40 b) {
  if (a.isZero() || b.isZero()) return {};
  return rounded(a.isNegative() != b.isNegative(),
                 (Uint128{a.significand()} << 80) / b.significand(),
                 int64_t{a.exponent()} - b.exponent() - 80);
}

// The exact sum when the exponents are at most 80 apart; nullopt beyond,
// where the smaller operand cannot reach the larger one's rounding.
std::optional<Exact> sum(Real40 a, Real40 b) {
  if (a.isZero()) return Exact{b.isNegative(), b.significand(), b.isZero() ? 0 : b.exponent()};
  if (b.isZero()) return Exact{a.isNegative(), a.significand(), a.exponent()};
  if (a.exponent() < b.exponent()) std::swap(a, b);
  const int64_t apart = int64_t{a.exponent()} - b.exponent();
  if (apart > 80) return std::nullopt;
  const Uint128 big = Uint128{a.significand()} << apart;
  const Uint128 small = b.significand();
  if (a.isNegative() == b.isNegative()) return rounded(a.isNegative(), big + small, b.exponent());
  if (big >= small) return rounded(a.isNegative(), big - small, b.exponent());
  return rounded(b.isNegative(), small - big, b.exponent());
}

Real40 consumeValue(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: {
      const int32_t integer = in.ConsumeIntegral<int32_t>();
      const Real40 value = Real40::fromInt(integer);
      FUZZ_CHECK(toLongDouble(value) == static_cast<long double>(integer));
      return value;
    }
    case 1: {
      // A figure as the tables make one: a sum over a count of accounts.
      const int32_t sum = in.ConsumeIntegral<int32_t>();
      const int32_t count = in.ConsumeIntegralInRange<int32_t>(1, 40000);
      return Real40::fromInt(sum) / Real40::fromInt(count);
    }
    default:
      break;
  }
  const bool negative = in.ConsumeBool();
  const uint64_t magnitude = in.ConsumeIntegral<uint64_t>();
  // Values a board could never produce, up to about 10^330 either way.
  const int32_t exponent = in.ConsumeIntegralInRange<int32_t>(-1100, 1040);
  const Real40 value = Real40::fromParts(negative, magnitude, exponent);
  FUZZ_CHECK(matches(value, rounded(negative, magnitude, exponent)));
  FUZZ_CHECK(PortableReal40::fromParts(negative, magnitude, exponent) == value);
  return value;
}

// The program's result of each operation, and the same in PortableUint128.
void checkPortably(Real40 a, Real40 b) {
  FUZZ_CHECK(PortableReal40::sum(a, b) == a + b);
  FUZZ_CHECK(PortableReal40::sum(a, -b) == a - b);
  FUZZ_CHECK(PortableReal40::product(a, b) == a * b);
  FUZZ_CHECK(PortableReal40::quotient(a, b) == a / b);
}

void checkArithmetic(Real40 a, Real40 b) {
  checkShape(a);
  checkShape(b);
  checkPortably(a, b);
  checkPortably(b, a);
  FUZZ_CHECK(matches(a * b, product(a, b)));
  FUZZ_CHECK(a * b == b * a);
  FUZZ_CHECK(matches(a / b, quotient(a, b)));
  FUZZ_CHECK(a + b == b + a);
  FUZZ_CHECK(a - b == a + (-b));
  if (const std::optional<Exact> exact = sum(a, b)) {
    FUZZ_CHECK(matches(a + b, *exact));
  } else {
    FUZZ_CHECK(a + b == (a.exponent() > b.exponent() ? a : b));
  }
  FUZZ_CHECK((a - a).isZero() && !(a - a).isNegative());
  FUZZ_CHECK(-(-a) == a);
  FUZZ_CHECK(a * Real40::fromInt(1) == a);
  FUZZ_CHECK(a / Real40::fromInt(1) == a);
  FUZZ_CHECK((a / Real40()).isZero());
  if (!a.isZero() && !b.isZero() && fitsLongDouble(a) && fitsLongDouble(a / b * b)) {
    // Two roundings of at most half a unit of 2^-39 each.
    const long double back = toLongDouble(a / b * b);
    FUZZ_CHECK(std::fabs(back - toLongDouble(a)) <= std::fabs(toLongDouble(a)) * 0x1p-38L);
  }
  if (fitsLongDouble(a) && fitsLongDouble(b)) {
    const long double x = toLongDouble(a);
    const long double y = toLongDouble(b);
    FUZZ_CHECK((a == b) == (x == y));
    FUZZ_CHECK((a < b) == (x < y));
    FUZZ_CHECK((a > b) == (x > y));
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void checkIntField(int32_t value, int width) {
  std::string expected = std::to_string(value);
  if (expected.size() < static_cast<std::size_t>(width)) {
    expected.insert(0, static_cast<std::size_t>(width) - expected.size(), ' ');
  }
  FUZZ_CHECK(numbers::intField(value, width).view() == expected);
}

void checkFixField(Real40 value, int width, int decimals) {
  // Far beyond any figure of a board the text alone would be hundreds of
  // digits long; the field is still exact there, only slower.
  if (!value.isZero() && std::abs(int64_t{value.exponent()} + kBits) > 1200) return;
  const std::string text = numbers::fixField(value, width, decimals);

  std::size_t at = text.find_first_not_of(' ');
  FUZZ_CHECK(at != std::string::npos);
  const std::string body = text.substr(at);
  FUZZ_CHECK(at == (body.size() < static_cast<std::size_t>(width)
                        ? static_cast<std::size_t>(width) - body.size()
                        : 0));
  std::size_t i = 0;
  FUZZ_CHECK((body[0] == '-') == value.isNegative());
  if (value.isNegative()) ++i;
  const std::size_t integerStart = i;
  while (i < body.size() && isDigit(body[i])) ++i;
  const std::size_t integerDigits = i - integerStart;
  FUZZ_CHECK(integerDigits >= 1);
  FUZZ_CHECK(integerDigits == 1 || body[integerStart] != '0');
  if (decimals > 0) {
    FUZZ_CHECK(i < body.size() && body[i] == '.');
    ++i;
    const std::size_t decimalStart = i;
    while (i < body.size() && isDigit(body[i])) ++i;
    FUZZ_CHECK(i - decimalStart == static_cast<std::size_t>(decimals));
  }
  FUZZ_CHECK(i == body.size());

  if (!fitsLongDouble(value)) return;
  const long double shown = std::strtold(body.c_str(), nullptr);
  const long double exact = toLongDouble(value);
  // Half of the last decimal, plus what the scaling (2^-40, twice), the cut
  // after twelve digits and the cut to eleven significant digits can lose.
  const long double slack =
      0.5L * std::pow(10.0L, -decimals) * (1 + 1e-12L) + std::fabs(exact) * 2e-10L;
  FUZZ_CHECK(std::fabs(shown - exact) <= slack);
}

#if KSTN_HAVE_NATIVE_UINT128
using numbers::NativeUint128;

PortableUint128 portable(NativeUint128 value) {
  return PortableUint128::fromHalves(static_cast<uint64_t>(value >> 64),
                                     static_cast<uint64_t>(value));
}

// Each operator of PortableUint128 on two 128-bit values (of any widths) and
// a shift count, against the native type.
void checkPortableOperators(FuzzedDataProvider& in) {
  auto consume = [&in]() {
    const NativeUint128 full =
        (NativeUint128{in.ConsumeIntegral<uint64_t>()} << 64) | in.ConsumeIntegral<uint64_t>();
    return full >> in.ConsumeIntegralInRange(0, 127);
  };
  const NativeUint128 a = consume();
  const NativeUint128 b = consume();
  const int count = in.ConsumeIntegralInRange(0, 127);
  const PortableUint128 pa = portable(a);
  const PortableUint128 pb = portable(b);
  FUZZ_CHECK(pa + pb == portable(a + b));
  FUZZ_CHECK(pa - pb == portable(a - b));
  FUZZ_CHECK(pa * pb == portable(a * b));
  FUZZ_CHECK((pa << count) == portable(a << count));
  FUZZ_CHECK((pa >> count) == portable(a >> count));
  FUZZ_CHECK((pa < pb) == (a < b));
  FUZZ_CHECK((pa == pb) == (a == b));
  FUZZ_CHECK((pa & pb) == portable(a & b));
  FUZZ_CHECK((pa | pb) == portable(a | b));
  if (b != 0) {
    FUZZ_CHECK(pa / pb == portable(a / b));
    FUZZ_CHECK(pa % pb == portable(a % b));
  }
}
#endif

// A big integer of up to four limbs, without a zero limb on top.
numbers::BigUint consumeBig(FuzzedDataProvider& in) {
  numbers::BigUint value;
  const int limbs = in.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < limbs; ++i) value.limbs.push_back(in.ConsumeIntegral<uint64_t>());
  while (!value.limbs.empty() && value.limbs.back() == 0) value.limbs.pop_back();
  return value;
}

// The big integer's product and quotient, in Uint128 and in PortableUint128.
void checkPortableBigUint(FuzzedDataProvider& in) {
  using Portable = numbers::BigUintArithmetic<PortableUint128>;
  const numbers::BigUint a = consumeBig(in);
  const numbers::BigUint b = consumeBig(in);
  FUZZ_CHECK(Portable::multiply(a, b).limbs == numbers::multiply(a, b).limbs);
  const uint64_t m = in.ConsumeIntegral<uint64_t>();
  const uint64_t shift = in.ConsumeIntegralInRange<uint64_t>(0, 300);
  if (!b.limbs.empty()) {
    FUZZ_CHECK(Portable::quotient(m, shift, b).limbs == numbers::quotient(m, shift, b).limbs);
  }
}

}  // namespace
}  // namespace kstn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kstn::fuzz;
  FuzzedDataProvider in(data, size);
  checkIntField(in.ConsumeIntegral<int32_t>(), in.ConsumeIntegralInRange(0, 24));

  const Real40 a = consumeValue(in);
  const Real40 b = consumeValue(in);
  checkArithmetic(a, b);

  // A few figures the way the tables make them: sums, then quotients.
  Real40 figure = a;
  const int steps = in.ConsumeIntegralInRange(0, 4);
  for (int step = 0; step < steps; ++step) {
    const Real40 operand = consumeValue(in);
    switch (in.ConsumeIntegralInRange(0, 3)) {
      case 0:
        figure = figure + operand;
        break;
      case 1:
        figure = figure - operand;
        break;
      case 2:
        figure = figure * operand;
        break;
      default:
        figure = figure / operand;
        break;
    }
    checkShape(figure);
    checkPortably(figure, operand);
  }
  for (const Real40 value : {a, b, figure}) {
    const int width = in.ConsumeIntegralInRange(0, 24);
    const int decimals = in.ConsumeIntegralInRange(0, 12);
    checkFixField(value, width, decimals);
  }

#if KSTN_HAVE_NATIVE_UINT128
  checkPortableOperators(in);
#endif
  checkPortableBigUint(in);
  return 0;
}
