// The pieces of the per-record path and the number fields, one at a time.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "lister/listing/listing_stream.h"
#include "lister/listing/user_line.h"
#include "lister/numbers/int_field.h"
#include "lister/numbers/number_field.h"
#include "lister/numbers/real40.h"
#include "lister/stats/run_totals.h"
#include "lister/userfile/age_sex.h"
#include "lister/userfile/user_record.h"

namespace {

using namespace kstn;

// Takes the blocks and forgets them, so the cost measured is the listing's.
class NullSink : public listing::ListingSink {
 public:
  platform::Failure put(std::string_view bytes) override {
    // Marking the block's pointer as used keeps the compiler from treating the bytes handed over
    // as unneeded.
    benchmark::DoNotOptimize(bytes.data());
    return {};
  }
  platform::Failure finish() override { return {}; }
  // Not a device, so the listings pass on whole blocks here instead of every write at once.
  bool isDevice() const override { return false; }
};

// Builds one filled-in record that the benchmarks decode. Bytes not set here stay zero.
std::array<uint8_t, userfile::kRecordBytes> typicalRecord() {
  std::array<uint8_t, userfile::kRecordBytes> bytes{};
  // Stores a length byte and then the characters: "Harbor Master" becomes 13 followed by its 13
  // letters. Nothing checks the field's width, so the text must fit its field.
  auto put = [&](std::size_t at, std::string_view text) {
    bytes[at] = static_cast<uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) bytes[at + 1 + i] = static_cast<uint8_t>(text[i]);
  };
  put(userfile::offset::handle, "Harbor Master");
  put(userfile::offset::birthDate, "03/15/66");
  put(userfile::offset::lastCallDate, "12/01/95");
  put(userfile::offset::location, "Port Ellis, ME");
  bytes[userfile::offset::sex] = 'M';
  // The count is a two-byte word, low byte first. 120 fits in the low byte and the high one stays
  // zero.
  bytes[userfile::offset::calls] = 120;
  return bytes;
}

// The record is built before the loop, so only the decoding is timed.
void BM_DecodeRecord(benchmark::State& state) {
  const auto bytes = typicalRecord();
  for (auto _ : state) {
    const userfile::UserRecord record = userfile::decodeUserRecord(bytes);
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(BM_DecodeRecord);

// One record's work after the read: age, totals and its line in both
// listings.
void BM_UserLineIntoBothBuffers(benchmark::State& state) {
  const auto bytes = typicalRecord();
  const userfile::UserRecord record = userfile::decodeUserRecord(bytes);
  listing::ListingPair listings(std::make_unique<NullSink>(), std::make_unique<NullSink>());
  stats::RunTotals totals;
  // The list mode comes from the Arg values at the registration, so modes 0 and 1 are timed
  // separately.
  const int16_t listMode = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    // Counting comes first because the line prints totals.recordCount. The totals live across
    // iterations, so that number changes from pass to pass.
    stats::countRecord(totals);
    const int16_t age = userfile::deriveAge(record.birthDate, 124, 6);
    stats::addRecord(totals, record, age);
    listing::writeUserLine(listings, record, totals.recordCount, age, listMode);
  }
}
BENCHMARK(BM_UserLineIntoBothBuffers)->Arg(0)->Arg(1);

void BM_IntField(benchmark::State& state) {
  int32_t value = 1;
  for (auto _ : state) {
    const numbers::FieldText text = numbers::intField(value, 4);
    benchmark::DoNotOptimize(text);
    // Steps through values from 0 to 19999, so the number of digits varies. From 1 it climbs by 7
    // to 19993, and the next value wraps to 0.
    value = (value + 7) % 20000;
  }
}
BENCHMARK(BM_IntField);

// Figures such as a run produces: shares, average ages and activity
// averages.
void BM_FixField(benchmark::State& state) {
  // The divisions are done before the loop, so only the formatting is timed. The values are about
  // 58.62, 61.65, 3741.09 and exactly 10.
  const numbers::Real40 figures[] = {
      numbers::Real40::fromInt(17) / numbers::Real40::fromInt(29) * numbers::Real40::fromInt(100),
      numbers::Real40::fromInt(1048) / numbers::Real40::fromInt(17),
      numbers::Real40::fromInt(123456) / numbers::Real40::fromInt(33),
      numbers::Real40::fromInt(60) / numbers::Real40::fromInt(6),
  };
  std::size_t i = 0;
  for (auto _ : state) {
    // The 4 must match the number of figures above, or the index leaves some out or runs past the
    // end.
    const std::string text = numbers::fixField(figures[i % 4], 20, 2);
    benchmark::DoNotOptimize(text.data());
    ++i;
  }
}
BENCHMARK(BM_FixField);

}  // namespace

BENCHMARK_MAIN();
