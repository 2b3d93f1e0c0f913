/*
 * Puts a configuration and a user file into a temporary directory, runs the program over them and
 * compares both files before and after. The constructor writes the two inputs, so run() can follow
 * at once, and the setters can replace either of them between runs. Listings are read back from
 * the same directory afterwards; fullListings() goes through the whole path once with a board of
 * its own.
 */
#include "support/board.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/bytes.h"

namespace kstn::test {

std::string configBytes(const std::string& bbsName, const std::string& listMode,
                        const std::string& userFile, const std::string& plainList,
                        const std::string& colourList) {
  return bbsName + "\r\n" + listMode + "\r\n" + userFile + "\r\n" + plainList + "\r\n" +
         colourList + "\r\n";
}

std::vector<fixture::RecordSpec> smallBoard() {
  using fixture::account;
  return {account("SYSOP", "Anytown", "03/15/66", 'M'), fixture::purged("Gone"),
          account("Jane", "Springfield", "12/01/70", 'F'),
          account("Bob", "Shelbyville", "01/01/80", 'M')};
}

std::vector<fixture::RecordSpec> twoUsers() {
  using fixture::account;
  return {account("SYSOP", "Anytown", "03/15/66", 'M'),
          account("Jane", "Springfield", "12/01/70", 'F')};
}

Board::Board(const std::vector<fixture::RecordSpec>& accounts, const std::string& listMode,
             const std::string& bbsName) {
  // The three names must match those that setUserFile(), plain() and colour() use.
  setConfig(configBytes(bbsName, listMode, "USERS.DAT", "LIST.TXT", "LIST.COL"));
  setUserFile(fixture::buildUserFile(accounts));
}

ProgramResult Board::run(ProgramRun options) {
  options.directory = dir_.path();
  const std::string config = contentOrMissing(dir_.file("kstn.cfg"));
  const std::string users = contentOrMissing(dir_.file("USERS.DAT"));
  ProgramResult result = runProgram(options);
  EXPECT_EQ(contentOrMissing(dir_.file("kstn.cfg")), config) << "kstn.cfg was changed";
  EXPECT_EQ(contentOrMissing(dir_.file("USERS.DAT")), users) << "the user file was changed";
  // The exit status is not checked here; the caller judges it from the result.
  EXPECT_EQ(result.standardError, "") << "the program never writes to standard error";
  return result;
}

Listings fullListings(const std::vector<fixture::RecordSpec>& accounts,
                      const std::string& listMode) {
  Board board(accounts, listMode);
  const ProgramResult result = board.run();
  EXPECT_EQ(result.exitStatus, 0) << escapeBytes(result.standardOutput);
  return {board.plain(), board.colour()};
}

}  // namespace kstn::test
