/*
 * Builds run totals by hand and searches the written summary for rows whose figures outgrow their
 * columns. Counts and records go into RunTotals first, and closingFigures derives the figures from
 * them. One writeSummary call then fills the plain and the colour listing, which are searched
 * after close.
 */
#include "lister/listing/summary_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "lister/stats/run_totals.h"
#include "support/memory_sink.h"

namespace kstn::listing {
namespace {

using stats::countPurged;
using stats::countRecord;
using stats::RunTotals;

// A man's record with these calls, posts and uploads.
userfile::UserRecord man(uint16_t calls, uint16_t posts, int32_t uploadK) {
  userfile::UserRecord record;
  record.sex = 'M';
  record.calls = calls;
  record.posts = posts;
  record.uploadK = uploadK;
  return record;
}

TEST(SummaryTablesTest, WideFiguresPushTheRestOfTheirRowRight) {
  RunTotals totals;
  for (int i = 0; i < 120; ++i) {
    countRecord(totals);
    // Only the first man uploads, so the sum is 123456789 and the average over 120 men is
    // 1028806.575, shown as 1028806.6.
    stats::addRecord(totals, man(1, 1, i == 0 ? 123456789 : 0), 30);
  }
  // A purged record is counted as a record too, yet the header still reads 120 validated.
  for (int i = 0; i < 7; ++i) {
    countRecord(totals);
    countPurged(totals);
  }
  stats::normalise(totals);
  test::MemoryListings listings;
  writeSummary(listings.pair, stats::closingFigures(totals));
  listings.close();
  const std::string& plain = listings.plain;
  EXPECT_NE(
      plain.find("\r\n" + std::string(18, ' ') + "120 Validated Users,     7 Purged Users\r\n"),
      std::string::npos);
  // 123456789 is nine characters in a field of eight.
  EXPECT_NE(plain.find("\r\n Males:      120    1.0 123456789 1028806.6 "), std::string::npos);
}

TEST(SummaryTablesTest, APurgedCountOf100WidensItsField) {
  RunTotals totals;
  for (int i = 0; i < 100; ++i) {
    countRecord(totals);
    countPurged(totals);
  }
  test::MemoryListings listings;
  writeSummary(listings.pair, stats::closingFigures(totals));
  listings.close();
  // After the comma a count of 7 takes six characters and 100 takes seven, so the rest moves one
  // column right.
  EXPECT_NE(listings.plain.find("    0 Validated Users,    100 Purged Users\r\n"),
            std::string::npos);
  EXPECT_NE(listings.colour.find("    0 |09Validated Users,    |12100 |09Purged Users\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kstn::listing
