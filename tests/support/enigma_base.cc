/*
 * Turns accounts into a text file of rows, one per line, and hands it to a Python script that
 * builds the database. User names and text values go in as hex, so blanks and line ends in them
 * cannot break a row apart; options become command-line flags. haveSqliteBuilder() tells
 * beforehand whether Python can import sqlite3.
 */
#include "support/enigma_base.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/program_run.h"

namespace kstn::test {

namespace {

constexpr const char* kPython = "/usr/bin/python3";

std::string hexOf(const std::string& bytes) {
  // A lone dash keeps an empty text visible as a word of its row; otherwise each byte becomes two
  // digits, so Jo gives 4a6f.
  if (bytes.empty()) return "-";
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

ProgramResult runPython(const std::string& directory, std::vector<std::string> arguments) {
  ProgramRun run;
  run.directory = directory;
  run.program = kPython;
  run.hostTool = true;
  run.fakeTime = "";
  run.arguments = std::move(arguments);
  return runProgram(run);
}

}  // namespace

bool haveSqliteBuilder() {
  if (access(kPython, X_OK) != 0) return false;
  TempDir dir;
  return runPython(dir.path(), {"-c", "import sqlite3"}).exitStatus == 0;
}

void buildEnigmaBase(const TempDir& dir, const std::string& name,
                     const std::vector<EnigmaAccount>& accounts, const EnigmaOptions& options) {
  std::string rows;
  for (const EnigmaAccount& account : accounts) {
    rows += "user " + std::to_string(account.id) + " " + hexOf(account.userName) + "\n";
  }
  // A second pass, so that every property row comes after the last user row.
  for (const EnigmaAccount& account : accounts) {
    for (const EnigmaProperty& property : account.properties) {
      const std::string row = std::to_string(account.id) + " " + property.name;
      // The number kind is tested before the value: kind int, account 3, name x and value 5 give
      // the row "int 3 x 5", and a missing value is written as 0.
      if (!property.number.empty()) {
        rows += property.number + " " + row + " " + property.value.value_or("0") + "\n";
      } else if (property.value) {
        rows += "prop " + row + " " + hexOf(*property.value) + "\n";
      } else {
        rows += "null " + row + "\n";
      }
    }
  }
  const std::string rowsName = name + ".rows";
  dir.write(rowsName, rows);
  std::vector<std::string> arguments = {
      std::string(KSTN_SOURCE_DIR) + "/tests/support/enigma_base.py", dir.file(rowsName),
      dir.file(name), "--page-size", std::to_string(options.pageSize)};
  if (options.walOnly) arguments.push_back("--wal-only");
  if (options.tornTail) arguments.push_back("--torn-tail");
  if (options.damagedTail) arguments.push_back("--damaged-tail");
  if (options.bigEndianWal) arguments.push_back("--big-endian-wal");
  if (options.untypedValues) arguments.push_back("--untyped-values");
  for (const int64_t id : options.deleted) {
    arguments.push_back("--delete");
    arguments.push_back(std::to_string(id));
  }
  const ProgramResult result = runPython(dir.path(), arguments);
  // On failure ASSERT_EQ returns from this function only, leaving the rows file in the directory;
  // the caller carries on.
  ASSERT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
  ::unlink(dir.file(rowsName).c_str());
}

}  // namespace kstn::test
