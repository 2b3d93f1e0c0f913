/*
 * Compares the line written for one user, byte by byte, in its plain and its colour form. A record
 * spec is decoded into a record, writeUserLine writes both forms into a pair of memory listings,
 * and the texts are compared once the pair is closed. The mode picks the tail of the line, sex and
 * age for 0 and the last call date otherwise, while a deleted record replaces the whole line.
 */
#include "lister/listing/user_line.h"

#include <gtest/gtest.h>

#include "fixture/user_file_builder.h"
#include "lister/userfile/user_record.h"
#include "support/bytes.h"
#include "support/memory_sink.h"

namespace kstn::listing {
namespace {

using kstn::test::blanks;
using kstn::test::MemoryListings;

// Passes the spec through decodedRecord, so the line is written from a decoded record and not from
// fields set by hand.
userfile::UserRecord record(const fixture::RecordSpec& spec) {
  return fixture::decodedRecord(spec);
}

// A line is four blanks, #, the number right-aligned in four columns, two blanks, the first text
// padded to 25, the second padded to 26, then the tail. SYSOP uses 5 of 25 and gets 20 blanks;
// Anytown uses 7 of 26 and gets 19.
TEST(UserLineTest, GoldenLines) {
  struct Case {
    fixture::RecordSpec spec;
    int16_t number;
    int16_t age;
    int16_t mode;
    std::string plain;
    std::string colour;
    const char* why;
  };
  fixture::RecordSpec sysop = fixture::account("SYSOP", "Anytown", "", 'M');
  sysop.lastCallDate = "12/21/96";
  // 27 characters overrun the first text's 25 columns by two; 26 fill the second's exactly.
  fixture::RecordSpec longNames =
      fixture::account(std::string(27, 'H'), std::string(26, 'L'), "", 'F');
  fixture::RecordSpec empty = fixture::account("", "", "", 'm');
  // The codes count as characters: |15Red|04 is nine long, so 16 blanks fill it up to 25. The
  // blank sex does not show, because the row uses mode 1.
  fixture::RecordSpec pipes = fixture::account("|15Red|04", "A|B", "", ' ');
  pipes.lastCallDate = "|09";
  const Case cases[] = {
      {sysop, 7, 30, 0, "    #   7  SYSOP" + blanks(20) + "Anytown" + blanks(19) + "Male, 30\r\n",
       "|15    #|09   7  |10SYSOP|11" + blanks(20) + "Anytown|13" + blanks(19) +
           "Male|15, |1230\r\n",
       "the SYSOP line of a mode-0 listing"},
      {sysop, 7, 30, 1, "    #   7  SYSOP" + blanks(20) + "Anytown" + blanks(19) + "12/21/96\r\n",
       "|15    #|09   7  |10SYSOP|11" + blanks(20) + "Anytown|13" + blanks(19) + "|1312/21/96\r\n",
       "mode 1 shows the last call date"},
      {sysop, -5, 30, 2, "    #  -5  SYSOP" + blanks(20) + "Anytown" + blanks(19) + "12/21/96\r\n",
       "|15    #|09  -5  |10SYSOP|11" + blanks(20) + "Anytown|13" + blanks(19) + "|1312/21/96\r\n",
       "any mode but 0 is mode 1; a wrapped record number keeps its sign"},
      {sysop, 10000, 30, 0,
       "    #10000  SYSOP" + blanks(20) + "Anytown" + blanks(19) + "Male, 30\r\n",
       "|15    #|0910000  |10SYSOP|11" + blanks(20) + "Anytown|13" + blanks(19) +
           "Male|15, |1230\r\n",
       "a five-digit record number shifts the line one column"},
      {sysop, 7, 7, 0, "    #   7  SYSOP" + blanks(20) + "Anytown" + blanks(19) + "Male, 7\r\n",
       "|15    #|09   7  |10SYSOP|11" + blanks(20) + "Anytown|13" + blanks(19) +
           "Male|15, |127\r\n",
       "a one-digit age gets no blank in front"},
      {longNames, 12, -3, 0,
       "    #  12  " + std::string(27, 'H') + std::string(26, 'L') + "Female, -3\r\n",
       "|15    #|09  12  |10" + std::string(27, 'H') + "|11" + std::string(26, 'L') +
           "|13Female|15, |12-3\r\n",
       "long texts get no padding; a negative age keeps its sign"},
      {empty, 1, 96, 0, "    #   1  " + blanks(25) + blanks(26) + "Female, 96\r\n",
       "|15    #|09   1  |10|11" + blanks(25) + "|13" + blanks(26) + "Female|15, |1296\r\n",
       "empty texts are padded in full; lower-case m is female"},
      {empty, 1, 96, 1, "    #   1  " + blanks(51) + "\r\n",
       "|15    #|09   1  |10|11" + blanks(25) + "|13" + blanks(26) + "|13\r\n",
       "an empty last call date ends the line"},
      {pipes, 3, 0, 1, "    #   3  |15Red|04" + blanks(16) + "A|B" + blanks(23) + "|09\r\n",
       "|15    #|09   3  |10|15Red|04|11" + blanks(16) + "A|B|13" + blanks(23) + "|13|09\r\n",
       "pipe codes in the user's texts are written as they are and padded as text"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    // Fresh listings for each row, so that the texts hold one line and can be compared whole.
    MemoryListings listings;
    writeUserLine(listings.pair, record(row.spec), row.number, row.age, row.mode);
    listings.close();
    EXPECT_SAME_BYTES(listings.plain, row.plain);
    EXPECT_SAME_BYTES(listings.colour, row.colour);
  }
}

TEST(UserLineTest, ADeletedRecordGetsThePurgedLineInEveryMode) {
  // The number 9, the age 30 and the name appear in neither mode.
  for (const int16_t mode : {int16_t{0}, int16_t{1}}) {
    MemoryListings listings;
    writeUserLine(listings.pair, record(fixture::purged("SYSOP")), 9, 30, mode);
    listings.close();
    EXPECT_SAME_BYTES(listings.plain, "        --- Purged User ---\r\n");
    // Where the plain line has three hyphens, the colour line has three bytes 0xC4, the horizontal
    // rule of code page 437, each with its own colour code; the codes run 01, 09, 11 and back
    // again.
    EXPECT_SAME_BYTES(listings.colour,
                      "        |01\xC4|09\xC4|11\xC4|15 Purged User |11\xC4|09\xC4|01\xC4\r\n");
  }
}

}  // namespace
}  // namespace kstn::listing
