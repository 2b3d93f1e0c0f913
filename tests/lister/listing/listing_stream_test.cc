/*
 * Tests the two layers that write the listings: a single stream, which gathers text into 128-byte
 * blocks unless its sink is a device, and a pair, which writes the plain and colour listings
 * together. In-memory sinks show which bytes have been handed over, so text still held back
 * appears only after close().
 */
#include "lister/listing/listing_stream.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/memory_sink.h"

namespace kstn::listing {
namespace {

using kstn::test::MemoryListings;
using kstn::test::MemorySink;

TEST(ListingStreamTest, HandsOverWholeBlocksOnlyUntilClosed) {
  std::string bytes;
  ListingStream stream(std::make_unique<MemorySink>(bytes), failure::Step::plainWrite,
                       failure::Step::plainClose);
  const std::string line(60, 'x');
  stream.write(line);
  stream.endLine();
  EXPECT_EQ(bytes.size(), 0u) << "a listing shorter than 128 bytes has nothing on disk";
  stream.write(line);
  stream.endLine();
  EXPECT_EQ(bytes.size(), 0u) << "124 bytes: still nothing";
  // 124 + 60 = 184 bytes: one block goes out and 56 stay behind. The next 300 make 356, two more
  // blocks with 100 left for close().
  stream.write(line);
  EXPECT_EQ(bytes.size(), 128u) << "the first block, ending inside a line";
  stream.write(std::string(300, 'y'));
  EXPECT_EQ(bytes.size(), 384u) << "a long piece fills several blocks";
  stream.close();
  EXPECT_EQ(bytes.size(), 124u + 60u + 300u);
}

TEST(ListingStreamTest, ADeviceTakesEveryWriteAtOnce) {
  std::string bytes;
  auto sink = std::make_unique<MemorySink>(bytes, /*device=*/true);
  // Kept because the stream takes ownership of the sink; valid only while the stream lives.
  MemorySink* device = sink.get();
  ListingStream stream(std::move(sink), failure::Step::plainWrite, failure::Step::plainClose);
  stream.write("abc");
  EXPECT_EQ(bytes, "abc");
  stream.endLine();
  EXPECT_EQ(bytes, "abc\r\n");
  // One put for the text and one for the line end.
  EXPECT_EQ(device->puts(), 2);
  stream.close();
  EXPECT_EQ(bytes, "abc\r\n");
}

TEST(ListingPairTest, PadToWritesTheSameBlanksToBoth) {
  struct Case {
    std::size_t textLength;
    std::size_t blanks;
  };
  const Case cases[] = {{0, 25}, {24, 1}, {25, 0}, {26, 0}, {255, 0}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.textLength);
    MemoryListings listings;
    listings.pair.padTo(std::string(row.textLength, 'h'), 25);
    // So short a text is still held back until the close.
    listings.close();
    EXPECT_EQ(listings.plain, std::string(row.blanks, ' '));
    EXPECT_EQ(listings.colour, std::string(row.blanks, ' '));
  }
}

// Blanks are (76 - length) / 2 rounded down, and none from 75 on. The colour title shares its 255
// characters with the three of its code, so at most 252 remain: a title of 253 loses its last
// character there but stays whole in plain.
TEST(ListingPairTest, CentreTitleCountsBlanksFromTheTitleAlone) {
  struct Case {
    std::size_t length;
    std::size_t blanks;
    std::size_t colourTitleKept;
  };
  const Case cases[] = {
      {30, 23, 30}, {73, 1, 73},   {74, 1, 74},   {75, 0, 75},   {76, 0, 76},
      {77, 0, 77},  {252, 0, 252}, {253, 0, 252}, {255, 0, 252},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.length);
    std::string title = "The Complete User Listing For ";
    for (std::size_t i = title.size(); i < row.length; ++i) {
      // Changing letters make a cut at the wrong place visible.
      title += static_cast<char>('a' + i % 26);
    }
    title.resize(row.length);
    MemoryListings listings;
    listings.pair.centreTitle(title);
    listings.close();
    const std::string blanks(row.blanks, ' ');
    EXPECT_SAME_BYTES(listings.plain, blanks + title + "\r\n");
    EXPECT_SAME_BYTES(listings.colour,
                      blanks + "|14" + title.substr(0, row.colourTitleKept) + "\r\n");
  }
}

TEST(ListingPairTest, RulesAre76CharactersWide) {
  MemoryListings listings;
  listings.pair.doubleRule();
  listings.pair.singleRule();
  listings.close();
  EXPECT_SAME_BYTES(listings.plain, std::string(76, '=') + "\r\n" + std::string(76, '-') + "\r\n");
  EXPECT_SAME_BYTES(listings.colour,
                    "|15" + std::string(76, '\xCD') + "\r\n|15" + std::string(76, '\xC4') + "\r\n");
}

}  // namespace
}  // namespace kstn::listing
