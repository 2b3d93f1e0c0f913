/*
 * Checks the sums a listing run collects and the closing figures worked out from them. A test
 * feeds records into one RunTotals with countRecord, countPurged and addRecord, in most cases
 * calls normalise, and then reads either the raw sums or the rows from closingFigures. Averages
 * and percentages are compared as formatted text, sums as integers. The later tests push the
 * counters past their widths, and the last compares AgeSum with plain 40-bit addition.
 */
#include "lister/stats/run_totals.h"

#include <gtest/gtest.h>

#include "lister/numbers/number_field.h"

namespace kstn::stats {
namespace {

using numbers::fixField;
using numbers::Real40;

// Sets the fields that the totals tests vary; the rest of the record keeps its defaults. The age
// isn't part of it and is passed to addRecord separately.
userfile::UserRecord user(uint8_t sex, uint16_t calls = 0, uint16_t posts = 0, int32_t uploadK = 0,
                          int32_t downloadK = 0) {
  userfile::UserRecord record;
  record.sex = sex;
  record.calls = calls;
  record.posts = posts;
  record.uploadK = uploadK;
  record.downloadK = downloadK;
  return record;
}

// Strips leading spaces so a test can ignore padding. The text needs at least one other character,
// since substr throws when nothing is found.
std::string trimmed(const std::string& text) { return text.substr(text.find_first_not_of(' ')); }

TEST(RunTotalsTest, SharesOfThreeMenAndOneWoman) {
  RunTotals totals;
  for (int i = 0; i < 3; ++i) addRecord(totals, user('M'), 30);
  addRecord(totals, user('F'), 20);
  normalise(totals);
  const ClosingFigures figures = closingFigures(totals);
  EXPECT_EQ(fixField(figures.maleCallers.percent, 20, 2), std::string(15, ' ') + "75.00");
  EXPECT_EQ(fixField(figures.femaleCallers.percent, 20, 2), std::string(15, ' ') + "25.00");
  EXPECT_EQ(fixField(figures.totalCallers.percent, 20, 2), std::string(14, ' ') + "100.00");
  // (3 * 30 + 20) / 4 = 27.5.
  EXPECT_EQ(trimmed(fixField(figures.totalCallers.averageAge, 18, 2)), "27.50");
}

TEST(RunTotalsTest, NoWomenDividesTheirAveragesByOne) {
  RunTotals totals;
  countRecord(totals);
  addRecord(totals, user('M', 10, 4, 100, 200), 40);
  normalise(totals);
  const ClosingFigures figures = closingFigures(totals);
  // With no women both the sum and the count are 0; the divisor becomes 1, so the averages print
  // as zero rather than failing.
  EXPECT_EQ(trimmed(fixField(figures.femaleCallers.averageAge, 18, 2)), "0.00");
  const ActivityRow& female = figures.femaleActivity;
  EXPECT_EQ(trimmed(fixField(female.callsAverage, 6, 1)), "0.0");
  EXPECT_EQ(trimmed(fixField(female.uploadAverage, 8, 1)), "0.0");
}

TEST(RunTotalsTest, TheTotalRowDividesByEveryRecordRead) {
  RunTotals totals;
  const uint16_t calls[] = {10, 20, 25, 5};
  for (const uint16_t count : calls) {
    countRecord(totals);
    // The second record is the one woman, which leaves the men 10 + 25 + 5 = 40 calls in 3
    // records.
    addRecord(totals, user(count == 20 ? 'F' : 'M', count), 30);
  }
  // A purged record is counted as read and as purged but never reaches addRecord. That is why 6
  // records were read while 4 are validated.
  for (int i = 0; i < 2; ++i) {
    countRecord(totals);
    countPurged(totals);
  }
  normalise(totals);
  EXPECT_EQ(validated(totals), 4);
  EXPECT_EQ(totals.purgedCount, 2);
  const ClosingFigures figures = closingFigures(totals);
  const ActivityRow& total = figures.totalActivity;
  EXPECT_EQ(total.calls, 60);
  EXPECT_EQ(trimmed(fixField(total.callsAverage, 6, 1)), "10.0") << "60 / 6";
  EXPECT_EQ(trimmed(fixField(figures.maleActivity.callsAverage, 6, 1)), "13.3") << "40 / 3";
}

TEST(RunTotalsTest, NormaliseMakesNegativeSumsPositiveInTheirWidth) {
  RunTotals totals;
  countRecord(totals);
  addRecord(totals, user('M', 0, 0, -500, -7), 30);
  addRecord(totals, user('F', 0, 0, INT32_MIN, 5), 30);
  normalise(totals);
  EXPECT_EQ(totals.male.uploadK, 500);
  EXPECT_EQ(totals.male.downloadK, 7);
  // Negating -2^31 in 32 bits gives -2^31 again.
  EXPECT_EQ(totals.female.uploadK, INT32_MIN) << "-2^31 has no positive twin and stays";
  EXPECT_EQ(trimmed(fixField(closingFigures(totals).maleActivity.uploadAverage, 8, 1)), "500.0");
}

TEST(RunTotalsTest, SumsWrapInTheirWidths) {
  RunTotals totals;
  addRecord(totals, user('M', 65535, 65000, INT32_MAX, 1), 30);
  addRecord(totals, user('M', 2, 1000, 1, 0), 30);
  EXPECT_EQ(totals.male.calls, 1) << "65537 modulo 65536";
  // 65000 + 1000 = 66000, less 65536.
  EXPECT_EQ(totals.male.posts, 464);
  EXPECT_EQ(totals.male.uploadK, INT32_MIN) << "2^31 wraps to -2^31";
  // The women's calls are chosen to meet the men's wrapped 1: 65535 + 1 is 65536, which is 0 in
  // the total row.
  addRecord(totals, user('F', 65535, 65535, INT32_MIN, INT32_MIN), 30);
  addRecord(totals, user('F', 0, 0, -1, -1), 30);
  const ActivityRow total = closingFigures(totals).totalActivity;
  EXPECT_EQ(total.calls, 0) << "the total of both sexes wraps too";
  EXPECT_EQ(totals.female.uploadK, INT32_MAX) << "-2^31 - 1 wraps to 2^31 - 1";
  EXPECT_EQ(total.uploadK, -1) << "(2^31 - 1) + (-2^31)";
  EXPECT_EQ(totals.female.downloadK, INT32_MAX);
}

TEST(RunTotalsTest, MoreThan32767AccountsOfOneSexWrap) {
  RunTotals totals;
  // One more than int16_t can hold, so both counters step from 32767 to -32768.
  for (int i = 0; i < 32768; ++i) {
    countRecord(totals);
    addRecord(totals, user('F'), 1);
  }
  EXPECT_EQ(totals.recordCount, INT16_MIN);
  EXPECT_EQ(totals.female.users, INT16_MIN);
  normalise(totals);
  EXPECT_EQ(totals.female.users, INT16_MIN) << "-32768 stays as it is";
  addRecord(totals, user('M'), 1);
  // The wrapped count goes on counting: -32768 women and 1 man make -32767.
  EXPECT_EQ(validated(totals), -32767);
}

TEST(RunTotalsTest, ACountThatWrapsToZeroDividesByOne) {
  RunTotals totals;
  // A full turn of a 16-bit counter. The upload sum is 32 bits wide and keeps its 65536, so the
  // averages show what it was divided by.
  for (int i = 0; i < 65536; ++i) {
    countRecord(totals);
    addRecord(totals, user('F', 0, 0, 1), 1);
  }
  // The rest of the test means something only if both counts really are 0, hence the fatal checks.
  ASSERT_EQ(totals.female.users, 0);
  ASSERT_EQ(totals.recordCount, 0);
  normalise(totals);
  const ClosingFigures figures = closingFigures(totals);
  EXPECT_EQ(trimmed(fixField(figures.femaleActivity.uploadAverage, 8, 1)), "65536.0");
  EXPECT_EQ(trimmed(fixField(figures.totalActivity.uploadAverage, 8, 1)), "65536.0");
}

// The age sum is kept as an integer while that is exact and in 40-bit reals
// after. Either way it must be the value that adding every age to a 40-bit
// real gives: checked here against that plain real sum, across the switch at
// 2^40 (which a real file reaches after 33 million accounts), in both
// directions and with the large ages that make the rounding show.
TEST(AgeSumTest, IsTheFortyBitSumOnBothSidesOfTheExactRange) {
  struct Row {
    int64_t start;
    int16_t age;
    int count;
    const char* why;
  };
  // The starts are placed relative to this limit. Beginning at limit - 100 * 32767, the hundredth
  // age reaches it exactly and the other hundred lie beyond.
  const int64_t limit = AgeSum::kExactLimit;
  const Row rows[] = {
      {0, 30, 1000, "a board's sum: exact throughout"},
      {limit - 100 * 32767, 32767, 200, "upward across 2^40 in large ages"},
      {-limit + 100 * 32768, -32768, 200, "downward across -2^40"},
      {limit - 1, 1, 5, "the very last exact sum, then one past it"},
      {limit - 5, 3, 40, "small ages once past 2^40 are lost to the rounding"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // Starting from a given sum puts the switch within a few additions instead of millions.
    AgeSum ages = AgeSum::fromExactSum(row.start);
    const bool negative = row.start < 0;
    // The real is built from a sign and a magnitude; subtracting from 0 in uint64_t gives the
    // magnitude without signed overflow.
    Real40 real = Real40::fromParts(
        negative,
        negative ? 0 - static_cast<uint64_t>(row.start) : static_cast<uint64_t>(row.start), 0);
    for (int i = 0; i < row.count; ++i) {
      ages.add(row.age);
      real = real + Real40::fromInt(row.age);
      // Compared after each age, so a failure names the first addition that differs.
      ASSERT_EQ(ages.value(), real) << "after " << i + 1 << " ages";
    }
  }
}

}  // namespace
}  // namespace kstn::stats
