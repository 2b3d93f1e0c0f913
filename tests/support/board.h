// A board in a temporary directory: kstn.cfg, a user file, and runs of the
// real program over them, with the promise every run must keep checked
// after each one: kstn.cfg and the user file are never changed.
#pragma once

#include <string>
#include <vector>

#include "fixture/user_file_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kstn::test {

// kstn.cfg bytes from its five lines, each ended by CR LF.
std::string configBytes(const std::string& bbsName, const std::string& listMode,
                        const std::string& userFile, const std::string& plainList,
                        const std::string& colourList);

// Four accounts: two men, a woman and one deleted account, as the quick
// cases of the end-to-end tests use them.
std::vector<fixture::RecordSpec> smallBoard();

// Two accounts, a man and a woman: the board of the cases that are about
// the run rather than the records.
std::vector<fixture::RecordSpec> twoUsers();

class Board {
 public:
  // Writes kstn.cfg naming USERS.DAT, LIST.TXT and LIST.COL, and the user
  // file from `accounts` (the board record is added in front).
  explicit Board(const std::vector<fixture::RecordSpec>& accounts,
                 const std::string& listMode = "0", const std::string& bbsName = "Test Board");

  TempDir& dir() { return dir_; }
  void setConfig(const std::string& bytes) { dir_.write("kstn.cfg", bytes); }
  void setUserFile(const std::string& bytes) { dir_.write("USERS.DAT", bytes); }

  // Runs the program in the board's directory and checks afterwards that
  // kstn.cfg and the user file (where they exist) are byte-identical to
  // before.
  ProgramResult run(ProgramRun options = {});

  std::string plain() { return dir_.read("LIST.TXT"); }
  std::string colour() { return dir_.read("LIST.COL"); }

 private:
  TempDir dir_;
};

// The two listings of a run.
struct Listings {
  std::string plain;
  std::string colour;
};

// The listings of an ordinary run on a board of these accounts, which must
// end with status 0: what a case that disturbs the run compares with.
Listings fullListings(const std::vector<fixture::RecordSpec>& accounts,
                      const std::string& listMode = "0");

}  // namespace kstn::test
