// ENiGMA½'s user base through the real program, the databases written by
// SQLite itself (support/enigma_base.h): each listing must be byte for byte
// the listing of the equivalent user file of the board's own format, built
// field by field by the test's own rules; a database that is not ENiGMA½'s,
// or not what SQLite writes, stops with one line.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fixture/user_file_builder.h"
#include "support/board.h"
#include "support/bytes.h"
#include "support/enigma_base.h"
#include "support/random_fields.h"
#include "support/skip.h"

namespace kstn::test {
namespace {

using fixture::RecordSpec;

#define KSTN_NEED_SQLITE()                                                            \
  do {                                                                                \
    if (!haveSqliteBuilder()) KSTN_SKIP_WITHOUT_TOOL("python3's sqlite3 is missing"); \
  } while (false)

// The CP437 text the listing shows of a text given to the builder: a
// control byte, and the byte 7F that stands for a character CP437 lacks,
// become "?"; cut to the field's width.
std::string shown(const std::string& text, std::size_t width) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out += byte < 0x20 || byte == 0x7F ? '?' : c;
  }
  return out.substr(0, width);
}

// One account both ways: the rows ENiGMA½ keeps and the equivalent record.
struct Account {
  EnigmaAccount rows;
  RecordSpec record;
};

RecordSpec purgedRecord() {
  RecordSpec spec;
  spec.sex = 0;
  spec.statusByte = 0x02;
  return spec;
}

// The equivalent user file: ids without a row are purged records.
std::string equivalentFile(const std::vector<Account>& accounts) {
  std::vector<RecordSpec> records;
  for (const Account& account : accounts) {
    while (static_cast<int64_t>(records.size()) + 1 < account.rows.id) {
      records.push_back(purgedRecord());
    }
    records.push_back(account.record);
  }
  return fixture::buildUserFile(records);
}

std::vector<EnigmaAccount> rowsOf(const std::vector<Account>& accounts) {
  std::vector<EnigmaAccount> rows;
  for (const Account& account : accounts) rows.push_back(account.rows);
  return rows;
}

struct Outcome {
  ProgramResult result;
  std::string plain;
  std::string colour;
};

Outcome runOn(Board& board, std::vector<std::string> arguments) {
  ProgramRun options;
  options.arguments = std::move(arguments);
  options.withTerminal = true;
  Outcome outcome{board.run(options), "", ""};
  if (board.dir().exists("LIST.TXT")) outcome.plain = board.plain();
  if (board.dir().exists("LIST.COL")) outcome.colour = board.colour();
  return outcome;
}

Outcome runBoardFile(const std::string& userFile, const std::string& listMode = "0") {
  Board board({}, listMode);
  board.setUserFile(userFile);
  return runOn(board, {});
}

// The run on the database the builder writes of `accounts`.
Outcome runEnigma(const std::vector<EnigmaAccount>& accounts, const EnigmaOptions& options,
                  const std::string& listMode = "0") {
  Board board({}, listMode);
  buildEnigmaBase(board.dir(), "USERS.DAT", accounts, options);
  const bool wal = board.dir().exists("USERS.DAT-wal");
  const std::string walBytes = wal ? board.dir().read("USERS.DAT-wal") : "";
  Outcome outcome = runOn(board, {"--format", "enigma"});
  if (wal) {
    EXPECT_SAME_BYTES(board.dir().read("USERS.DAT-wal"), walBytes) << "the WAL changed";
  }
  return outcome;
}

void expectSameOutcome(const Outcome& got, const Outcome& want) {
  EXPECT_EQ(got.result.exitStatus, want.result.exitStatus);
  EXPECT_SAME_BYTES(got.result.standardOutput, want.result.standardOutput);
  EXPECT_SAME_BYTES(got.result.terminal, want.result.terminal);
  EXPECT_SAME_BYTES(got.plain, want.plain);
  EXPECT_SAME_BYTES(got.colour, want.colour);
}

// The fixed table: every property missing, NULL, empty or set; numbers as
// text and with ".0", past 16 and 32 bits; every timestamp form ENiGMA½ has
// written; removed ids; texts past the board's widths and past a page (on
// the smallest pages they spill to overflow chains); UTF-8 letters CP437
// has and characters it lacks.
std::vector<Account> tableOfAccounts() {
  std::vector<Account> accounts;
  auto add = [&](int64_t id, std::string name, std::vector<EnigmaProperty> properties,
                 RecordSpec record) {
    Account account;
    account.rows = {id, name, std::move(properties)};
    record.handle = shown(name, 107);
    accounts.push_back(std::move(account));
    accounts.back().record = std::move(record);
  };
  auto record = [](std::string location, uint8_t sex, std::string birth, std::string last) {
    RecordSpec spec;
    spec.location = std::move(location);
    spec.sex = sex;
    spec.birthDate = std::move(birth);
    spec.lastCallDate = std::move(last);
    return spec;
  };
  RecordSpec sysop = record("Anytown, CA", 'M', "05/17/70", "12/31/24");
  sysop.calls = 1234;
  sysop.posts = 56;
  sysop.uploadK = 4882;
  sysop.downloadK = 2;
  add(1, "SYSOP",
      {{"location", "Anytown, CA"},
       {"sex", "M"},
       {"birthdate", "1970-05-17T00:00:00.000-07:00"},
       {"last_login_timestamp", "2024-12-31T23:59:59.999+05:30"},
       {"login_count", "1234"},
       {"post_count", "56.0"},
       {"ul_total_bytes", "5000000"},
       {"dl_total_bytes", "2048.0"},
       {"account_status", "2"},
       {"theme_id", "luciano_blocktronics"}},
      sysop);
  // Nothing but a name: every field empty or 0.
  add(2, "Quiet", {}, record("", 0, "", ""));
  // UTC timestamps of the versions of late 2018, numbers past the fields.
  RecordSpec wide = record("\x82t\x82", 'F', "02/29/00", "01/01/99");
  wide.calls = static_cast<uint16_t>(70000);
  wide.posts = static_cast<uint16_t>(65536 + 7);
  wide.uploadK = static_cast<int32_t>(static_cast<uint32_t>(18446744073709551615ull / 1024));
  wide.downloadK = static_cast<int32_t>(static_cast<uint32_t>(5000000000000ull / 1024));
  add(4, "J\x82r\x93me \x7f",
      {{"location", "\x82t\x82"},
       {"sex", "F"},
       {"birthdate", "2000-02-29T00:00:00.000Z"},
       {"last_login_timestamp", "2099-01-01T00:00:00Z"},
       {"login_count", "70000.0"},
       {"post_count", "65543"},
       {"ul_total_bytes", "18446744073709551615"},
       {"dl_total_bytes", "5000000000000"},
       {"account_status", "0"}},
      wide);
  // Properties set to NULL or empty, a lower-case sex, an inactive and a
  // locked account: listed all the same.
  add(5, "Newbie",
      {{"location", std::nullopt},
       {"sex", "m"},
       {"birthdate", ""},
       {"last_login_timestamp", std::nullopt},
       {"login_count", ""},
       {"post_count", std::nullopt},
       {"account_status", "1"}},
      record("", 'm', "", ""));
  add(6, "Locked out", {{"sex", "\x7fM"}, {"account_status", "3"}}, record("", '?', "", ""));
  // Texts longer than the board's fields and than a small page.
  const std::string longName = std::string(150, 'N') + "\x7f" + std::string(500, 'n');
  const std::string longPlace = "\x01\x1b[2J" + std::string(3000, 'L') + "\x7f";
  add(9, longName, {{"location", longPlace}, {"sex", "Male"}},
      record(shown(longPlace, 206), 'M', "", ""));
  // Box drawing and the last CP437 letters.
  add(10, "\xc9\xcd\xbb \xe1\xe6\xff",
      {{"location", "\xb0\xb1\xb2\xdb"}, {"birthdate", "1969-07-20T20:17:40.000-05:00"}},
      record("\xb0\xb1\xb2\xdb", 0, "07/20/69", ""));
  return accounts;
}

TEST(EnigmaBaseE2eTest, ATableOfAccountsListsAsItsEquivalentUserFile) {
  KSTN_NEED_SQLITE();
  const std::vector<Account> accounts = tableOfAccounts();
  const Outcome want = runBoardFile(equivalentFile(accounts));
  ASSERT_EQ(want.result.exitStatus, 0) << escapeBytes(want.result.standardOutput);
  struct Row {
    const char* what;
    EnigmaOptions options;
  };
  const Row rows[] = {
      {"pages of 512 bytes", {512, false, false, false, false, false, {}}},
      {"pages of 1024 bytes, all in the WAL", {1024, true, false, false, false, false, {}}},
      {"pages of 4096 bytes", {4096, false, false, false, false, false, {}}},
      {"pages of 8192 bytes, all in the WAL", {8192, true, false, false, false, false, {}}},
      {"pages of 65536 bytes", {65536, false, false, false, false, false, {}}},
      {"pages of 65536 bytes, all in the WAL", {65536, true, false, false, false, false, {}}},
      {"a torn WAL tail", {1024, false, true, false, false, false, {}}},
      {"a damaged WAL tail", {4096, false, false, true, false, false, {}}},
      {"a WAL of big-endian checksums", {2048, true, false, false, true, false, {}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    expectSameOutcome(runEnigma(rowsOf(accounts), row.options), want);
  }
}

// Accounts removed with `oputil user rm` leave ids without a row: purged
// lines, the last id the last line; every property goes with the account.
TEST(EnigmaBaseE2eTest, RemovedAccountsAreListedAsPurged) {
  KSTN_NEED_SQLITE();
  std::vector<Account> accounts = tableOfAccounts();
  for (const bool walOnly : {false, true}) {
    SCOPED_TRACE(walOnly ? "in the WAL" : "checkpointed");
    EnigmaOptions options;
    options.pageSize = 512;
    options.walOnly = walOnly;
    options.deleted = {1, 5, 10};
    std::vector<Account> kept;
    for (const Account& account : accounts) {
      if (account.rows.id != 1 && account.rows.id != 5 && account.rows.id != 10) {
        kept.push_back(account);
      }
    }
    const Outcome want = runBoardFile(equivalentFile(kept));
    ASSERT_EQ(want.result.exitStatus, 0);
    expectSameOutcome(runEnigma(rowsOf(accounts), options), want);
  }
  // No account at all: nobody is listed.
  const Outcome none = runBoardFile(fixture::buildUserFile({}));
  expectSameOutcome(runEnigma({}, {}), none);
}

using Random = RandomFields;

// Up to `longest` bytes, CP437 letters and symbols, control bytes and
// characters CP437 lacks among them, often plain letters.
std::string randomText(Random& random, std::size_t longest) {
  std::string out;
  const std::size_t length = static_cast<std::size_t>(random.below(longest + 1));
  for (std::size_t i = 0; i < length; ++i) {
    out += random.chance(60) ? static_cast<char>('a' + random.below(26))
                             : static_cast<char>(1 + random.below(255));  // never NUL
  }
  return out;
}

std::string twoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

// A timestamp in one of ENiGMA½'s forms, and its MM/DD/YY.
std::string timestamp(Random& random, std::string& date) {
  const int year = random.between(1900, 2099);
  const int month = random.between(1, 12);
  const int day = random.between(1, 28);
  date = twoDigits(month) + "/" + twoDigits(day) + "/" + twoDigits(year % 100);
  std::string text = std::to_string(year) + "-" + twoDigits(month) + "-" + twoDigits(day) + "T" +
                     twoDigits(random.between(0, 23)) + ":" + twoDigits(random.between(0, 59)) +
                     ":" + twoDigits(random.between(0, 59));
  if (random.chance(70)) text += ".123";
  switch (random.below(3)) {
    case 0:
      return text + "Z";
    case 1:
      return text + "-" + twoDigits(random.between(0, 12)) + ":00";
    default:
      return text + "+" + twoDigits(random.between(0, 14)) + ":30";
  }
}

std::vector<Account> randomAccounts(Random& random, std::size_t accountCount) {
  std::vector<Account> accounts;
  std::set<std::string> names;
  int64_t id = 0;
  for (std::size_t i = 0; i < accountCount; ++i) {
    id += random.chance(80) ? 1 : random.between(2, 5);
    Account account;
    account.rows.id = id;
    std::string name = randomText(random, random.chance(10) ? 300 : 25);
    if (!names.insert(name).second) {
      name += " " + std::to_string(id);
      names.insert(name);
    }
    account.rows.userName = name;
    RecordSpec& record = account.record;
    record.sex = 0;
    record.handle = shown(name, 107);
    std::vector<EnigmaProperty>& properties = account.rows.properties;
    if (random.chance(80)) {
      const std::string place = randomText(random, random.chance(10) ? 2000 : 30);
      properties.push_back({"location", place});
      record.location = shown(place, 206);
    }
    if (random.chance(80)) {
      const std::string sex =
          random.chance(80) ? (random.chance(50) ? "M" : "F") : randomText(random, 2);
      properties.push_back({"sex", sex});
      record.sex = sex.empty() ? uint8_t{0} : static_cast<uint8_t>(shown(sex, 1)[0]);
    }
    if (random.chance(80)) properties.push_back({"birthdate", timestamp(random, record.birthDate)});
    if (random.chance(80)) {
      properties.push_back({"last_login_timestamp", timestamp(random, record.lastCallDate)});
    }
    struct Count {
      const char* name;
      int bits;
    };
    for (const Count count : {Count{"login_count", 32}, Count{"post_count", 32},
                              Count{"ul_total_bytes", 64}, Count{"dl_total_bytes", 64}}) {
      if (!random.chance(80)) continue;
      const uint64_t value = random.number(count.bits);
      properties.push_back({count.name, std::to_string(value) + (random.chance(30) ? ".0" : "")});
      const std::string property = count.name;
      if (property == "login_count") record.calls = static_cast<uint16_t>(value);
      if (property == "post_count") record.posts = static_cast<uint16_t>(value);
      const auto kilobytes = static_cast<int32_t>(static_cast<uint32_t>(value / 1024));
      if (property == "ul_total_bytes") record.uploadK = kilobytes;
      if (property == "dl_total_bytes") record.downloadK = kilobytes;
    }
    if (random.chance(50)) {
      properties.push_back({"account_status", std::to_string(random.between(0, 3))});
    }
    accounts.push_back(std::move(account));
  }
  return accounts;
}

TEST(EnigmaBaseE2eTest, RandomUserBasesListAsTheirEquivalentUserFiles) {
  KSTN_NEED_SQLITE();
  const unsigned pageSizes[] = {512, 1024, 2048, 4096, 16384, 65536};
  for (const uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random random(seed * 104729);
    const std::vector<Account> accounts =
        randomAccounts(random, static_cast<std::size_t>(random.between(1, 150)));
    const std::string listMode = seed % 2 == 0 ? "1" : "0";
    const Outcome want = runBoardFile(equivalentFile(accounts), listMode);
    ASSERT_EQ(want.result.exitStatus, 0) << escapeBytes(want.result.standardOutput);
    EnigmaOptions options;
    options.pageSize = pageSizes[seed - 1];
    options.walOnly = seed % 3 == 0;
    expectSameOutcome(runEnigma(rowsOf(accounts), options, listMode), want);
  }
}

// Counts kept as SQLite numbers (a column of no type keeps them so): an
// integer or a whole real is the count, low bits and kilobytes as for text.
TEST(EnigmaBaseE2eTest, CountsStoredAsNumbers) {
  KSTN_NEED_SQLITE();
  RecordSpec record;
  record.sex = 0;
  record.handle = "numbers";
  record.calls = static_cast<uint16_t>(70000);
  record.posts = 12;
  record.uploadK = 4882;
  record.downloadK = static_cast<int32_t>(static_cast<uint32_t>((uint64_t{1} << 52) / 1024));
  Account account;
  account.rows = {1,
                  "numbers",
                  {{"login_count", "70000", "int"},
                   {"post_count", "12.0", "real"},
                   {"ul_total_bytes", "5000000", "int"},
                   {"dl_total_bytes", "4503599627370496.0", "real"}}};
  account.record = record;
  EnigmaOptions options;
  options.untypedValues = true;
  const Outcome want = runBoardFile(equivalentFile({account}));
  ASSERT_EQ(want.result.exitStatus, 0);
  expectSameOutcome(runEnigma(rowsOf({account}), options), want);

  // A fraction, a negative number and one past 64 bits are no count.
  const Outcome stopped = runBoardFile(fixture::buildUserFile({}) + "x");
  for (const EnigmaProperty& bad :
       {EnigmaProperty{"login_count", "1.5", "real"}, EnigmaProperty{"post_count", "-1", "int"},
        EnigmaProperty{"ul_total_bytes", "1e20", "real"}}) {
    SCOPED_TRACE(bad.name + " " + *bad.value);
    Outcome got = runEnigma({{1, "a", {bad}}}, options);
    EXPECT_EQ(got.result.standardOutput, "Runtime error 100 at 0002:0129.\r\n");
    got.result.standardOutput = stopped.result.standardOutput;
    expectSameOutcome(got, stopped);
  }
}

// What a stop leaves: the listing's header and no user, as the board's own
// file leaves when its first record cannot be read.
Outcome stoppedBeforeAnyUser() {
  Outcome want = runBoardFile(fixture::buildUserFile({}) + "x");
  EXPECT_EQ(want.result.standardOutput, "Runtime error 100 at 0002:0106.\r\n");
  want.result.standardOutput = "Runtime error 100 at 0002:0129.\r\n";
  return want;
}

// Replaces the first `from` in the bytes by `to`, of the same length.
void replaceOnce(std::string& bytes, const std::string& from, const std::string& to) {
  const std::size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  bytes.replace(at, from.size(), to);
}

// Databases that are not ENiGMA½'s user base, or not what SQLite writes,
// stop with 100 at the field step before any user is listed: one line,
// never a crash, never an endless listing.
TEST(EnigmaBaseE2eTest, ADatabaseNotAsItsFormatSaysStops) {
  KSTN_NEED_SQLITE();
  const Outcome want = stoppedBeforeAnyUser();
  std::vector<EnigmaAccount> many;
  for (int64_t id = 1; id <= 200; ++id) {
    many.push_back({id, "user " + std::to_string(id), {{"location", std::string(40, 'x')}}});
  }
  struct Row {
    const char* what;
    std::vector<EnigmaAccount> accounts;
    std::function<void(std::string&)> damage;
  };
  const std::vector<Row> rows = {
      {"a count that is no number", {{1, "a", {{"login_count", "12a"}}}}, [](std::string&) {}},
      {"a negative count", {{1, "a", {{"post_count", "-1"}}}}, [](std::string&) {}},
      {"a count past 64 bits",
       {{1, "a", {{"ul_total_bytes", "18446744073709551616"}}}},
       [](std::string&) {}},
      {"a fraction", {{1, "a", {{"dl_total_bytes", "12.5"}}}}, [](std::string&) {}},
      {"a date that is no date", {{1, "a", {{"birthdate", "yesterday"}}}}, [](std::string&) {}},
      {"a month 13",
       {{1, "a", {{"last_login_timestamp", "2024-13-01T00:00:00.000Z"}}}},
       [](std::string&) {}},
      {"an id of 0", {{0, "root"}, {1, "a"}}, [](std::string&) {}},
      {"an id far past the rows", {{1, "a"}, {int64_t{1} << 62, "far"}}, [](std::string&) {}},
      {"a table of other columns",
       {{1, "a"}},
       [](std::string& db) { replaceOnce(db, "user_name", "user_nick"); }},
      {"no user table",
       {{1, "a"}},
       [](std::string& db) { replaceOnce(db, "tableuseruser", "tableusexusex"); }},
      {"another magic", {{1, "a"}}, [](std::string& db) { db[0] = 'Q'; }},
      {"UTF-16 text", {{1, "a"}}, [](std::string& db) { db[59] = 2; }},
      {"a page size that is none", {{1, "a"}}, [](std::string& db) { db[16] = 3; }},
      {"cut short", many, [](std::string& db) { db.resize(db.size() / 2); }},
      {"a b-tree that points back at itself", many,
       [](std::string& db) {
         // The user table's root, page 2 of 512 bytes, is an interior page
         // of so many rows: its right-most child becomes itself.
         ASSERT_EQ(db[512], '\x05');
         db.replace(512 + 8, 4, std::string("\0\0\0\x02", 4));
       }},
      {"a child past the database", many,
       [](std::string& db) { db.replace(512 + 8, 4, std::string("\x7f\0\0\x02", 4)); }},
      {"a cell past its page", many,
       [](std::string& db) { db.replace(512 + 12, 2, std::string("\x7f\xff", 2)); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Board board({});
    EnigmaOptions options;
    options.pageSize = 512;
    buildEnigmaBase(board.dir(), "USERS.DAT", row.accounts, options);
    std::string db = board.dir().read("USERS.DAT");
    row.damage(db);
    board.setUserFile(db);
    expectSameOutcome(runOn(board, {"--format", "enigma"}), want);
  }
}

// What cannot be a database is not read on: standard input of endless
// zeros stops at its first bytes, and a WAL beside the database that is a
// FIFO (no writer will come) or a device is neither waited on nor read.
TEST(EnigmaBaseE2eTest, WhatCannotBeADatabaseIsNotReadOn) {
  KSTN_NEED_SQLITE();
  {
    SCOPED_TRACE("endless zeros on standard input");
    Board board({});
    board.setConfig(configBytes("Test", "0", "", "LIST.TXT", "LIST.COL"));
    ProgramRun run;
    run.arguments = {"--format", "enigma"};
    run.stdinFile = "/dev/zero";
    run.timeoutSeconds = 20;
    const ProgramResult result = board.run(run);
    EXPECT_EQ(result.exitStatus, 100);
    EXPECT_EQ(result.standardOutput, "Runtime error 100 at 0002:0129.\r\n");
  }
#ifndef _WIN32
  const Outcome want = stoppedBeforeAnyUser();
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "a WAL that is a FIFO" : "a WAL that is a device");
    Board board({});
    buildEnigmaBase(board.dir(), "USERS.DAT", {{1, "a"}}, EnigmaOptions{});
    const std::string wal = board.dir().file("USERS.DAT-wal");
    ::unlink(wal.c_str());
    if (fifo) {
      ASSERT_EQ(::mkfifo(wal.c_str(), 0600), 0);
    } else {
      ASSERT_EQ(::symlink("/dev/zero", wal.c_str()), 0);
    }
    expectSameOutcome(runOn(board, {"--format", "enigma"}), want);
  }
#endif
}

// The WAL beside the database is read as the database is, and is never
// written: a listing named after it, or standard output opened on it, is
// refused as one on the user file is, by the run and by --check alike, and
// the WAL keeps every byte.
TEST(EnigmaBaseE2eTest, TheWalIsNeverWrittenOver) {
  KSTN_NEED_SQLITE();
  EnigmaOptions walOnly;
  walOnly.walOnly = true;
  struct Row {
    const char* what;
    std::string plainList;  // line 4 of kstn.cfg
    bool stdoutOnWal;
    bool check;
    int status;
    std::string found;  // in standard output
  };
  const std::vector<Row> rows = {
      {"the plain listing", "USERS.DAT-wal", false, false, 5, "Runtime error 005 at 0003:0042."},
      {"--check of the plain listing", "USERS.DAT-wal", false, true, 5, "the user file's WAL"},
#ifndef _WIN32
      {"the listings on standard output", "", true, false, 5, ""},
      {"--check on standard output", "", true, true, 5, ""},
#endif
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Board board({});
    buildEnigmaBase(board.dir(), "USERS.DAT", {{1, "a"}, {2, "b"}}, walOnly);
    const std::string wal = board.dir().read("USERS.DAT-wal");
    ASSERT_GT(wal.size(), 32u);
    board.setConfig(configBytes("Test", "0", "USERS.DAT", row.plainList, "LIST.COL"));
    ProgramRun run;
    run.arguments = {"--format", "enigma"};
    if (row.check) run.arguments.insert(run.arguments.begin(), "--check");
    int descriptor = -1;
#ifndef _WIN32
    if (row.stdoutOnWal) {
      descriptor = ::open(board.dir().file("USERS.DAT-wal").c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(descriptor, 0);
      run.stdoutDescriptor = descriptor;
    }
#endif
    const ProgramResult result = board.run(run);
#ifndef _WIN32
    if (descriptor >= 0) ::close(descriptor);
#endif
    EXPECT_EQ(result.exitStatus, row.status);
    if (!row.found.empty()) {
      EXPECT_NE(result.standardOutput.find(row.found), std::string::npos) << result.standardOutput;
    }
    EXPECT_SAME_BYTES(board.dir().read("USERS.DAT-wal"), wal);
    EXPECT_FALSE(board.dir().exists("LIST.COL"));
  }
}

// --check knows the format: an ENiGMA½ database read without --format is
// named, and --format enigma on a file that is no SQLite database stops.
TEST(EnigmaBaseE2eTest, TheCheckKnowsTheFormat) {
  KSTN_NEED_SQLITE();
  struct Row {
    std::vector<std::string> arguments;
    bool sqlite;
    int status;
    std::string found;
  };
  const Row rows[] = {
      {{"--check"}, true, 100, "give --format enigma"},
      {{"--check", "--format", "enigma"}, true, 0, "would complete"},
      {{"--check", "--format", "enigma"},
       false,
       100,
       "is not an SQLite database: it looks like the board's own user file: give no --format."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.found);
    Board board(twoUsers());
    if (row.sqlite) buildEnigmaBase(board.dir(), "USERS.DAT", {{1, "a"}});
    ProgramRun options;
    options.arguments = row.arguments;
    const ProgramResult result = board.run(options);
    EXPECT_EQ(result.exitStatus, row.status) << result.standardOutput;
    EXPECT_NE(result.standardOutput.find(row.found), std::string::npos) << result.standardOutput;
  }
}

}  // namespace
}  // namespace kstn::test
