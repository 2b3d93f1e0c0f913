/*
 * Feeds configuration bytes from memory to the reader and checks the five values, the mark for a
 * CR without LF, and the failure told. It goes in by two ways: parse uses parseConfig, which ends
 * the process on a bad number, while readConfigValues returns the error, the step and the values
 * read so far. A source only moves forward, so each reading gets a new one.
 */
#include "lister/driver/config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "base/error_numbers.h"

namespace kstn::driver {
namespace {

// Hands the bytes over in small pieces, so that line ends and tokens fall
// across the reader's refills.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  // Gives at most seven bytes a call, and a count of 0 once all are handed over, which stands for
  // the end of the file. The 13 bytes of "B\r\n1\r\nu\r\np\r\nc" arrive as 7, then 6, then 0.
  platform::Result<std::size_t> read(uint8_t* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, std::size_t{7}, bytes_.size() - at_});
    std::copy_n(bytes_.data() + at_, count, buffer);
    at_ += count;
    return count;
  }

 private:
  std::string bytes_;
  // Never exceeds bytes_.size(), because read caps each count by what is left; the unsigned
  // subtraction there relies on it.
  std::size_t at_ = 0;
};

ListerConfig parse(const std::string& bytes) {
  StringSource source(bytes);
  return parseConfig(source);
}

// The input, then the values expected from it in the order of the lines of kstn.cfg.
struct ConfigCase {
  std::string bytes;
  std::string bbsName;
  int16_t listMode;
  std::string userFilePath;
  std::string plainListPath;
  std::string colorListPath;
  const char* why;
};

TEST(ConfigTest, ReadsTheFiveValuesByTheLineAndNumberRules) {
  const std::string line300(300, 'N');
  // A mode keeps the low 16 bits, read as signed: 40000 - 65536 is -25536, and 2147483647 ends in
  // FFFF, so it gives -1. A CR ends a line and takes a following LF with it, hence "u\r\r\np" is
  // u, an empty line, then p. The literal holding 0x1A is split before ERS because a hex escape
  // would swallow the E as another digit.
  const ConfigCase cases[] = {
      {"Board\r\n0\r\nUSERS.DAT\r\nA.TXT\r\nA.COL\r\n", "Board", 0, "USERS.DAT", "A.TXT", "A.COL",
       "plain CR LF file"},
      {"B\r\n1\r\nu\r\np\r\nc", "B", 1, "u", "p", "c", "no line end after line 5"},
      {"B\r\n2\r\n", "B", 2, "", "", "", "missing lines are empty"},
      {"B\r\n-1\r\nu\r\n", "B", -1, "u", "", "", "negative mode"},
      {"B\r\n65536\r\nu\r\n", "B", 0, "u", "", "", "low 16 bits of 65536"},
      {"B\r\n40000\r\nu\r\n", "B", -25536, "u", "", "", "40000 wraps to -25536"},
      {"B\r\n$FFFF\r\nu\r\n", "B", -1, "u", "", "", "hex FFFF"},
      {"B\r\n$10\r\nu\r\n", "B", 16, "u", "", "", "hex 10"},
      {"B\r\n$ffffffff\r\nu\r\n", "B", -1, "u", "", "", "32-bit hex, lower case"},
      {"B\r\n2147483647\r\nu\r\n", "B", -1, "u", "", "", "largest decimal"},
      {"B\r\n-$10\r\nu\r\n", "B", -16, "u", "", "", "sign before hex"},
      {"B\r\n+007\r\nu\r\n", "B", 7, "u", "", "", "plus sign and leading zeros"},
      {"B\r\n\r\n7\r\nu\r\np\r\nc\r\n", "B", 7, "u", "p", "c",
       "empty line 2: number from line 3, paths from 4 to 6"},
      {"B\r\n   \r\n\t\r\n3\r\nu\r\n", "B", 3, "u", "", "", "blank lines skipped to the number"},
      {"B\r\n1 comment here\r\nu\r\n", "B", 1, "u", "", "", "comment after the number"},
      {"B\r\n\t-3\t\r\nu\r\n", "B", -3, "u", "", "", "TAB, -3, TAB"},
      {"B\r\n", "B", 0, "", "", "", "no number at all is 0"},
      {"Line one\nline two\n1\n", "Line one\nline two\n1\n", 0, "", "", "",
       "LF-only: one line, LF bytes kept"},
      {"B\r\n1\r\nUS\x1A"
       "ERS\r\nP\r\nC\r\n",
       "B", 1, "US", "", "", "0x1A ends the data"},
      {"B\x1A\r\n1\r\n", "B", 0, "", "", "", "0x1A in line 1"},
      {line300 + "\r\n5\r\nu\r\n", std::string(255, 'N'), 5, "u", "", "",
       "line 1 of 300 bytes keeps 255, line 2 still read"},
      {"B\r\n1\r\n  USERS.DAT  \r\np\r\n", "B", 1, "  USERS.DAT  ", "p", "",
       "blanks around a path are kept"},
      {"B\r\n1\r\nu\r\r\np\r\n", "B", 1, "u", "", "p", "CR CR LF: a line end, then an empty line"},
      {"B\r1\ru\rp\rc\r", "B", 1, "u", "p", "c", "lone CR line ends"},
      {"B\r\n1\r\n\nu\r\n", "B", 1, "\nu", "", "", "an LF not after a CR belongs to the line"},
      {"B\x01\t\x7F\xFF\r\n1\r\n", "B\x01\t\x7F\xFF", 1, "", "", "", "control bytes stay"},
      {"B\r\n" + std::string(31, '0') + "1" + "junk\r\nu\r\n", "B", 1, "u", "", "",
       "only the first 32 bytes of the token count"},
  };
  for (const ConfigCase& row : cases) {
    SCOPED_TRACE(row.why);
    const ListerConfig config = parse(row.bytes);
    EXPECT_EQ(config.bbsName, row.bbsName);
    EXPECT_EQ(config.listMode, row.listMode);
    EXPECT_EQ(config.userFilePath, row.userFilePath);
    EXPECT_EQ(config.plainListPath, row.plainListPath);
    EXPECT_EQ(config.colorListPath, row.colorListPath);
  }
}

// What --check learns of a reading: the line ends that no LF followed, and
// the failure handed back instead of stopping, with the values read until
// then.
TEST(ConfigTest, AReadingTellsALoneCrAndHandsBackItsFailure) {
  struct Row {
    std::string bytes;
    bool loneCr;
    uint16_t error;
    const char* why;
  };
  const Row rows[] = {
      {"B\r\n1\r\nu\r\np\r\nc\r\n", false, 0, "CR LF throughout"},
      {"B\r\n1\r\nu\r\np\r\nc\r", false, 0, "line 5's own end is never read"},
      {"B\r1\ru\rp\rc\r", true, 0, "CR alone throughout"},
      {"B\r\r\n1\r\nu\r\np\r\nc\r\n", true, 0, "CR CR LF after line 1"},
      {"B\r\n1\r\nu\r\np\r\r\nc\r\n", true, 0, "CR CR LF after line 4"},
      {"B\n1\nu\np\nc\n", false, 0, "LF alone: no line end at all"},
      {"B\r\n\r\r\n1\r\nu\r\n", false, 0, "blank lines before the number are skipped"},
      {"B\r1x\r\n", true, 106, "a bad number after a lone CR"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    StringSource source(row.bytes);
    const ConfigReading reading = readConfigValues(source);
    EXPECT_EQ(reading.loneCr, row.loneCr);
    EXPECT_EQ(reading.error, row.error);
    // The step and the partial values are compared only for a failure. In "B\r1x\r\n" the name is
    // complete before the bad number stops the reading.
    if (row.error != 0) {
      EXPECT_EQ(reading.step, failure::Step::configNumber);
      EXPECT_EQ(reading.values.bbsName, "B") << "the values read before the failure";
      EXPECT_EQ(reading.values.userFilePath, "") << "nothing read after it";
    }
  }
}

// A read that fails is the failure told, whatever the reading would have
// made of the bytes it had by then: the fuzzer found a number ("$1") whose
// next read failed told as 106, a bad number.
TEST(ConfigTest, AReadThatFailsIsTheFailureTold) {
  // Hands at most `most` bytes a read, and fails every read from `failFrom`.
  class FailingSource : public ByteSource {
   public:
    FailingSource(std::string bytes, std::size_t most, std::size_t failFrom)
        : bytes_(std::move(bytes)), most_(most), failFrom_(failFrom) {}
    platform::Result<std::size_t> read(uint8_t* buffer, std::size_t size) override {
      // Tested before anything is copied, so with failFrom 0 even the first read fails, and every
      // read after the limit fails again.
      if (at_ >= failFrom_) return platform::Failure{base::kGeneralFailure, 0};
      // Also capped by the distance to the failure, so no byte beyond it is handed over: with 9 a
      // read and failFrom 12 the reads give 9, then 3, then fail.
      const std::size_t count = std::min({size, most_, bytes_.size() - at_, failFrom_ - at_});
      std::copy_n(bytes_.data() + at_, count, buffer);
      at_ += count;
      return count;
    }

   private:
    std::string bytes_;
    std::size_t most_;
    std::size_t failFrom_;
    std::size_t at_ = 0;
  };
  // The literal is cut between \0 and the digit 0, since joined they would be read as one octal
  // escape.
  constexpr char kFound[] =
      "\n$1\x01n\x02\0\0\0\0\0\0\0?\0\0\0?\0"
      "0\x01 \t\r\n$1\0T\x01n\xffnam";
  // The length is passed because the bytes contain NULs, at which a plain conversion would stop;
  // the - 1 leaves out the literal's own terminator.
  const std::string found(kFound, sizeof kFound - 1);
  // Moves the failure through every position before the end, so it falls inside a line end, a
  // token or a number in turn, and the answer must be the same each time.
  for (std::size_t failFrom = 0; failFrom < found.size(); ++failFrom) {
    SCOPED_TRACE(failFrom);
    FailingSource source(found, 9, failFrom);
    const ConfigReading reading = readConfigValues(source);
    EXPECT_EQ(reading.error, base::kGeneralFailure);
    EXPECT_EQ(reading.step, failure::Step::configRead);
  }
}

// The limits are tried one step too far: 2147483648 is refused with a minus sign too, and
// $100000000 needs 33 bits. "1x" fails where "1 comment" passes, because the number must end at a
// blank or a line end.
TEST(ConfigDeathTest, ABadNumberStopsTheRunWith106) {
  const char* const cases[] = {
      "B\r\n\r\nUSERS.DAT\r\n",  // empty line 2, a path on line 3
      "B\r\n1x\r\n",
      "B\r\n-\r\n",
      "B\r\n$\r\n",
      "B\r\n+-1\r\n",
      "B\r\n2147483648\r\n",
      "B\r\n-2147483648\r\n",
      "B\r\n$100000000\r\n",
      "B\r\n$1G\r\n",
      "B\r\n12\xFF\r\n",
  };
  for (const char* bytes : cases) {
    SCOPED_TRACE(bytes);
    // EXPECT_EXIT runs the statement in a child process, so the exit does not end the tests. The
    // empty pattern accepts whatever is on standard error; only the status is judged.
    EXPECT_EXIT(parse(bytes), ::testing::ExitedWithCode(106), "");
  }
}

}  // namespace
}  // namespace kstn::driver
