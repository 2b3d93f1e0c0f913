// The counters and sums of one run, and the figures derived from them.
#pragma once

#include <cstdint>

#include "stats/real40.h"
#include "userfile/user_record.h"

namespace kstn::stats {

// The widths are part of the output: counts are signed 16-bit, the calls and
// posts sums wrap modulo 65536, the kilobyte sums wrap in 32 bits.
struct SexTotals {
  int16_t users = 0;
  Real40 ageSum;
  uint16_t calls = 0;
  uint16_t posts = 0;
  int32_t uploadK = 0;
  int32_t downloadK = 0;
};

struct RunTotals {
  int16_t recordCount = 0;  // records read after the first, deleted included
  int16_t purgedCount = 0;
  SexTotals male;           // sex byte 'M'
  SexTotals female;         // every other account not deleted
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

// The Caller Stats figures. A zero divisor counts as 1 everywhere: with no
// account counted the shares and the average age are then 0.
struct CallerFigures {
  Real40 malePercent;
  Real40 femalePercent;
  Real40 totalPercent;
  Real40 maleAvgAge;
  Real40 femaleAvgAge;
  Real40 totalAvgAge;
};
CallerFigures callerFigures(const RunTotals& totals);

// One row of the Activity Stats table: the sums and their averages.
struct ActivityRow {
  uint16_t calls = 0;
  Real40 callsAverage;
  int32_t uploadK = 0;
  Real40 uploadAverage;
  int32_t downloadK = 0;
  Real40 downloadAverage;
  uint16_t posts = 0;
  Real40 postsAverage;
};

// Per sex: the averages divide by the sex's users, 1 when there are none.
ActivityRow activityRow(const SexTotals& sex);

// Both sexes: the sums wrap in their widths and the averages divide by
// recordCount (every record after the first, deleted ones included), 1 when
// there is none.
ActivityRow totalActivityRow(const RunTotals& totals);

}  // namespace kstn::stats
