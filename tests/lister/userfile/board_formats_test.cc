// The readers of other packages' user bases, record by record: each built
// record against the fields of the equivalent record of the board's own
// file, and the records whose fields are not what their format says.
#include "lister/userfile/board_formats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture/board_base_builder.h"
#include "lister/userfile/user_format.h"

namespace kstn::userfile {
namespace {

// The fields of the equivalent record; purged stands for the deleted bit.
struct Fields {
  std::string handle;
  std::string location;
  std::string birthDate;
  std::string lastCallDate;
  // The raw byte the record must hold: a letter, '?' where the source says so, or 0 where a
  // Synchronet source leaves the field empty.
  uint8_t sex;
  bool purged;
  // Sixteen bits wide, so a row with a larger source count expects it cut down: 65537 becomes 1.
  uint16_t calls;
  uint16_t posts;
  // Signed, so a source count with bit 31 set is expected as a negative number: 0xFFFFFFFF becomes
  // -1.
  int32_t uploadK;
  int32_t downloadK;
};

void expectFields(const UserRecord& record, const Fields& want) {
  EXPECT_EQ(record.handle, want.handle);
  EXPECT_EQ(record.location, want.location);
  EXPECT_EQ(record.birthDate, want.birthDate);
  EXPECT_EQ(record.lastCallDate, want.lastCallDate);
  EXPECT_EQ(record.sex, want.sex);
  EXPECT_EQ(isDeleted(record), want.purged);
  // The flags byte must be exactly the deleted bit or zero. A decoder that let any other flag of
  // the source through would pass the isDeleted check above and fail here.
  EXPECT_EQ(record.statusFlags, want.purged ? kDeletedBit : 0);
  EXPECT_EQ(record.calls, want.calls);
  EXPECT_EQ(record.posts, want.posts);
  EXPECT_EQ(record.uploadK, want.uploadK);
  EXPECT_EQ(record.downloadK, want.downloadK);
}

// The span points into `text` and copies nothing, so the string must outlive every use of the
// span. The length comes from size(), so NUL bytes inside a record are kept.
std::span<const uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

using Decoder = bool (*)(std::span<const uint8_t>, DecodeSpace&, UserRecord&);

// Decodes `bytes`, which must succeed, and checks the fields.
void expectDecoded(Decoder decode, const std::string& bytes, const Fields& want) {
  // Space and record are new for each call, so nothing from an earlier row can stand in for a
  // field the decoder left unset. Both stay alive until the comparison is over.
  DecodeSpace space;
  UserRecord record;
  // A failed ASSERT returns from this helper only. The fields of a refused record are then not
  // compared, and the caller's loop goes on to its next row.
  ASSERT_TRUE(decode(bytesOf(bytes), space, record));
  expectFields(record, want);
}

// Reports only whether the decoder accepts the bytes; the record is thrown away. The tests of
// malformed records use it because they expect false and have no fields to compare.
bool decodes(Decoder decode, const std::string& bytes) {
  DecodeSpace space;
  UserRecord record;
  return decode(bytesOf(bytes), space, record);
}

// The account that the user.tab rows start from. Numbers are text here, and the transfer totals
// are bytes, not kilobytes: 2048 must come out as 2 and 1023 as 0. A change to a value here needs
// the same change in `plain` of the test below.
fixture::SynchronetAccount synchronet(std::string alias) {
  fixture::SynchronetAccount account;
  account.alias = std::move(alias);
  account.location = "Anytown, ST";
  account.birth = "19750315";
  account.gender = "M";
  account.misc = "0";
  account.lastOn = "20240115T093000Z";
  account.logons = "12";
  account.posts = "3";
  account.uploadBytes = "2048";
  account.downloadBytes = "1023";
  return account;
}

TEST(BoardFormatsTest, SynchronetUserTabLines) {
  struct Case {
    fixture::SynchronetAccount account;
    Fields want;
    const char* why;
  };
  // Each row starts from a new copy of the ordinary account and changes only what it is about, so
  // a failing row points at that one field.
  auto with = [](auto change) {
    fixture::SynchronetAccount account = synchronet("Sysop");
    change(account);
    return account;
  };
  const Fields plain{"Sysop", "Anytown, ST", "03/15/75", "01/15/24", 'M', false, 12, 3, 2, 0};
  // The counterpart of `with` for the expected side: it copies `plain` and changes the copy, so
  // fields a row doesn't mention are still checked against their ordinary values.
  auto fields = [&](auto change) {
    Fields want = plain;
    change(want);
    return want;
  };
  const Case cases[] = {
      {synchronet("Sysop"), plain, "an ordinary account; 1023 bytes are 0 KB"},
      {with([](auto& a) { a.misc = "1"; }), fields([](Fields& f) { f.purged = true; }), "DELETED"},
      {with([](auto& a) { a.misc = "40"; }), fields([](Fields& f) { f.purged = true; }),
       "INACTIVE"},
      {with([](auto& a) { a.misc = "FFFFFFBE"; }), plain, "every other bit, upper case"},
      {with([](auto& a) { a.misc = ""; }), plain, "empty flags are none"},
      {with([](auto& a) {
         // Empty numbers must read as 0 and an empty gender as a zero byte; neither is a reason to
         // refuse the line. The flags keep their "0" here because the row above covers them.
         a.alias = "";
         a.location = "";
         a.birth = "";
         a.gender = "";
         a.lastOn = "";
         a.logons = "";
         a.posts = "";
         a.uploadBytes = "";
         a.downloadBytes = "";
       }),
       {"", "", "", "", 0, false, 0, 0, 0, 0},
       "every field empty"},
      {with([](auto& a) { a.birth = "03/15/75"; }), plain, "a legacy MM/DD/YY birth date"},
      {with([](auto& a) { a.birth = "15/03/75"; }),
       fields([](Fields& f) { f.birthDate = "15/03/75"; }),
       "a legacy DD/MM/YY birth date is kept as it is"},
      {with([](auto& a) { a.birth = "20051231"; }),
       fields([](Fields& f) { f.birthDate = "12/31/05"; }), "CCYYMMDD of this century"},
      {with([](auto& a) { a.lastOn = "20221006T1453Z"; }),
       fields([](Fields& f) { f.lastCallDate = "10/06/22"; }), "a time without seconds"},
      {with([](auto& a) { a.lastOn = "19991231T235959"; }),
       fields([](Fields& f) { f.lastCallDate = "12/31/99"; }), "no Z"},
      {with([](auto& a) { a.gender = "F"; }), fields([](Fields& f) { f.sex = 'F'; }), "female"},
      {with([](auto& a) { a.gender = "?"; }), fields([](Fields& f) { f.sex = '?'; }),
       "unknown, as a zero byte is written"},
      {with([](auto& a) {
         // 65537 is 0x10001, whose low 16 bits are 1, and 4294967295 is 0xFFFFFFFF, whose low 16
         // bits are 65535. A count too large for the record is cut, not clamped and not refused.
         a.logons = "65537";
         a.posts = "4294967295";
       }),
       fields([](Fields& f) {
         f.calls = 1;
         f.posts = 65535;
       }),
       "calls and posts keep their low 16 bits"},
      {with([](auto& a) {
         a.uploadBytes = "4398046511104";  // 2^42: 2^32 KB
         // This is 2^64 - 1, the largest value accepted. Divided by 1024 it is 2^54 - 1, whose low
         // 32 bits are all ones, which is -1 in a signed field.
         a.downloadBytes = "18446744073709551615";
       }),
       fields([](Fields& f) {
         f.uploadK = 0;
         f.downloadK = -1;
       }),
       "kilobytes keep their low 32 bits"},
      {with([](auto& a) {
         // The 0xFF byte shows that the contents of a column the record has no use for don't
         // affect the result.
         a.columns = {{50, "ignored\xFF"}};
       }),
       plain, "later columns"},
      {with([](auto& a) { a.alias = "Caf\x82 \xDB"; }),
       fields([](Fields& f) { f.handle = "Caf\x82 \xDB"; }), "CP437 bytes kept"},
  };
  for (const Case& row : cases) {
    // The checks sit in a shared helper, so a failure's own location is the same for every row.
    // The trace adds the row's reason to the message and tells them apart.
    SCOPED_TRACE(row.why);
    expectDecoded(decodeSynchronetLine, fixture::buildUserTabLine(row.account, 1), row.want);
  }
}

// Each line is the ordinary one, which the test above decodes, with one thing wrong, so a refusal
// can be put down to that one thing. The decoder must return false for the whole line and not skip
// the bad field.
TEST(BoardFormatsTest, SynchronetUserTabLinesNotAsTheFormatSays) {
  struct Case {
    std::string line;
    const char* why;
  };
  // Returns the built line, not the account as `with` does above, because some rows damage bytes
  // that no account field controls.
  auto line = [](auto change) {
    fixture::SynchronetAccount account = synchronet("Sysop");
    change(account);
    return fixture::buildUserTabLine(account, 1);
  };
  std::string noLineEnd = line([](auto&) {});
  // The last byte of the 1000 is the line feed. Replacing it keeps the length right, so the
  // missing line end is the only fault.
  noLineEnd.back() = '\t';
  std::string carriageReturn = line([](auto&) {});
  // Byte 998 is the one just before the line feed, so the line now ends in CR LF at its full
  // length, as a file converted to DOS line ends might.
  carriageReturn[998] = '\r';
  const Case cases[] = {
      {noLineEnd, "no LF at byte 999"},
      {carriageReturn, "a CR inside the line"},
      {line([](auto& a) { a.alias = std::string("A\x1B[2J", 5); }), "an escape in a text"},
      {line([](auto& a) { a.alias = std::string(256, 'a'); }), "a text over 255 bytes"},
      {line([](auto& a) { a.logons = "12x"; }), "a number that is not digits"},
      {line([](auto& a) { a.logons = "-1"; }), "a sign"},
      {line([](auto& a) { a.uploadBytes = "18446744073709551616"; }), "past 64 bits"},
      {line([](auto& a) { a.misc = "G"; }), "flags not hexadecimal"},
      {line([](auto& a) { a.lastOn = "2024011"; }), "a short date"},
      {line([](auto& a) { a.lastOn = "20241315T0000Z"; }), "month 13"},
      {line([](auto& a) { a.lastOn = "20240100T0000Z"; }), "day 0"},
      {line([](auto& a) { a.lastOn = "20240115 0930"; }), "no T"},
      {line([](auto& a) { a.lastOn = "20240115T09Z"; }), "a short time"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    EXPECT_FALSE(decodes(decodeSynchronetLine, row.line));
  }
  // Cutting off the first byte leaves the line feed at the end, so this line is one byte short but
  // still properly ended.
  EXPECT_FALSE(decodes(decodeSynchronetLine, line([](auto&) {}).substr(1))) << "999 bytes";
}

// The user.dat counterpart of synchronet(). It gives the same expected fields from different
// spellings: a slashed birth date, hexadecimal seconds for the last call, and a single character
// for the sex.
fixture::SynchronetDatAccount synchronetDat(std::string alias) {
  fixture::SynchronetDatAccount account;
  account.alias = std::move(alias);
  account.location = "Anytown, ST";
  account.birth = "03/15/75";
  // Only the date reaches the record, so any second of that day would satisfy the rows.
  account.lastOn = "65A4FC48";  // 2024-01-15 09:30:00 UTC
  account.logons = "12";
  account.posts = "3";
  account.uploadBytes = "2048";
  account.downloadBytes = "1023";
  account.sex = 'M';
  account.misc = "00000000";
  return account;
}

TEST(BoardFormatsTest, SynchronetUserDatRecords) {
  struct Case {
    fixture::SynchronetDatAccount account;
    Fields want;
    const char* why;
  };
  auto with = [](auto change) {
    fixture::SynchronetDatAccount account = synchronetDat("Sysop");
    change(account);
    return account;
  };
  const Fields plain{"Sysop", "Anytown, ST", "03/15/75", "01/15/24", 'M', false, 12, 3, 2, 0};
  auto fields = [&](auto change) {
    Fields want = plain;
    change(want);
    return want;
  };
  // The estimates are worked out in kilobytes and rounded down: 10.1G is 10.1 x 1048576 =
  // 10590617.6, so 10590617. 4096T is 4096 x 2^30 = 2^42, whose low 32 bits are 0. The plain
  // number 4294967295 is bytes, and divided by 1024 gives 4194303. A last call of FFFFFFFF must be
  // read unsigned; as a signed number it would be one second before 1970.
  const Case cases[] = {
      {synchronetDat("Sysop"), plain, "an ordinary account"},
      {with([](auto& a) { a.misc = "00000001"; }), fields([](Fields& f) { f.purged = true; }),
       "DELETED"},
      {with([](auto& a) { a.misc = "00000040"; }), fields([](Fields& f) { f.purged = true; }),
       "INACTIVE"},
      {with([](auto& a) { a.misc = "ffffffbe"; }), plain, "other bits, lower case"},
      {with([](auto& a) { a.birth = "19750315"; }), plain, "a CCYYMMDD birth date (3.19)"},
      {with([](auto& a) { a.lastOn = "00000000"; }), fields([](Fields& f) { f.lastCallDate = ""; }),
       "never called"},
      {with([](auto& a) { a.lastOn = "7FFFFFFF"; }),
       fields([](Fields& f) { f.lastCallDate = "01/19/38"; }), "the last 31-bit second"},
      {with([](auto& a) { a.lastOn = "FFFFFFFF"; }),
       fields([](Fields& f) { f.lastCallDate = "02/07/06"; }), "2106, unsigned"},
      {with([](auto& a) {
         // Unlike the user.tab row of the same kind, this one empties the flags too. An empty last
         // call gives an empty date, just as eight zeros do.
         a.alias = "";
         a.location = "";
         a.birth = "";
         a.lastOn = "";
         a.logons = "";
         a.posts = "";
         a.uploadBytes = "";
         a.downloadBytes = "";
         a.misc = "";
         a.sex = 0;
       }),
       {"", "", "", "", 0, false, 0, 0, 0, 0},
       "every field empty (ETX at once)"},
      {with([](auto& a) { a.alias = std::string(25, 'A'); }),
       fields([](Fields& f) { f.handle = std::string(25, 'A'); }), "an alias of its whole width"},
      {with([](auto& a) {
         a.logons = "65535";
         // 99999 - 65536 = 34463. Five digits can hold more than 16 bits, so cutting happens in
         // this format as well.
         a.posts = "99999";
       }),
       fields([](Fields& f) {
         f.calls = 65535;
         f.posts = 34463;
       }),
       "five digits; 99999 keeps its low 16 bits"},
      {with([](auto& a) { a.uploadBytes = "4294967295"; }),
       fields([](Fields& f) { f.uploadK = 4194303; }), "ten digits"},
      {with([](auto& a) { a.uploadBytes = "10.1G"; }),
       fields([](Fields& f) { f.uploadK = 10590617; }), "an estimate: 10.1 x 1024^2 KB"},
      {with([](auto& a) { a.uploadBytes = "4096T"; }), fields([](Fields& f) { f.uploadK = 0; }),
       "4096 TB is 2^42 KB: low 32 bits"},
      {with([](auto& a) { a.downloadBytes = "1.5K"; }), fields([](Fields& f) { f.downloadK = 1; }),
       "1.5 KB rounds down"},
      {with([](auto& a) { a.sex = 'F'; }), fields([](Fields& f) { f.sex = 'F'; }), "female"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    expectDecoded(decodeSynchronetDat, fixture::buildUserDatRecord(row.account), row.want);
  }
}

TEST(BoardFormatsTest, SynchronetUserDatRecordsNotAsTheFormatSays) {
  struct Case {
    fixture::SynchronetDatAccount account;
    const char* why;
  };
  auto with = [](auto change) {
    fixture::SynchronetDatAccount account = synchronetDat("Sysop");
    change(account);
    return account;
  };
  // Most of these values begin with something valid, so a decoder that stopped at the first bad
  // character would accept them: "1 2" as 1, "10.1X" as 10.1. The hexadecimal rows have the bad
  // digit last, which shows that the field is checked to its end.
  const Case cases[] = {
      {with([](auto& a) { a.logons = "1 2"; }), "a blank in a number"},
      {with([](auto& a) { a.misc = "0000000Z"; }), "flags not hexadecimal"},
      {with([](auto& a) { a.lastOn = "65A4FC4G"; }), "a last call not hexadecimal"},
      {with([](auto& a) { a.uploadBytes = "10.1X"; }), "an unknown unit"},
      {with([](auto& a) { a.uploadBytes = ".5G"; }), "no whole part"},
      {with([](auto& a) { a.uploadBytes = "5.G"; }), "no fraction after the point"},
      {with([](auto& a) { a.uploadBytes = "G"; }), "a unit alone"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    EXPECT_FALSE(decodes(decodeSynchronetDat, fixture::buildUserDatRecord(row.account)));
  }
  // ETX at the start of a field marks it empty, so the bytes are ones that empty texts and numbers
  // may begin with. The length is what this check is about.
  EXPECT_FALSE(decodes(decodeSynchronetDat, std::string(833, '\x03'))) << "833 bytes";
}

// Mystic records are binary: the birth date is a Julian day number, the last call a packed DOS
// date and time, and the totals are already kilobytes. That is why uploadK is 2 here where the
// Synchronet accounts have 2048.
fixture::MysticAccount mystic(std::string handle) {
  fixture::MysticAccount account;
  account.handle = std::move(handle);
  account.city = "Anytown";
  account.birthday = fixture::julianDay(1975, 3, 15);
  account.gender = 'M';
  account.lastOn = fixture::dosDateTime(2024, 1, 15, 9, 30, 0);
  account.calls = 12;
  account.posts = 3;
  account.uploadK = 2;
  account.downloadK = 0;
  return account;
}

TEST(BoardFormatsTest, MysticRecords) {
  struct Case {
    fixture::MysticAccount account;
    Fields want;
    const char* why;
  };
  auto with = [](auto change) {
    fixture::MysticAccount account = mystic("Sysop");
    change(account);
    return account;
  };
  const Fields plain{"Sysop", "Anytown", "03/15/75", "01/15/24", 'M', false, 12, 3, 2, 0};
  auto fields = [&](auto change) {
    Fields want = plain;
    change(want);
    return want;
  };
  // Only bit 0x04 marks a deleted user; 0xFFFFFFFB is all the others together and must leave the
  // record undeleted. Dates lose their century, so 1900 and 2000 both end in "00".
  const Case cases[] = {
      {mystic("Sysop"), plain, "an ordinary account"},
      {with([](auto& a) { a.flags = 0x04; }), fields([](Fields& f) { f.purged = true; }),
       "UserDeleted"},
      {with([](auto& a) { a.flags = 0xFFFFFFFB; }), plain, "every other flag, locked out too"},
      {with([](auto& a) {
         // A day number of 0 and a DOS date of 0 both mean no date and give empty texts, not a
         // refusal. The counts aren't touched, so the ordinary 12, 3 and 2 are still expected.
         a.handle = "";
         a.city = "";
         a.birthday = 0;
         a.gender = 'U';
         a.lastOn = 0;
       }),
       {"", "", "", "", 'U', false, 12, 3, 2, 0},
       "no texts, no dates, a new record's sex"},
      {with([](auto& a) { a.birthday = 2451545; }),
       fields([](Fields& f) { f.birthDate = "01/01/00"; }), "Julian day 2451545 is 2000-01-01"},
      {with([](auto& a) { a.birthday = fixture::julianDay(1900, 2, 28); }),
       fields([](Fields& f) { f.birthDate = "02/28/00"; }), "1900"},
      {with([](auto& a) { a.lastOn = fixture::dosDateTime(1980, 1, 1, 0, 0, 0); }),
       fields([](Fields& f) { f.lastCallDate = "01/01/80"; }), "the first DOS date"},
      {with([](auto& a) { a.lastOn = fixture::dosDateTime(2107, 12, 31, 23, 59, 58); }),
       fields([](Fields& f) { f.lastCallDate = "12/31/07"; }), "the last DOS date"},
      {with([](auto& a) { a.handle = std::string(30, 'H'); }),
       fields([](Fields& f) { f.handle = std::string(30, 'H'); }), "a handle of 30"},
      {with([](auto& a) {
         // 0x10001 keeps its low 16 bits, 1. The kilobyte fields keep all 32 bits but are read as
         // signed, so 0x80000000 becomes INT32_MIN.
         a.calls = 0x10001;
         a.posts = 0xFFFFFFFF;
         a.uploadK = 0x80000000;
         a.downloadK = 0xFFFFFFFF;
       }),
       fields([](Fields& f) {
         f.calls = 1;
         f.posts = 65535;
         f.uploadK = INT32_MIN;
         f.downloadK = -1;
       }),
       "values over the 16-bit widths; kilobytes as the board's signed fields"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    expectDecoded(decodeMystic, fixture::buildMysticRecord(row.account), row.want);
  }
}

TEST(BoardFormatsTest, MysticRecordsNotAsTheFormatSays) {
  struct Case {
    fixture::MysticAccount account;
    const char* why;
  };
  auto with = [](auto change) {
    fixture::MysticAccount account = mystic("Sysop");
    change(account);
    return account;
  };
  // The limits are tested one step past what is allowed: the test above accepts a handle of 30,
  // and Julian day 1721426 is the first day of the year 1. Day number 0 is below that too, but it
  // means no date and is accepted.
  const Case cases[] = {
      {with([](auto& a) { a.handle = std::string(31, 'H'); }), "a handle of 31"},
      {with([](auto& a) { a.city = std::string(26, 'C'); }), "a city of 26"},
      {with([](auto& a) { a.birthday = -1; }), "a negative day number"},
      {with([](auto& a) { a.birthday = 1721425; }), "before the year 1"},
      {with([](auto& a) { a.lastOn = fixture::dosDateTime(2024, 13, 1, 0, 0, 0); }), "month 13"},
      {with([](auto& a) { a.lastOn = fixture::dosDateTime(2024, 1, 0, 0, 0, 0); }), "day 0"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    EXPECT_FALSE(decodes(decodeMystic, fixture::buildMysticRecord(row.account)));
  }
}

// City and state are separate fields that the decoder joins with ", ". The birth date is three
// numbers, and its year counts from 1900.
fixture::WwivAccount wwiv(std::string name) {
  fixture::WwivAccount account;
  account.name = std::move(name);
  account.city = "Anytown";
  account.state = "ST";
  account.lastOn = "01/15/24";
  account.sex = 'M';
  account.birthMonth = 3;
  account.birthDay = 15;
  // 75 is 1975. The count goes on past 99, so 105 in a row below is 2005 and must be written "05".
  account.birthYear = 75;
  account.logons = 12;
  account.posts = 3;
  account.uploadK = 2;
  account.downloadK = 0;
  return account;
}

TEST(BoardFormatsTest, WwivRecords) {
  struct Case {
    fixture::WwivAccount account;
    Fields want;
    const char* why;
  };
  auto with = [](auto change) {
    fixture::WwivAccount account = wwiv("SYSOP");
    change(account);
    return account;
  };
  const Fields plain{"SYSOP", "Anytown, ST", "03/15/75", "01/15/24", 'M', false, 12, 3, 2, 0};
  auto fields = [&](auto change) {
    Fields want = plain;
    change(want);
    return want;
  };
  // Either of the bits 0x01 and 0x02 makes the record deleted; 0xFC is the other six. The ", "
  // belongs in a location only if both city and state are there, so a missing one leaves no stray
  // comma.
  const Case cases[] = {
      {wwiv("SYSOP"), plain, "an ordinary account"},
      {with([](auto& a) { a.inactive = 0x01; }), fields([](Fields& f) { f.purged = true; }),
       "deleted"},
      {with([](auto& a) { a.inactive = 0x02; }), fields([](Fields& f) { f.purged = true; }),
       "inactive"},
      {with([](auto& a) { a.inactive = 0xFC; }), plain, "other bits"},
      {with([](auto& a) { a.state = ""; }), fields([](Fields& f) { f.location = "Anytown"; }),
       "no state"},
      {with([](auto& a) { a.city = ""; }), fields([](Fields& f) { f.location = "ST"; }), "no city"},
      {with([](auto& a) {
         // 30 characters, the two of ", " and the two of the state make 34, and none may be cut.
         a.city = std::string(30, 'C');
         a.state = "XY";
       }),
       fields([](Fields& f) { f.location = std::string(30, 'C') + ", XY"; }),
       "the longest location"},
      {with([](auto& a) {
         // "Never." is not a date, yet the record is accepted. With the Unix time also 0 there is
         // no last call to show, so the date is empty.
         a.lastOn = "Never.";
         a.lastOnTime = 0;
       }),
       fields([](Fields& f) { f.lastCallDate = ""; }), "a new user never called"},
      {with([](auto& a) {
         // The Unix time counts only when the text is empty. The row after this one sets the time
         // to 1, a second in 1970, beside a good text and still expects the text's date.
         a.lastOn = "";
         a.lastOnTime = 1705311000;  // 2024-01-15 09:30 UTC
       }),
       plain, "no text: the Unix time"},
      {with([](auto& a) { a.lastOnTime = 1; }), plain, "the text comes first"},
      {with([](auto& a) {
         // Month, day and year all zero mean that no birth date was given. A day of 0 beside a
         // real month is refused instead, as the next test checks.
         a.birthMonth = 0;
         a.birthDay = 0;
         a.birthYear = 0;
       }),
       fields([](Fields& f) { f.birthDate = ""; }), "no birth date"},
      {with([](auto& a) { a.birthYear = 105; }),
       fields([](Fields& f) { f.birthDate = "03/15/05"; }), "born 2005"},
      {with([](auto& a) { a.sex = 'N'; }), fields([](Fields& f) { f.sex = 'N'; }),
       "sex not yet asked"},
      {with([](auto& a) {
         a.name = std::string(30, 'N');
         // Puts an 'X' over the NUL that would end the 30-character name. The decoder must then
         // stop at the field's width, giving 31 characters, and not read on into the next field.
         a.rawBytes = {{30, 'X'}};
       }),
       fields([](Fields& f) { f.handle = std::string(30, 'N') + "X"; }),
       "a name without its NUL runs to the field's width"},
      {with([](auto& a) {
         // 65535 is the most a 16-bit count can hold, so nothing is cut here. Only the kilobytes
         // change their look, as unsigned 32-bit values read as signed ones.
         a.logons = 65535;
         a.posts = 65535;
         a.uploadK = 0xFFFFFFFF;
         a.downloadK = 0x80000000;
       }),
       fields([](Fields& f) {
         f.calls = 65535;
         f.posts = 65535;
         f.uploadK = -1;
         f.downloadK = INT32_MIN;
       }),
       "the widest values"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    expectDecoded(decodeWwiv, fixture::buildWwivRecord(row.account), row.want);
  }
}

TEST(BoardFormatsTest, WwivRecordsNotAsTheFormatSays) {
  // Builds the record at once, since the rows need only its bytes.
  auto with = [](auto change) {
    fixture::WwivAccount account = wwiv("SYSOP");
    change(account);
    return fixture::buildWwivRecord(account);
  };
  EXPECT_FALSE(decodes(decodeWwiv, with([](auto& a) { a.birthMonth = 13; }))) << "month 13";
  // Month and year are still set, so this is a broken date and not the all-zero form that stands
  // for none.
  EXPECT_FALSE(decodes(decodeWwiv, with([](auto& a) { a.birthDay = 0; }))) << "day 0";
  EXPECT_FALSE(decodes(decodeWwiv, with([](auto& a) { a.birthDay = 32; }))) << "day 32";
}

TEST(BoardFormatsTest, CivilDates) {
  struct Case {
    CivilDate got;
    CivilDate want;
    const char* why;
  };
  // Both conversions must follow the Gregorian leap year rule: 2000 is divisible by 400 and has a
  // February 29, while 1900 is divisible by 100 only and has none. So day 2415079 is February 28,
  // 1900, and the very next one is March 1.
  const Case cases[] = {
      {civilFromUnixTime(0), {1970, 1, 1}, "the epoch"},
      {civilFromUnixTime(951782400), {2000, 2, 29}, "a leap day of a year divisible by 400"},
      {civilFromUnixTime(4294967295u), {2106, 2, 7}, "the last 32-bit second"},
      {civilFromJulianDay(2451545), {2000, 1, 1}, "J2000"},
      {civilFromJulianDay(2415079), {1900, 2, 28}, "1900 has no leap day"},
      {civilFromJulianDay(2415080), {1900, 3, 1}, "the day after"},
      {civilFromJulianDay(1721426), {1, 1, 1}, "the first day of the year 1"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    // Year, month and day are compared one by one, so a failure shows which part is wrong.
    EXPECT_EQ(row.got.year, row.want.year);
    EXPECT_EQ(row.got.month, row.want.month);
    EXPECT_EQ(row.got.day, row.want.day);
  }
}

TEST(UserFormatTest, NamesAndGuesses) {
  // Turning a format into its name and back must give the same format, so no two formats listed
  // here can share a name.
  for (const Format format :
       {Format::synchronet, Format::synchronetDat, Format::mystic, Format::wwiv, Format::enigma}) {
    EXPECT_EQ(formatByName(formatName(format)), format);
  }
  // An unknown name gives no value, not some default format, and the match is exact down to the
  // case of the letters.
  EXPECT_EQ(formatByName(""), std::nullopt);
  EXPECT_EQ(formatByName("Synchronet"), std::nullopt) << "names are lower case";

  struct Case {
    std::string file;
    std::optional<Format> want;
    const char* why;
  };
  const std::string tab = fixture::buildUserTab({synchronet("a"), synchronet("b")});
  const std::string dat = fixture::buildUserDat({synchronetDat("a")});
  const std::string mys = fixture::buildMysticUsers({mystic("a"), mystic("b")});
  const std::string wwivUsers = fixture::buildWwivUsers({wwiv("a")});
  // The explicit length 16 keeps the NUL that ends the SQLite signature. In the rows of zero bytes
  // only the size differs: 2 x 1567 is a whole number of the board's records, while 1024 bytes fit
  // no format. One byte added to a good user.tab is enough to rule it out.
  const Case cases[] = {
      {"", std::nullopt, "empty"},
      {std::string("SQLite format 3\0", 16) + std::string(4080, '\0'), Format::enigma, "SQLite"},
      {tab, Format::synchronet, "user.tab"},
      {tab + "x", std::nullopt, "user.tab and a byte"},
      {dat, Format::synchronetDat, "user.dat"},
      {std::string(1567 * 2, '\0'), Format::board, "the board's own records"},
      {mys, Format::mystic, "Mystic"},
      {wwivUsers, Format::wwiv, "WWIV"},
      {std::string(1024, '\0'), std::nullopt, "one 1024-byte record is no WWIV user base"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    // Only the first 4096 bytes are handed over, with the size of the whole file beside them, so
    // the guess must rest on the file's start and its length. Shorter files are passed whole.
    // `head` is a named variable because the span points into it.
    const std::string head = row.file.substr(0, 4096);
    EXPECT_EQ(guessFormat(bytesOf(head), row.file.size()), row.want);
  }
}

}  // namespace
}  // namespace kstn::userfile
