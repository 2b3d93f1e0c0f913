// Whole runs of the real program: where the user file comes from, where the
// listings go, and what the sysop sees on the terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <string>

#include "support/board.h"
#include "support/bytes.h"

namespace kstn::test {
namespace {

using fixture::account;
using fixture::purged;
using fixture::RecordSpec;

// A new pty turns every LF written into CR LF, so the program's CR LF shows
// up as CR CR LF on the master; undo that to see the program's own bytes.
std::string programBytes(std::string terminal) {
  std::string out;
  for (std::size_t i = 0; i < terminal.size(); ++i) {
    // `compare` shortens its range at the end of the string, so the last bytes need no bounds
    // check of their own. A CR CR with no LF after it is copied unchanged; "a\r\r\nb" becomes
    // "a\r\nb".
    if (terminal.compare(i, 3, "\r\r\n") == 0) {
      out += "\r\n";
      // Two steps here and one from the loop header pass all three matched bytes.
      i += 2;
    } else {
      out += terminal[i];
    }
  }
  return out;
}

// The counts come in as text and stand between the colour codes without padding. Callers compare
// the whole terminal output with this string, so an extra byte, a changed colour or a lost closing
// reset fails them.
std::string expectedSummary(const std::string& validated, const std::string& purgedCount) {
  return "\x1b[94m\r\n    Kestalon\x1b[96m User Lister v2.0\r\n"
         "\x1b[93mFreeware for BBS sysops.\x1b[92m Share it freely.\r\n\r\n"
         "\x1b[97mWrote \x1b[91m" +
         validated +
         "\x1b[97m Validated Users.\r\n"
         "Wrote \x1b[91m" +
         purgedCount + "\x1b[97m Purged Users.\r\n\r\n\x1b[0m";
}

TEST(RunTest, TheSummaryGoesToTheTerminalInColourAndNotToStandardOutput) {
  Board board(smallBoard());
  ProgramRun options;
  options.withTerminal = true;
  const ProgramResult result = board.run(options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_SAME_BYTES(programBytes(result.terminal), expectedSummary("3", "1"));
}

TEST(RunTest, WithoutATerminalTheRunIsTheSameAndShowsNothing) {
  Board withTerminal(smallBoard());
  ProgramRun options;
  options.withTerminal = true;
  ASSERT_EQ(withTerminal.run(options).exitStatus, 0);
  Board without(smallBoard());
  const ProgramResult result = without.run();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "");
  // Both boards are built from the same users, which leaves the terminal as the one difference
  // between the two runs.
  EXPECT_EQ(without.plain(), withTerminal.plain());
  EXPECT_EQ(without.colour(), withTerminal.colour());
}

TEST(RunTest, TheSexByteCountsOnlyCapitalMAsMale) {
  Board board({account("a", "x", "", 'M'), account("b", "x", "", 'm'), account("c", "x", "", 'F'),
               account("d", "x", "", ' ')});
  ProgramRun options;
  options.withTerminal = true;
  const ProgramResult result = board.run(options);
  ASSERT_EQ(result.exitStatus, 0);
  const std::string plain = board.plain();
  // One account of the four has 'M', so 1/4 gives 25.00%. The 'm', the 'F' and the blank all land
  // in the other count, and 3/4 gives 75.00%.
  EXPECT_NE(plain.find("    Males:                 1                25.00% "), std::string::npos);
  EXPECT_NE(plain.find("    Females:               3                75.00% "), std::string::npos);
  EXPECT_SAME_BYTES(programBytes(result.terminal), expectedSummary("4", "0"));
}

TEST(RunTest, TheUserFileCanComeFromStandardInput) {
  // The run with a named user file supplies the reference listings for both standard input
  // variants below.
  Board named(smallBoard());
  ASSERT_EQ(named.run().exitStatus, 0);
  const std::string users = fixture::buildUserFile(smallBoard());

  Board redirected(smallBoard());
  redirected.setConfig(configBytes("Test Board", "0", "", "LIST.TXT", "LIST.COL"));
  ProgramRun fromFile;
  fromFile.stdinFile = redirected.dir().file("USERS.DAT");
  ASSERT_EQ(redirected.run(fromFile).exitStatus, 0);
  EXPECT_EQ(redirected.plain(), named.plain());
  EXPECT_EQ(redirected.colour(), named.colour());

  // A pipe cannot be rewound or asked for its size, unlike the redirected file above, so equal
  // listings show that the run depends on neither.
  Board piped(smallBoard());
  piped.setConfig(configBytes("Test Board", "0", "", "LIST.TXT", "LIST.COL"));
  ProgramRun fromPipe;
  fromPipe.stdinPipeBytes = users;
  ASSERT_EQ(piped.run(fromPipe).exitStatus, 0);
  EXPECT_EQ(piped.plain(), named.plain());
  EXPECT_EQ(piped.colour(), named.colour());

  // A pipe that ends inside a record is the same error 100 as a short file.
  Board cut(smallBoard());
  cut.setConfig(configBytes("Test Board", "0", "", "LIST.TXT", "LIST.COL"));
  ProgramRun shortPipe;
  // 2 * 1567 + 10 = 3144 bytes: the board record, the first user whole, and 10 bytes of the second
  // user.
  shortPipe.stdinPipeBytes = users.substr(0, 2 * 1567 + 10);
  EXPECT_EQ(cut.run(shortPipe).exitStatus, 100);
}

TEST(RunTest, AnEmptyListingPathWritesThatListingToStandardOutput) {
  Board named(smallBoard());
  ASSERT_EQ(named.run().exitStatus, 0);
  Board board(smallBoard());
  board.setConfig(configBytes("Test Board", "0", "USERS.DAT", "", "LIST.COL"));
  const ProgramResult result = board.run();
  ASSERT_EQ(result.exitStatus, 0);
  // Comparing every byte also shows that nothing but the listing is mixed into standard output.
  EXPECT_SAME_BYTES(result.standardOutput, named.plain());
  EXPECT_EQ(board.colour(), named.colour());
}

TEST(RunTest, PathsAreCutTo79Bytes) {
  Board board(smallBoard());
  // The letter changes exactly at the cut, so a path cut at 78 or 80 bytes would give another name
  // and fail the first check. The full 100 bytes are still a legal file name, which makes the
  // second check meaningful: without the cut that file could have been created.
  const std::string longName = std::string(79, 'p') + std::string(21, 'q');  // 100 bytes
  board.setConfig(configBytes("Test Board", "0", "USERS.DAT", longName, "LIST.COL"));
  ASSERT_EQ(board.run().exitStatus, 0);
  EXPECT_TRUE(board.dir().exists(std::string(79, 'p')));
  EXPECT_FALSE(board.dir().exists(longName));
}

TEST(RunTest, ATitleOf255CharactersFromA240CharacterName) {
  Board board(smallBoard(), "0", std::string(240, 'n'));
  ASSERT_EQ(board.run().exitStatus, 0);
  // The fixed words take 30 characters, so 225 of the 240 name characters fit: 30 + 225 = 255. The
  // prefix compared below is 4 bytes for the first line, 255 for the title and 2 for its CR LF.
  const std::string title = "The Complete User Listing For " + std::string(225, 'n');
  const std::string plain = board.plain();
  EXPECT_EQ(plain.substr(0, 4 + 255 + 2), "  \r\n" + title + "\r\n");
  // The code |14 counts towards the same 255 characters, so the colour title keeps 252 of its own
  // and loses three more than the plain one.
  EXPECT_EQ(board.colour().substr(0, 4 + 255 + 2), "  \r\n|14" + title.substr(0, 252) + "\r\n");
}

TEST(RunTest, CtrlCBeforeTheSummaryEndsWith255AndLeavesTheListingsUnfinished) {
  Board board(smallBoard());
  board.setConfig(configBytes("Test Board", "0", "", "LIST.TXT", "LIST.COL"));
  ProgramRun options;
  options.withTerminal = true;
  options.stdinPipeBytes = fixture::buildUserFile(smallBoard());
  // The program is held in the record pass, waiting for the third record,
  // once both listings exist: the break comes from the operator then.
  options.pauseAfterBytes = 2 * 1567;
  const std::string plainList = board.dir().file("LIST.TXT");
  const std::string colourList = board.dir().file("LIST.COL");
  options.atPause = [plainList, colourList](int pid, int) {
    // A bound for a program that never gets there, not a measure of speed.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Reaching the pause does not prove that the program has created its listings yet. A break
    // sent too early could leave no files for the size checks at the end, so the hook polls every
    // 2 ms until both exist.
    while (!(std::filesystem::exists(plainList) && std::filesystem::exists(colourList))) {
      if (std::chrono::steady_clock::now() >= giveUp) {
        // The failure is recorded first, then the program is killed outright, so that a stuck run
        // ends instead of waiting for input. Returning here keeps the SIGINT below from being sent
        // as well.
        ADD_FAILURE() << "the program never began both listings";
        ::kill(pid, SIGKILL);
        return;
      }
      ::usleep(2000);
    }
    ::kill(pid, SIGINT);
  };
  const ProgramResult result = board.run(options);
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.standardOutput, "") << "a break prints no message";
  // The signal is sent with `kill`, not typed, so the terminal has no key to echo: these bytes are
  // the program's own. Matching all of them also rules out a summary.
  EXPECT_SAME_BYTES(programBytes(result.terminal), "\x1b[94m^C\r\n\x1b[0m");
  // Listings reach the disk in blocks of 128 bytes, so a remainder would mean that a partly filled
  // buffer was written out. An empty listing passes too, as 0 % 128 is 0.
  EXPECT_EQ(board.plain().size() % 128, 0u) << "the buffers were not flushed";
  EXPECT_EQ(board.colour().size() % 128, 0u);
}

}  // namespace
}  // namespace kstn::test
