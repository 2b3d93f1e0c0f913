// The counters and sums of one run, and the figures derived from them.
#pragma once

#include <cstdint>

#include "lister/numbers/real40.h"
#include "lister/userfile/user_record.h"

namespace kstn::stats {

// The sum of a sex's ages, the same value that adding each age to a 40-bit
// real gives.
//
// Why an integer does the work: every integer of magnitude up to 2^40 fits a
// 40-bit significand, so while the partial sums stay within +-2^40 each
// 40-bit addition of an age is exact and its result is the integer partial
// sum itself. The integer is therefore the 40-bit sum, bit for bit, up to the
// first addition that would leave that range; from there on the sum carries
// on in 40-bit arithmetic from the same exact value, rounding as the real
// sum does. Ages are -32768..32767, so the integer covers at least 2^40 /
// 32768 = 33 million accounts, a user file of 50 GB.
class AgeSum {
 public:
  static constexpr int64_t kExactLimit = int64_t{1} << 40;

  void add(int16_t age) {
    if (!rounding_) {
      const int64_t next = exact_ + age;
      if (next <= kExactLimit && next >= -kExactLimit) {
        exact_ = next;
        return;
      }
      rounding_ = true;
      real_ = exactAsReal();
    }
    real_ = real_ + numbers::Real40::fromInt(age);
  }

  numbers::Real40 value() const { return rounding_ ? real_ : exactAsReal(); }

#ifdef KSTN_TEST_HOOKS
  // The state after ages adding up to `sum` (|sum| <= 2^40): for the tests
  // of the switch to rounding, which a real file reaches only after tens of
  // millions of accounts. Only in the tests' build (KSTN_TEST_HOOKS).
  static AgeSum fromExactSum(int64_t sum) {
    AgeSum ages;
    ages.exact_ = sum;
    return ages;
  }
#endif

 private:
  numbers::Real40 exactAsReal() const;

  int64_t exact_ = 0;
  bool rounding_ = false;
  numbers::Real40 real_;
};

// The widths are part of the output: counts are signed 16-bit, the calls and
// posts sums wrap modulo 65536, the kilobyte sums wrap in 32 bits.
struct SexTotals {
  int16_t users = 0;
  AgeSum ageSum;
  uint16_t calls = 0;
  uint16_t posts = 0;
  int32_t uploadK = 0;
  int32_t downloadK = 0;
};

struct RunTotals {
  int16_t recordCount = 0;  // records read after the first, deleted included
  int16_t purgedCount = 0;
  SexTotals male;    // sex byte 'M'
  SexTotals female;  // every other account not deleted
};

// Counts the record about to be read: recordCount is then its position in
// the user file. It wraps past 32767 like the board's own counter.
void countRecord(RunTotals& totals);

// Adds an account that is not deleted to the totals of its sex.
void addRecord(RunTotals& totals, const userfile::UserRecord& record, int16_t age);

// Counts a deleted account.
void countPurged(RunTotals& totals);

// Once after the pass: negative kilobyte sums and user counts are negated in
// their own width, so -2^31 and -32768 stay as they are.
void normalise(RunTotals& totals);

// male.users + female.users, wrapping in 16 bits.
int16_t validated(const RunTotals& totals);

// One row of the Caller Stats table.
struct CallerRow {
  int16_t users = 0;
  numbers::Real40 percent;
  numbers::Real40 averageAge;
};

// One row of the Activity Stats table: the sums and their averages.
struct ActivityRow {
  uint16_t calls = 0;
  numbers::Real40 callsAverage;
  int32_t uploadK = 0;
  numbers::Real40 uploadAverage;
  int32_t downloadK = 0;
  numbers::Real40 downloadAverage;
  uint16_t posts = 0;
  numbers::Real40 postsAverage;
};

// Every figure of the closing block and of the summary on the screen.
struct ClosingFigures {
  int16_t recordCount = 0;  // the Total activity row's divisor (0 counts as 1)
  int16_t validated = 0;
  int16_t purgedCount = 0;
  CallerRow maleCallers;
  CallerRow femaleCallers;
  CallerRow totalCallers;  // users: validated; percent: female + male share
  ActivityRow maleActivity;
  ActivityRow femaleActivity;
  ActivityRow totalActivity;
};

// The figures of normalised totals, all at once. A zero divisor counts as 1
// everywhere: with no account counted the shares and the average ages are
// then 0, and a sex without accounts has averages of 0. The per-sex activity
// averages divide by the sex's users; the Total activity row's sums wrap in
// their widths and its averages divide by recordCount (every record after
// the first, deleted ones included).
ClosingFigures closingFigures(const RunTotals& totals);

}  // namespace kstn::stats
