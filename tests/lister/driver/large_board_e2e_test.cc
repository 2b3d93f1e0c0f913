// Boards as large as the record counter allows, and past it: the counter is
// 16 bits wide, so the user number after 32767 shows as -32768, and the run
// goes on to the end as usual. The pass reads the file in blocks, so a large
// board takes no more memory than a small one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/board.h"
#include "support/bytes.h"
#include "support/sanitizer.h"
#include "support/skip.h"

namespace kstn::test {
namespace {

// The board record and `accounts` copies of one account: 30 years old on
// the test date, male.
std::string userFileOf(int accounts) {
  const std::string record =
      fixture::buildRecord(fixture::account("Caller", "Somewhere", "03/15/66", 'M'));
  std::string file = fixture::buildUserFile({});
  file.reserve(file.size() + record.size() * static_cast<std::size_t>(accounts));
  for (int i = 0; i < accounts; ++i) file += record;
  return file;
}

constexpr std::size_t kHeaderLines = 5;

struct BoardRun {
  ProgramResult result;
  std::string plain;
  std::string colour;
};

BoardRun runBoard(int accounts, ProgramRun options = {}) {
  Board board({});
  board.setUserFile(userFileOf(accounts));
  BoardRun run;
  run.result = board.run(options);
  run.plain = board.plain();
  run.colour = board.colour();
  return run;
}

TEST(LargeBoardTest, TheRecordNumberWrapsPast32767AndTheRunCompletes) {
  struct Shown {
    int record;
    std::string number;  // as int(recordCount, 4) shows the 16-bit counter
  };
  struct Case {
    int accounts;
    std::vector<Shown> lines;
    std::string validated;  // int(validated, 5)
    const char* why;
  };
  const Case cases[] = {
      {32767,
       {{1, "   1"}, {9999, "9999"}, {10000, "10000"}, {32767, "32767"}},
       "32767",
       "the largest board the counter numbers without a wrap"},
      {40000,
       {{32767, "32767"}, {32768, "-32768"}, {32769, "-32767"}, {40000, "-25536"}},
       "25536",
       "past the wrap: 40000 male accounts count as -25536 users, made positive after the pass"},
  };
  Board empty({});
  ASSERT_EQ(empty.run().exitStatus, 0);
  const std::size_t linesWithoutUsers = splitLines(empty.plain()).size();

  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    const BoardRun run = runBoard(row.accounts);
    ASSERT_EQ(run.result.exitStatus, 0) << escapeBytes(run.result.standardOutput);
    EXPECT_EQ(run.result.standardOutput, "");

    const std::vector<std::string_view> plain = splitLines(run.plain);
    const std::vector<std::string_view> colour = splitLines(run.colour);
    EXPECT_EQ(plain.size(), linesWithoutUsers + static_cast<std::size_t>(row.accounts));
    EXPECT_EQ(colour.size(), plain.size()) << "the two listings stay in step";
    ASSERT_GE(run.plain.size(), 4u);
    EXPECT_EQ(run.plain.substr(run.plain.size() - 4), "@9\r\n");
    EXPECT_EQ(run.colour.substr(run.colour.size() - 4), "@9\r\n");

    for (const Shown& shown : row.lines) {
      SCOPED_TRACE(shown.record);
      const std::size_t at = kHeaderLines + static_cast<std::size_t>(shown.record) - 1;
      ASSERT_LT(at, plain.size());
      EXPECT_TRUE(sameBytes(plain[at], "    #" + shown.number + "  Caller" + blanks(19) +
                                           "Somewhere" + blanks(17) + "Male, 30"));
      EXPECT_TRUE(sameBytes(colour[at], "|15    #|09" + shown.number + "  |10Caller|11" +
                                            blanks(19) + "Somewhere|13" + blanks(17) +
                                            "Male|15, |1230"));
    }
    const std::size_t countsLine = kHeaderLines + static_cast<std::size_t>(row.accounts) + 1;
    EXPECT_TRUE(sameBytes(plain[countsLine],
                          blanks(16) + row.validated + " Validated Users,     0 Purged Users"));
  }
}

// The program's peak resident size in kilobytes, as GNU time reports it for
// the program alone.
long peakMemory(int accounts) {
  TempDir report;
  ProgramRun options;
  options.launcher = {"/usr/bin/time", "-f", "%M", "-o", report.file("peak")};
  const BoardRun run = runBoard(accounts, options);
  EXPECT_EQ(run.result.exitStatus, 0) << escapeBytes(run.result.standardOutput);
  return std::stol(report.read("peak"));
}

TEST(LargeBoardTest, MemoryDoesNotGrowWithTheNumberOfRecords) {
  if (kSanitizedBuild) {
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine, so the resident size "
                    "grows with the work done";
  }
  if (::access("/usr/bin/time", X_OK) != 0) {
    KSTN_SKIP_WITHOUT_TOOL("needs GNU time (/usr/bin/time, Debian package time)");
  }
  const long small = peakMemory(1000);
  const long large = peakMemory(40000);
  ASSERT_GT(small, 0);
  // 40 times the records and 60 MB more user file: the same memory, give or
  // take a little for the allocator, and far less than the file.
  EXPECT_LE(large, small + 512) << "1000 records: " << small << " KB, 40000 records: " << large
                                << " KB";
  // Under an emulator (a cross build) the peak is the emulator's own, which
  // holds a translation cache and the guest's libraries: only the growth
  // above says something about the program.
  if (emulatorCommand().empty()) {
    EXPECT_LT(large, 16 * 1024) << "KB for a user file of 61 MB";
  }
}

}  // namespace
}  // namespace kstn::test
