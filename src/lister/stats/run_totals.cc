/*
 * Accumulates the users, ages, calls, kilobytes and posts of a run separately for male and female
 * records, then derives the closing rows of counts, percentages and averages. Counters wrap at
 * their field's width instead of saturating, while ratios go through Real40, which rounds after
 * every operation. The caller owns the RunTotals and feeds it record by record; normalise comes
 * after the last addRecord and before closingFigures, which reads the sums as they stand.
 */
#include "lister/stats/run_totals.h"

#include "lister/numbers/wrapping.h"

namespace kstn::stats {

using numbers::Real40;

namespace {

// Signed additions wrap in the field's width: done unsigned, then cut.
int16_t add16(int16_t a, int32_t b) {
  // Converting a negative int16_t to uint32_t sign-extends it, so the low 16 bits stay right:
  // 32767 + 1 gives -32768, and -1 + 1 gives 0.
  return numbers::wrap16(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t add32(int32_t a, int32_t b) {
  return numbers::wrap32(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

uint16_t addUnsigned16(uint16_t a, uint16_t b) { return numbers::wrapUnsigned16(a + b); }

// The magnitude cut back to the field's width, so the most negative value
// stays itself.
int32_t absolute32(int32_t value) { return numbers::wrap32(numbers::magnitude(value)); }

int16_t absolute16(int16_t value) { return numbers::wrap16(numbers::magnitude(value)); }

// A count of 0 becomes 1, so the quotient is the sum itself; a negative count stays negative and
// flips the sign.
Real40 divisor(int16_t count) { return Real40::fromInt(count == 0 ? 1 : count); }

Real40 average(int32_t sum, int16_t count) { return Real40::fromInt(sum) / divisor(count); }

// Dividing first rounds the fraction to 40 bits before the scaling rounds again; multiplying by
// 100 first could change the last bit.
Real40 share(int16_t users, int16_t all) {
  return Real40::fromInt(users) / divisor(all) * Real40::fromInt(100);
}

}  // namespace

// At the bound, 2^40 needs 41 bits but has a single 1, so it is held exactly as significand 2^39
// with exponent 1.
Real40 AgeSum::exactAsReal() const {
  // Exact: |exact_| <= 2^40 fits the 40-bit significand.
  return Real40::fromParts(exact_ < 0, numbers::magnitude(exact_), 0);
}

void countRecord(RunTotals& totals) { totals.recordCount = add16(totals.recordCount, 1); }

// Any sex that isMale rejects counts as female. recordCount is left alone; countRecord advances it
// separately.
void addRecord(RunTotals& totals, const userfile::UserRecord& record, int16_t age) {
  SexTotals& sex = userfile::isMale(record.sex) ? totals.male : totals.female;
  sex.users = add16(sex.users, 1);
  sex.ageSum.add(age);
  sex.calls = addUnsigned16(sex.calls, record.calls);
  sex.uploadK = add32(sex.uploadK, record.uploadK);
  sex.downloadK = add32(sex.downloadK, record.downloadK);
  sex.posts = addUnsigned16(sex.posts, record.posts);
}

void countPurged(RunTotals& totals) { totals.purgedCount = add16(totals.purgedCount, 1); }

void normalise(RunTotals& totals) {
  totals.male.uploadK = absolute32(totals.male.uploadK);
  totals.male.downloadK = absolute32(totals.male.downloadK);
  totals.female.uploadK = absolute32(totals.female.uploadK);
  totals.female.downloadK = absolute32(totals.female.downloadK);
  totals.male.users = absolute16(totals.male.users);
  totals.female.users = absolute16(totals.female.users);
}

// The sum wraps too: 20000 + 20000 gives -25536.
int16_t validated(const RunTotals& totals) { return add16(totals.male.users, totals.female.users); }

namespace {

CallerRow callerRow(const SexTotals& sex, int16_t all) {
  return CallerRow{sex.users, share(sex.users, all), sex.ageSum.value() / divisor(sex.users)};
}

ActivityRow activityRow(const SexTotals& sex) {
  ActivityRow row;
  row.calls = sex.calls;
  row.callsAverage = average(sex.calls, sex.users);
  row.uploadK = sex.uploadK;
  row.uploadAverage = average(sex.uploadK, sex.users);
  row.downloadK = sex.downloadK;
  row.downloadAverage = average(sex.downloadK, sex.users);
  row.posts = sex.posts;
  row.postsAverage = average(sex.posts, sex.users);
  return row;
}

}  // namespace

ClosingFigures closingFigures(const RunTotals& totals) {
  ClosingFigures figures;
  figures.recordCount = totals.recordCount;
  figures.validated = validated(totals);
  figures.purgedCount = totals.purgedCount;

  figures.maleCallers = callerRow(totals.male, figures.validated);
  figures.femaleCallers = callerRow(totals.female, figures.validated);
  figures.totalCallers.users = figures.validated;
  figures.totalCallers.percent = figures.femaleCallers.percent + figures.maleCallers.percent;
  figures.totalCallers.averageAge =
      (totals.male.ageSum.value() + totals.female.ageSum.value()) / divisor(figures.validated);

  figures.maleActivity = activityRow(totals.male);
  figures.femaleActivity = activityRow(totals.female);
  SexTotals both;
  // Total activity averages divide by recordCount, not by validated: 40 calls over 10 counted
  // records give 4, even if only 8 were added. ageSum stays at its default because activityRow
  // does not read it.
  both.users = totals.recordCount;
  both.calls = addUnsigned16(totals.male.calls, totals.female.calls);
  both.posts = addUnsigned16(totals.male.posts, totals.female.posts);
  both.uploadK = add32(totals.female.uploadK, totals.male.uploadK);
  both.downloadK = add32(totals.female.downloadK, totals.male.downloadK);
  figures.totalActivity = activityRow(both);
  return figures;
}

}  // namespace kstn::stats
