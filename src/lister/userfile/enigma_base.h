// ENiGMA½'s user base, db/user.sqlite3: the table `user` (id INTEGER
// PRIMARY KEY, user_name) and its properties in `user_property` (user_id,
// prop_name, prop_value), read through the SQLite reader and turned into
// the records of the equivalent user file of the board's own format.
//
// The user number is `user.id`. An id below the largest that has no row (a
// removed account) is a purged account with empty fields, as a deleted
// record is. Every account with a row is listed, whatever its
// account_status. The handle is user_name; the location, sex, birthdate,
// last_login_timestamp, login_count, post_count, ul_total_bytes and
// dl_total_bytes come from the account's properties, a missing one being
// empty or 0. Texts are UTF-8 and become code page 437 (a character CP437
// lacks, a control character or a malformed byte becomes '?'), cut to the
// longest text the board's own record holds there without running into the
// next field: 107 bytes of handle, 206 of location. Numbers are decimal
// text, also with ".0" as older versions wrote them, or SQLite integers or
// whole reals. Dates are ISO timestamps (YYYY-MM-DDTHH:mm:ss.SSS and an
// offset or Z) and give the date as written, the board's own date.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lister/userfile/sqlite_file.h"
#include "lister/userfile/user_record.h"

namespace kstn::userfile {

// The longest texts taken, the widths of the board's own fields.
inline constexpr std::size_t kEnigmaHandleBytes = 107;
inline constexpr std::size_t kEnigmaLocationBytes = 206;
// The most user numbers without a row the listing shows as purged: an id
// further beyond the number of rows is not taken as a board's.
inline constexpr uint64_t kEnigmaMostRemoved = 1000000;

class EnigmaBase {
 public:
  // Reads the accounts from the database's bytes and its WAL's (empty
  // when there is none). False when the database is malformed, lacks the
  // two tables as ENiGMA½ makes them, or holds a value that is not what
  // ENiGMA½ writes there.
  bool read(std::span<const uint8_t> database, std::span<const uint8_t> wal);

  // The largest user number: the listing's last line.
  uint64_t lastNumber() const { return lastNumber_; }

  // The record of user number `number`, asked for in order from 1 to
  // lastNumber, valid until the next call; a number without a row gives a
  // purged record.
  UserRecord record(uint64_t number);

 private:
  struct Account {
    int64_t id = 0;
    uint32_t handleAt = 0;
    uint32_t locationAt = 0;
    uint8_t handleBytes = 0;
    uint8_t locationBytes = 0;
    uint8_t sex = 0;
    bool hasBirth = false;
    bool hasLastCall = false;
    char birth[8] = {};
    char lastCall[8] = {};
    uint16_t calls = 0;
    uint16_t posts = 0;
    int32_t uploadK = 0;
    int32_t downloadK = 0;
  };

  bool takeProperty(Account& account, std::string_view name, const sqlite::Value& value);
  uint32_t keep(std::string_view utf8, std::size_t most, uint8_t& length);

  std::vector<Account> accounts_;  // in id order
  std::string texts_;              // every account's texts, end to end
  uint64_t lastNumber_ = 0;
  std::size_t next_ = 0;  // the first account not yet listed
};

}  // namespace kstn::userfile
