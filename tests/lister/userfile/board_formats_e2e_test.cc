// Other packages' user bases through the real program: random user bases of
// each format and the equivalent user file of the board's own format, built
// field by field by the test's own rules, must give the same listings, the
// same standard output and the same status, byte for byte; and the stops of
// a record that is cut short or not what its format says.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fixture/board_base_builder.h"
#include "lister/driver/command_line.h"
#include "support/board.h"
#include "support/bytes.h"
#include "support/random_fields.h"

namespace kstn::test {
namespace {

using fixture::RecordSpec;

// The equivalent record's date text.
std::string mmddyy(int month, int day, int year) {
  // Forty bytes are enough for three ints of up to eleven characters, two slashes and the
  // terminator.
  char text[40];
  // The remainder keeps the sign of a negative year in C++, so 100 is added and the remainder
  // taken again: -1 becomes 99, and 2005 becomes 05.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", month, day, ((year % 100) + 100) % 100);
  return text;
}

// A Unix time's UTC date by the C library, a reader of its own.
std::string utcDate(uint64_t seconds) {
  const time_t time = static_cast<time_t>(seconds);
  struct tm parts;
  // The date is taken in UTC, so the expected text doesn't depend on the time zone of the machine.
  // tm_mon counts from 0 and tm_year from 1900, hence the corrections below.
  gmtime_r(&time, &parts);
  return mmddyy(parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900);
}

using Random = RandomFields;

// Bytes a text of each format may hold: printable and CP437 bytes, the
// pipe of colour codes too; for the binary formats also control bytes but
// their terminators.
std::string textBytes(bool controls, const std::string& exclude) {
  std::string alphabet;
  // The counter is an int because a byte could never exceed 0xFF and the loop wouldn't end.
  // Starting at 1 keeps NUL out even when control bytes are allowed.
  for (int byte = controls ? 1 : 0x20; byte <= 0xFF; ++byte) {
    if (exclude.find(static_cast<char>(byte)) == std::string::npos) {
      alphabet += static_cast<char>(byte);
    }
  }
  // Repeating the letter and the space gives them many more places in the alphabet than any other
  // byte has.
  return alphabet + std::string(40, 'a') + std::string(10, ' ');
}

// The order matters: the first four entries are nonempty, and mysticBase draws from those alone.
// The empty last entry stands for a sex that isn't given.
const std::string kSexes[] = {"M", "F", "m", "?", " ", "U", "N", ""};

// Builds the part of the expected record that the formats share. The call, post and transfer
// figures are left to the caller, since each format has its own rule for bringing them to the
// record's widths.
RecordSpec equivalent(std::string handle, std::string location, std::string birth,
                      std::string lastCall, uint8_t sex, bool purged) {
  RecordSpec spec;
  spec.handle = std::move(handle);
  spec.location = std::move(location);
  spec.birthDate = std::move(birth);
  spec.lastCallDate = std::move(lastCall);
  spec.sex = sex;
  // A purged account is expressed as bit 0x02 of the status byte, whichever flag marked it in the
  // source format.
  spec.statusByte = purged ? 0x02 : 0x00;
  return spec;
}

// Both sides describe the same accounts in the same order. The test of damaged records relies on
// this when it takes the first twenty specs to match the first twenty accounts.
struct Pair {
  std::string userBase;
  std::vector<RecordSpec> equivalent;
};

Pair synchronetBase(Random& random, std::size_t accounts) {
  Pair pair;
  std::vector<fixture::SynchronetAccount> lines;
  const std::string alphabet = textBytes(false, "\t\x7F");
  for (std::size_t i = 0; i < accounts; ++i) {
    fixture::SynchronetAccount a;
    a.alias = random.text(25, alphabet);
    a.location = random.text(30, alphabet);
    std::string birth;
    const int y = random.between(1920, 2015);
    const int m = random.between(1, 12);
    // Stopping at 28 gives a day that exists in each month, so the birth dates are real ones.
    const int d = random.between(1, 28);
    // The birth date comes as eight digits, as slashed text or not at all. The expected record has
    // the slashed form for the first two, so 19750315 must list like 03/15/75.
    switch (random.below(3)) {
      case 0: {
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
        a.birth = text;
        birth = mmddyy(m, d, y);
        break;
      }
      case 1:
        a.birth = birth = mmddyy(m, d, y);
        break;
      default:
        break;
    }
    std::string lastCall;
    if (random.chance(80)) {
      const int ly = random.between(1995, 2099);
      const int lm = random.between(1, 12);
      // Up to 31 whatever the month, so 31 February can occur; the expected text keeps the day as
      // written.
      const int ld = random.between(1, 31);
      char text[32];
      // The time comes with or without seconds. The shorter format leaves the last argument
      // unused, which printf allows, and the time of day has no part in the expected date.
      std::snprintf(text, sizeof text,
                    random.chance(50) ? "%04d%02d%02dT%02d%02d%02dZ" : "%04d%02d%02dT%02d%02dZ", ly,
                    lm, ld, random.between(0, 23), random.between(0, 59), random.between(0, 59));
      a.lastOn = text;
      lastCall = mmddyy(lm, ld, ly);
    }
    a.gender = kSexes[random.below(std::size(kSexes))];
    const uint64_t misc = random.number(32);
    char hex[24];
    // Hex digits in either case and without leading zeros, so the reader has to accept both cases
    // and varying lengths.
    std::snprintf(hex, sizeof hex, random.chance(50) ? "%llx" : "%llX",
                  static_cast<unsigned long long>(misc));
    a.misc = hex;
    const uint64_t logons = random.number(32);
    const uint64_t posts = random.number(32);
    const uint64_t up = random.number(64);
    const uint64_t down = random.number(64);
    a.logons = std::to_string(logons);
    a.posts = std::to_string(posts);
    a.uploadBytes = std::to_string(up);
    a.downloadBytes = std::to_string(down);
    // Either of the bits 0x01 and 0x40 marks the account as purged: 0x40 does, 0x02 alone doesn't.
    // An empty gender becomes byte 0.
    RecordSpec spec =
        equivalent(a.alias, a.location, birth, lastCall,
                   a.gender.empty() ? 0 : static_cast<uint8_t>(a.gender[0]), (misc & 0x41) != 0);
    // The counts are drawn wider than the record's 16 bits and keep their low bits: 65537 logons
    // are expected as 1.
    spec.calls = static_cast<uint16_t>(logons);
    spec.posts = static_cast<uint16_t>(posts);
    // Divided first and cut to 32 bits afterwards. 2^41 bytes are 2^31 K, which the signed field
    // holds as -2^31; cutting first would lose the high bits and give 0.
    spec.uploadK = static_cast<int32_t>(static_cast<uint32_t>(up / 1024));
    spec.downloadK = static_cast<int32_t>(static_cast<uint32_t>(down / 1024));
    lines.push_back(a);
    pair.equivalent.push_back(spec);
  }
  pair.userBase = fixture::buildUserTab(lines);
  return pair;
}

Pair synchronetDatBase(Random& random, std::size_t accounts) {
  Pair pair;
  std::vector<fixture::SynchronetDatAccount> records;
  // Control bytes may appear in these texts, except 0x03, CR and LF, which would be taken for the
  // end of a field or record.
  const std::string alphabet = textBytes(true, "\x03\r\n");
  for (std::size_t i = 0; i < accounts; ++i) {
    fixture::SynchronetDatAccount a;
    a.alias = random.text(25, alphabet);
    a.location = random.text(30, alphabet);
    std::string birth;
    if (random.chance(70)) {
      const int y = random.between(1920, 2015);
      // Both sides receive the one finished text, so it doesn't matter in which order the
      // arguments draw their numbers.
      a.birth = birth = mmddyy(random.between(1, 12), random.between(1, 28), y);
    }
    std::string lastCall;
    // Zero means that the account never called: the field is still written, as 00000000, while the
    // expected date stays empty.
    const uint64_t lastOn = random.chance(80) ? random.number(32) : 0;
    char hex[24];
    std::snprintf(hex, sizeof hex, "%08llX", static_cast<unsigned long long>(lastOn));
    a.lastOn = hex;
    if (lastOn != 0) lastCall = utcDate(lastOn);
    a.sex = static_cast<uint8_t>(random.below(256));
    const uint64_t misc = random.number(32);
    std::snprintf(hex, sizeof hex, "%08llx", static_cast<unsigned long long>(misc));
    a.misc = hex;
    // The range passes 65535 on purpose, so that some counts wrap: 70000 is expected as 4464.
    const uint64_t logons = random.below(100000);
    const uint64_t posts = random.below(100000);
    a.logons = std::to_string(logons);
    a.posts = std::to_string(posts);
    RecordSpec spec = equivalent(a.alias, a.location, birth, lastCall, a.sex, (misc & 0x41) != 0);
    spec.calls = static_cast<uint16_t>(logons);
    spec.posts = static_cast<uint16_t>(posts);
    // Exact counts of up to ten digits, or estimates in gigabytes.
    const uint64_t up = random.below(10000000000ull);
    a.uploadBytes = std::to_string(up);
    spec.uploadK = static_cast<int32_t>(static_cast<uint32_t>(up / 1024));
    const uint64_t tenths = random.below(100000);  // up to 9999.9G
    a.downloadBytes = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "G";
    // The multiplication comes before the division so that the tenth isn't lost: 1.5G is 15
    // tenths, and 15 * 1048576 / 10 = 1572864 K. Large estimates exceed 32 bits and are cut like
    // the exact counts.
    spec.downloadK = static_cast<int32_t>(static_cast<uint32_t>(tenths * 1024 * 1024 / 10));
    records.push_back(a);
    pair.equivalent.push_back(spec);
  }
  pair.userBase = fixture::buildUserDat(records);
  return pair;
}

Pair mysticBase(Random& random, std::size_t accounts) {
  Pair pair;
  std::vector<fixture::MysticAccount> records;
  // Nothing is excluded here, so the texts may hold CR, LF and other control bytes.
  const std::string alphabet = textBytes(true, "");
  for (std::size_t i = 0; i < accounts; ++i) {
    fixture::MysticAccount a;
    a.handle = random.text(30, alphabet);
    a.city = random.text(25, alphabet);
    a.flags = static_cast<uint32_t>(random.number(32));
    std::string birth;
    // When no birth date is drawn the field keeps its default, and the expected text is empty.
    if (random.chance(80)) {
      const int y = random.between(1900, 2030);
      const int m = random.between(1, 12);
      const int d = random.between(1, 28);
      a.birthday = fixture::julianDay(y, m, d);
      birth = mmddyy(m, d, y);
    }
    std::string lastCall;
    if (random.chance(80)) {
      // A DOS date stores the year in seven bits counted from 1980, so 2107 is the last it can
      // express.
      const int y = random.between(1980, 2107);
      const int m = random.between(1, 12);
      const int d = random.between(1, 31);
      a.lastOn = fixture::dosDateTime(y, m, d, random.between(0, 23), random.between(0, 59),
                                      random.between(0, 59));
      lastCall = mmddyy(m, d, y);
    }
    // Limited to the first four entries, each of which has a character to take.
    a.gender = static_cast<uint8_t>(kSexes[random.below(4)][0]);
    a.calls = static_cast<uint32_t>(random.number(32));
    a.posts = static_cast<uint32_t>(random.number(32));
    a.uploadK = static_cast<uint32_t>(random.number(32));
    a.downloadK = static_cast<uint32_t>(random.number(32));
    RecordSpec spec =
        equivalent(a.handle, a.city, birth, lastCall, a.gender, (a.flags & 0x04) != 0);
    spec.calls = static_cast<uint16_t>(a.calls);
    spec.posts = static_cast<uint16_t>(a.posts);
    // The same 32 bits read as signed: 0xFFFFFFFF K is expected as -1.
    spec.uploadK = static_cast<int32_t>(a.uploadK);
    spec.downloadK = static_cast<int32_t>(a.downloadK);
    records.push_back(a);
    pair.equivalent.push_back(spec);
  }
  pair.userBase = fixture::buildMysticUsers(records);
  return pair;
}

Pair wwivBase(Random& random, std::size_t accounts) {
  Pair pair;
  std::vector<fixture::WwivAccount> records;
  const std::string alphabet = textBytes(true, "");
  for (std::size_t i = 0; i < accounts; ++i) {
    fixture::WwivAccount a;
    a.name = random.text(30, alphabet);
    a.city = random.text(30, alphabet);
    a.state = random.text(2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    std::string location = a.city;
    // The comma goes in only between two nonempty parts. With city or state missing, the location
    // is the other part alone, with no separator left over.
    if (!a.city.empty() && !a.state.empty()) location += ", ";
    location += a.state;
    std::string birth;
    if (random.chance(80)) {
      a.birthMonth = static_cast<uint8_t>(random.between(1, 12));
      a.birthDay = static_cast<uint8_t>(random.between(1, 31));
      // The year is a byte counted from 1900, so 205 means 2105 and is expected as 05.
      a.birthYear = static_cast<uint8_t>(random.below(256));
      birth = mmddyy(a.birthMonth, a.birthDay, 1900 + a.birthYear);
    }
    std::string lastCall;
    // Covers the two places a last call can come from. A date text wins whatever the time stamp
    // says, so the stamp beside it is random; with "Never." a nonzero stamp supplies the UTC date;
    // with neither the date is empty.
    switch (random.below(3)) {
      case 0:
        a.lastOn = lastCall =
            mmddyy(random.between(1, 12), random.between(1, 31), random.between(1980, 2099));
        a.lastOnTime = static_cast<uint32_t>(random.number(32));
        break;
      case 1:
        a.lastOn = "Never.";
        a.lastOnTime = static_cast<uint32_t>(random.number(32));
        if (a.lastOnTime != 0) lastCall = utcDate(a.lastOnTime);
        break;
      default:
        a.lastOn = "Never.";
        break;
    }
    // Index 0 of an empty std::string is a NUL, so the empty entry gives byte 0 here.
    a.sex = static_cast<uint8_t>(kSexes[random.below(std::size(kSexes))][0]);
    // A nonzero value doesn't by itself purge the account, since just the two low bits count
    // below: 4 leaves it listed and 5 purges it.
    a.inactive = static_cast<uint8_t>(random.chance(70) ? 0 : random.below(256));
    a.posts = static_cast<uint16_t>(random.number(16));
    a.logons = static_cast<uint16_t>(random.number(16));
    a.uploadK = static_cast<uint32_t>(random.number(32));
    a.downloadK = static_cast<uint32_t>(random.number(32));
    RecordSpec spec = equivalent(a.name, location, birth, lastCall, a.sex, (a.inactive & 3) != 0);
    // Both sides are 16 bits wide, so these counts need no cutting.
    spec.calls = a.logons;
    spec.posts = a.posts;
    spec.uploadK = static_cast<int32_t>(a.uploadK);
    spec.downloadK = static_cast<int32_t>(a.downloadK);
    records.push_back(a);
    pair.equivalent.push_back(spec);
  }
  pair.userBase = fixture::buildWwivUsers(records);
  return pair;
}

struct FormatCase {
  // Also passed to the program as the value of --format, so it must match the option's spelling.
  const char* name;
  std::function<Pair(Random&, std::size_t)> make;
};

const FormatCase kFormats[] = {
    {"synchronet", synchronetBase},
    {"synchronet-dat", synchronetDatBase},
    {"mystic", mysticBase},
    {"wwiv", wwivBase},
};

struct Outcome {
  ProgramResult result;
  std::string plain;
  std::string colour;
};

Outcome runBoard(const std::string& userFile, std::vector<std::string> arguments,
                 const std::string& listMode) {
  Board board({}, listMode);
  board.setUserFile(userFile);
  ProgramRun options;
  options.arguments = std::move(arguments);
  options.withTerminal = true;
  Outcome outcome{board.run(options), "", ""};
  // A listing that wasn't created stays an empty string, which lets runs that stop early be
  // compared in the same way as complete ones.
  if (board.dir().exists("LIST.TXT")) outcome.plain = board.plain();
  if (board.dir().exists("LIST.COL")) outcome.colour = board.colour();
  return outcome;
}

void expectSameOutcome(const Outcome& got, const Outcome& want) {
  // These checks aren't fatal, so one failing run shows each part that differs.
  EXPECT_EQ(got.result.exitStatus, want.result.exitStatus);
  EXPECT_SAME_BYTES(got.result.standardOutput, want.result.standardOutput);
  EXPECT_SAME_BYTES(got.result.terminal, want.result.terminal);
  EXPECT_SAME_BYTES(got.plain, want.plain);
  EXPECT_SAME_BYTES(got.colour, want.colour);
}

TEST(BoardFormatsE2eTest, RandomUserBasesListAsTheirEquivalentUserFiles) {
  for (const FormatCase& format : kFormats) {
    // The seed also picks the variant: 2 runs the other list mode, and 3 uses the --format=name
    // spelling in place of two separate arguments.
    for (const uint64_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(format.name) + ", seed " + std::to_string(seed));
      // Adding the name's length, which differs between the four formats, gives each its own
      // sequence for the same seed.
      Random random(seed * 7919 + std::string(format.name).size());
      const Pair pair = format.make(random, 1 + random.index(60));
      const std::string listMode = seed == 2 ? "1" : "0";
      const Outcome want = runBoard(fixture::buildUserFile(pair.equivalent), {}, listMode);
      // The reference run has to succeed first; otherwise two runs failing alike would count as
      // agreement.
      ASSERT_EQ(want.result.exitStatus, 0) << escapeBytes(want.result.standardOutput);
      const std::vector<std::string> arguments =
          seed == 3 ? std::vector<std::string>{std::string("--format=") + format.name}
                    : std::vector<std::string>{"7", "--format", format.name};
      expectSameOutcome(runBoard(pair.userBase, arguments, listMode), want);
    }
  }
}

// An empty user base lists nobody, as a user file of the board's record
// alone does; WWIV's has a record 0 to read, and fails as the board's does.
TEST(BoardFormatsE2eTest, EmptyUserBases) {
  const Outcome none = runBoard(fixture::buildUserFile({}), {}, "0");
  ASSERT_EQ(none.result.exitStatus, 0);
  const Outcome emptyBoard = runBoard("", {}, "0");
  ASSERT_EQ(emptyBoard.result.exitStatus, 100);
  for (const char* name : {"synchronet", "synchronet-dat", "mystic"}) {
    SCOPED_TRACE(name);
    expectSameOutcome(runBoard("", {"--format", name}, "0"), none);
  }
  expectSameOutcome(runBoard("", {"--format", "wwiv"}, "0"), emptyBoard);
  expectSameOutcome(runBoard(fixture::buildWwivUsers({}), {"--format", "wwiv"}, "0"), none);
}

// A record cut short stops with 100 at the read, a record not as its format
// says with 100 at its own location; either way after the records before it,
// with the listings the equivalent user file leaves when its next record is
// cut short.
TEST(BoardFormatsE2eTest, ARecordCutShortOrNotAsItsFormatSaysStops) {
  for (const FormatCase& format : kFormats) {
    SCOPED_TRACE(format.name);
    Random random(99);
    const Pair pair = format.make(random, 30);
    // The record size is worked out from the built base, 30 accounts long. WWIV's base has a
    // record 0 in front of them, so it is divided by 31 and the accounts start one record later.
    const std::size_t record =
        pair.userBase.size() / (std::string(format.name) == "wwiv" ? 31 : 30);
    const std::size_t first = std::string(format.name) == "wwiv" ? 1 : 0;
    // Users 1 to 20, and the 21st cut short.
    std::vector<RecordSpec> twenty(pair.equivalent.begin(), pair.equivalent.begin() + 20);
    // The single extra byte begins a 21st record that can't be read whole. This is the reference
    // for both halves of the loop body.
    const std::string equivalentCut = fixture::buildUserFile(twenty) + "x";
    const Outcome want = runBoard(equivalentCut, {}, "0");
    ASSERT_EQ(want.result.standardOutput, "Runtime error 100 at 0002:0106.\r\n");
    // Keeps the first twenty accounts and one byte of the next; with records of 1000 bytes and no
    // record 0 that is 20001 bytes.
    const std::string cut = pair.userBase.substr(0, (first + 20) * record + 1);
    expectSameOutcome(runBoard(cut, {"--format", format.name}, "0"), want);

    // The 21st record damaged where every format checks: Synchronet's line
    // end, user.dat's flags, Mystic's handle length, WWIV's birth month.
    std::string damaged = pair.userBase;
    // Start of the 21st account's record. The base keeps its full length here, so the stop must
    // come from the contents and not from a short read.
    const std::size_t at = (first + 20) * record;
    const std::string name = format.name;
    // Each byte breaks a rule of its format: offset 999 is the last byte of a 1000-byte record, Z
    // is no hex digit, 31 is one more than the longest handle, and there is no month 13.
    if (name == "synchronet") damaged[at + 999] = '\t';
    if (name == "synchronet-dat") damaged[at + 538] = 'Z';
    if (name == "mystic") damaged[at + 8] = 31;
    if (name == "wwiv") damaged[at + 630] = 13;
    Outcome got = runBoard(damaged, {"--format", format.name}, "0");
    EXPECT_EQ(got.result.standardOutput, "Runtime error 100 at 0002:0129.\r\n");
    // The location in the message is the one intended difference from the reference. It was
    // checked just above, so the output is replaced and the rest, listings included, can go
    // through the common comparison.
    got.result.standardOutput = want.result.standardOutput;
    expectSameOutcome(got, want);
  }
}

// An unknown name or a --format without one: refused with one line on
// standard error and status 242 before anything is opened or created, as an
// unknown option is.
TEST(BoardFormatsE2eTest, AFormatNotReadIsRefusedBeforeAnything) {
  const std::string see = " (see kstnlist --help)\n";
  struct Row {
    std::vector<std::string> arguments;
    std::string line;
  };
  const Row rows[] = {
      {{"--format", "pcboard"}, "kstnlist: unknown format 'pcboard' for --format" + see},
      {{"--format"}, "kstnlist: --format needs the name of a format" + see},
      {{"--check", "--format"}, "kstnlist: --format needs the name of a format" + see},
      {{"--format="}, "kstnlist: unknown format '' for --format" + see},
      {{"--format", "Synchronet"}, "kstnlist: unknown format 'Synchronet' for --format" + see},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Board board({});
    // An existing listing serves as a marker: a run that opened it for writing before refusing
    // would change or empty it.
    board.dir().write("LIST.TXT", "earlier");
    ProgramRun options;
    options.arguments = row.arguments;
    options.directory = board.dir().path();
    const ProgramResult result = runProgram(options);
    EXPECT_EQ(result.exitStatus, 242);
    EXPECT_EQ(result.standardOutput, "");
    // The first line depends on the row; what follows it is taken from the driver's own refusal
    // text, after its first line break, so the wording is kept in one place.
    EXPECT_EQ(result.standardError,
              row.line + driver::refusalText({}).substr(driver::refusalText({}).find('\n') + 1));
    EXPECT_EQ(board.dir().read("LIST.TXT"), "earlier");
    EXPECT_FALSE(board.dir().exists("LIST.COL"));
  }
}

// --check reads the user file in the format given, and names the
// --format that fits a file of another package's: a stop where the run
// would stop, a finding where it would list the file as the wrong kind.
TEST(BoardFormatsE2eTest, TheCheckJudgesTheFormatGivenAndNamesTheOneThatFits) {
  fixture::SynchronetAccount sysop;
  sysop.alias = "SYSOP";
  sysop.location = "Anytown";
  sysop.gender = "M";
  fixture::SynchronetAccount jane;
  jane.alias = "Jane";
  const std::string userTab = fixture::buildUserTab({sysop, jane});
  struct Row {
    std::vector<std::string> arguments;
    std::string userFile;
    int status;
    // Searched for anywhere in the output, so the rest of the report may change without touching
    // this table.
    std::string found;
  };
  const Row rows[] = {
      {{"--check"}, userTab, 100, "give --format synchronet"},
      {{"--check", "--format", "wwiv"},
       userTab,
       100,
       "not whole records of 1024: it looks like another package's user base: give --format "
       "synchronet"},
      {{"--check", "--format", "synchronet"}, userTab, 0, "would complete"},
      {{"--check", "--format", "synchronet"}, std::string(1000, '\t'), 0, "would complete"},
      {{"--check", "--format", "synchronet"},
       std::string(1001, '\t'),
       100,
       "not whole records of 1000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.found);
    Board board({});
    // The check reads the file from the board's directory. In the last two rows one extra byte
    // turns a single whole record of tabs, which passes, into a file that isn't whole records.
    board.dir().write("USERS.DAT", row.userFile);
    ProgramRun options;
    options.arguments = row.arguments;
    const ProgramResult result = board.run(options);
    EXPECT_EQ(result.exitStatus, row.status) << result.standardOutput;
    EXPECT_NE(result.standardOutput.find(row.found), std::string::npos) << result.standardOutput;
  }
}

}  // namespace
}  // namespace kstn::test
