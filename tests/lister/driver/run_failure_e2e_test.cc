// The stop rule seen from outside: status, message, and what is left on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/board.h"
#include "support/bytes.h"

namespace kstn::test {
namespace {

using fixture::account;

// `number` must be the three digits as printed, such as "002", because the offsets below rest on
// that width. "Runtime error " is 14 characters, the number 3 and " at " 4, so the address starts
// at 21; its 9 characters end before 30, and the full stop with CR LF makes 33.
bool isMessage(const std::string& output, const std::string& number) {
  // "Runtime error NNN at XXXX:XXXX." CR LF and nothing else.
  if (output.size() != 33 || output.rfind("Runtime error " + number + " at ", 0) != 0) return false;
  // Offsets 21 to 29 hold the address. Offset 25 must be the colon and the other eight upper-case
  // hex digits; a lower-case digit is refused.
  for (std::size_t i = 21; i < 30; ++i) {
    const char c = output[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == 25 ? c != ':' : !hex) return false;
  }
  return output.substr(30) == ".\r\n";
}

TEST(RunFailureTest, AMissingInputStopsBeforeAnyListingIsEmptied) {
  for (const char* missing : {"kstn.cfg", "USERS.DAT"}) {
    SCOPED_TRACE(missing);
    Board board(twoUsers());
    std::filesystem::remove(board.dir().file(missing));
    board.dir().write("LIST.TXT", "old plain");
    board.dir().write("LIST.COL", "old colour");
    const ProgramResult result = board.run();
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_TRUE(isMessage(result.standardOutput, "002")) << escapeBytes(result.standardOutput);
    // The old contents survive only if both inputs are opened before either listing is created,
    // since creating a listing empties it.
    EXPECT_EQ(board.plain(), "old plain");
    EXPECT_EQ(board.colour(), "old colour");
  }
}

TEST(RunFailureTest, CreatingAListingFailsWithTheFileSystemsNumber) {
  // `plainLeftEmpty` tells how far the run got. The plain listing is created before the colour
  // one, so it is true where the colour path fails and false where the plain path itself does.
  struct Case {
    std::string plainPath;
    std::string colourPath;
    int status;
    bool plainLeftEmpty;
    const char* why;
  };
  const Case cases[] = {
      {"nodir/LIST.TXT", "LIST.COL", 3, false, "plain listing in a missing directory"},
      {"LIST.TXT", "nodir/deeper/LIST.COL", 3, true, "colour listing in a missing directory"},
      {"adir", "LIST.COL", 5, false, "plain listing path is a directory"},
      {"LIST.TXT", "adir", 5, true, "colour listing path is a directory"},
      {"USERS.DAT", "LIST.COL", 5, false, "plain listing path names the user file"},
      {"LIST.TXT", "./USERS.DAT", 5, true, "colour listing path names the user file"},
      {"kstn.cfg", "LIST.COL", 5, false, "plain listing path names kstn.cfg"},
      {"LIST.TXT", "usersLink", 5, true, "a link to the user file"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    Board board(twoUsers());
    std::filesystem::create_directory(board.dir().file("adir"));
    // The link target is relative and resolves inside the board's own folder. Together with
    // "./USERS.DAT" it gives the user file a second spelling, so comparing path texts alone would
    // not pass these rows.
    std::filesystem::create_symlink("USERS.DAT", board.dir().file("usersLink"));
    board.setConfig(configBytes("B", "0", "USERS.DAT", row.plainPath, row.colourPath));
    board.dir().write("LIST.TXT", "old plain");
    board.dir().write("LIST.COL", "old colour");
    const ProgramResult result = board.run();
    EXPECT_EQ(result.exitStatus, row.status);
    // Two fixed zeros are enough because every status in the table has one digit: 5 becomes "005".
    const std::string number = "00" + std::to_string(row.status);
    EXPECT_TRUE(isMessage(result.standardOutput, number)) << escapeBytes(result.standardOutput);
    if (row.plainLeftEmpty) {
      EXPECT_EQ(board.plain(), "") << "the plain listing is created, then the run stops";
    } else {
      EXPECT_EQ(board.colour(), "old colour") << "the colour listing is not reached";
    }
  }
}

TEST(RunFailureTest, AShortUserFileIsError100BeforeAnyUserLine) {
  // No bytes at all, and one byte less than a 1567-byte record: both fail on the board record,
  // before any user.
  const std::string sizes[] = {"", std::string(1566, 'x')};
  for (const std::string& bytes : sizes) {
    SCOPED_TRACE(bytes.size());
    Board board(twoUsers());
    board.setUserFile(bytes);
    const ProgramResult result = board.run();
    EXPECT_EQ(result.exitStatus, 100);
    EXPECT_TRUE(isMessage(result.standardOutput, "100")) << escapeBytes(result.standardOutput);
    // The header is shorter than two blocks; only whole blocks reached the disk.
    EXPECT_EQ(board.plain().size() % 128, 0u);
    EXPECT_EQ(board.colour().size() % 128, 0u);
  }
}

TEST(RunFailureTest, ATrailingFragmentStopsWith100AfterTheWholeRecords) {
  std::vector<fixture::RecordSpec> users = twoUsers();
  Board whole(users);
  ASSERT_EQ(whole.run().exitStatus, 0);
  // This complete listing of the same two users is the reference that the cut run's output must be
  // a prefix of.
  const std::string fullPlain = whole.plain();

  users.push_back(account("Bob", "Shelbyville", "01/01/80", 'M'));
  Board cut(users);
  // 3 * 1567 + 100 = 4801 bytes: the board record, both earlier users whole, and the first 100
  // bytes of Bob's record.
  cut.setUserFile(fixture::buildUserFile(users).substr(0, 3 * 1567 + 100));
  const ProgramResult result = cut.run();
  EXPECT_EQ(result.exitStatus, 100);
  const std::string plain = cut.plain();
  EXPECT_EQ(plain.size() % 128, 0u);
  EXPECT_EQ(fullPlain.substr(0, plain.size()), plain) << "the lines so far, as whole blocks";
  // Users 1 and 2 were listed: the header and two user lines are over 512 bytes.
  EXPECT_GT(plain.size(), 0u);
}

TEST(RunFailureTest, ADiskFullWriteIs101AndKeepsOnlyWholeBlocks) {
  Board board(twoUsers());
  ProgramRun options;
  // Two blocks of 128 bytes make 256, so 44 bytes of a third block fit below the limit.
  options.fileSizeLimit = 300;
  // Without a terminal the summary would not be shown in any case, and the last check would prove
  // nothing.
  options.withTerminal = true;
  const ProgramResult result = board.run(options);
  EXPECT_EQ(result.exitStatus, 101);
  EXPECT_TRUE(isMessage(result.standardOutput, "101")) << escapeBytes(result.standardOutput);
  // The colour listing, with its codes the longer one, reaches the limit
  // first: it keeps its first two blocks and the part of the third that fit.
  EXPECT_EQ(board.colour().size(), 300u);
  // A whole number of blocks, above zero and within the limit of 300, leaves 128 or 256 bytes.
  EXPECT_EQ(board.plain().size() % 128, 0u);
  EXPECT_GT(board.plain().size(), 0u);
  EXPECT_EQ(result.terminal.find("Wrote"), std::string::npos) << "no summary after a stop";
}

TEST(RunFailureTest, ACharacterDeviceTakesBytesAtOnce) {
  Board board(twoUsers());
  board.setConfig(configBytes("B", "0", "USERS.DAT", "/dev/full", "LIST.COL"));
  const ProgramResult full = board.run();
  EXPECT_EQ(full.exitStatus, 101) << "the very first write to /dev/full fails";
  // An empty colour listing shows that the stop came before its first 128-byte block was full.
  // This must be read before the next run, which writes the file anew.
  EXPECT_EQ(board.colour(), "") << "created, nothing handed over yet";

  board.setConfig(configBytes("B", "0", "USERS.DAT", "/dev/null", "LIST.COL"));
  const ProgramResult null = board.run();
  EXPECT_EQ(null.exitStatus, 0);
  EXPECT_EQ(null.standardOutput, "");
}

TEST(RunFailureTest, TheStopMessageNamesOneFixedPlacePerStep) {
  // The same failing step gives the same message; different steps differ.
  Board board(twoUsers());
  board.setConfig(configBytes("B", "0", "missing.dat", "LIST.TXT", "LIST.COL"));
  // A repeated run with the same configuration must give the same text, address included, so the
  // address may not vary between processes.
  const std::string openUserFile = board.run().standardOutput;
  EXPECT_EQ(board.run().standardOutput, openUserFile);
  board.setConfig(configBytes("B", "0", "USERS.DAT", "nodir/x", "LIST.COL"));
  const std::string createPlain = board.run().standardOutput;
  board.setConfig(configBytes("B", "0", "USERS.DAT", "LIST.TXT", "nodir/x"));
  const std::string createColour = board.run().standardOutput;
  // Offset 21 skips the error number and leaves the address. That matters because a missing file
  // and a missing directory already differ by number, while the two failed creations share theirs.
  // Output shorter than 21 bytes makes `substr` throw, which fails the test as well.
  EXPECT_NE(openUserFile.substr(21), createPlain.substr(21));
  EXPECT_NE(createPlain.substr(21), createColour.substr(21));
}

}  // namespace
}  // namespace kstn::test
