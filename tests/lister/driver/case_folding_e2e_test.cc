// A board on a file system that folds letter case and numbers each
// spelling of a name apart (exFAT through exfat-fuse): a listing named as
// the user file, kstn.cfg or the other listing in another case, in any part
// of its path, is refused as the file it is; on a file system that tells
// cases apart, the same names are files of their own and are made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixture/user_file_builder.h"
#include "support/board.h"
#include "support/case_folding_volume.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kstn::test {
namespace {

TEST(CaseFoldingVolumeTest, AListingInAnotherCaseIsTheFileItIs) {
  CaseFoldingVolume volume;
  KSTN_SKIP_WITHOUT_CASE_FOLDING_VOLUME(volume);
  struct Row {
    const char* userFile;
    const char* plain;
    const char* colour;
    const char* folded;  // what the run ends with there: empty for a complete run
    const char* why;
  };
  const Row rows[] = {
      {"USERS.DAT", "users.dat", "LIST.COL", "Runtime error 005 at 0003:0042.\r\n",
       "the plain listing is the user file in lower case"},
      {"USERS.DAT", "LIST.TXT", "KSTN.CFG", "Runtime error 005 at 0003:0079.\r\n",
       "the colour listing is kstn.cfg in upper case"},
      {"USERS.DAT", "L.txt", "l.TXT", "Runtime error 005 at 0003:0079.\r\n",
       "the two listings are one file in two spellings"},
      {"data/USERS.DAT", "DATA/users.dat", "LIST.COL", "Runtime error 005 at 0003:0042.\r\n",
       "every part of the path counts"},
      {"USERS.DAT", "Users.Dat.txt", "LIST.COL", "", "a name that is more than another case"},
      {"USERS.DAT", "LIST.TXT", "LIST.COL", "", "listings of names of their own"},
  };
  const std::string accounts = fixture::buildUserFile(twoUsers());
  for (const Row& row : rows) {
    for (const bool folding : {true, false}) {
      SCOPED_TRACE(std::string(row.why) + (folding ? ", exFAT" : ", a file system of cases"));
      const TempDir caseSensitive;
      const std::string folder = volume.freshBoard(folding, caseSensitive);
      const std::string config =
          configBytes("Test Board", "0", row.userFile, row.plain, row.colour);
      writeFile(folder + "/kstn.cfg", config);
      writeFile(folder + "/" + row.userFile, accounts);
      ProgramRun run;
      run.directory = folder;
      const ProgramResult result = runProgram(run);
      const std::string expected = folding ? row.folded : "";
      EXPECT_EQ(result.standardOutput, expected);
      EXPECT_EQ(result.exitStatus, expected.empty() ? 0 : 5);
      EXPECT_EQ(readFile(folder + "/" + row.userFile), accounts) << "the user file as it was";
      EXPECT_EQ(readFile(folder + "/kstn.cfg"), config);
      if (expected.empty()) {
        EXPECT_FALSE(readFile(folder + "/" + row.plain).empty());
        EXPECT_FALSE(readFile(folder + "/" + row.colour).empty());
      }
    }
  }
}

}  // namespace
}  // namespace kstn::test
