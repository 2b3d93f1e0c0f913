// ENiGMA½ user bases for the tests, written by SQLite itself: Python's
// sqlite3 module runs tests/support/enigma_base.py, the outside judge of
// kstnlist's own reader of the SQLite file. The rows are given as the
// equivalent record's texts, in code page 437; the script turns them into
// the UTF-8 ENiGMA½ keeps (see the script for the byte 7F, a character
// CP437 lacks).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace kstn::test {

struct EnigmaProperty {
  EnigmaProperty(std::string name_, std::optional<std::string> value_, std::string number_ = "")
      : name(std::move(name_)), value(std::move(value_)), number(std::move(number_)) {}
  std::string name;
  std::optional<std::string> value;  // CP437 bytes; none: NULL
  // "int" or "real": the value is that number (as C writes it), stored as
  // one where the column has no type (EnigmaOptions::untypedValues).
  std::string number;
};

struct EnigmaAccount {
  EnigmaAccount() = default;
  EnigmaAccount(int64_t id_, std::string userName_, std::vector<EnigmaProperty> properties_ = {})
      : id(id_), userName(std::move(userName_)), properties(std::move(properties_)) {}
  int64_t id = 0;
  std::string userName;  // CP437 bytes
  std::vector<EnigmaProperty> properties;
};

struct EnigmaOptions {
  unsigned pageSize = 4096;
  bool walOnly = false;          // every row only in the WAL
  bool tornTail = false;         // a last transaction cut in its last frame
  bool damagedTail = false;      // a last transaction with a byte changed
  bool bigEndianWal = false;     // the WAL's checksums over big-endian words
  bool untypedValues = false;    // prop_value without VARCHAR: numbers stay numbers
  std::vector<int64_t> deleted;  // accounts removed after the rest
};

// Whether python3 with its sqlite3 module is there.
bool haveSqliteBuilder();

// Writes the database as `name` in `dir` (and `name`-wal beside it when the
// options leave one); fails the test when the script does.
void buildEnigmaBase(const TempDir& dir, const std::string& name,
                     const std::vector<EnigmaAccount>& accounts, const EnigmaOptions& options = {});

}  // namespace kstn::test
