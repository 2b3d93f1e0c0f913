// The traps of the README's troubleshooting list, reproduced as the sysop
// meets them: the real programs on a board whose kstn.cfg was saved by the
// wrong editor, and the advice the list gives, followed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/board.h"
#include "support/bytes.h"
#include "support/skip.h"
#include "support/view_run.h"

namespace kstn::test {
namespace {

// The sample board's name, as the list's entries show it.
constexpr char kBoardName[] = "Starlight Harbor BBS";

// kstn.cfg's five lines as an editor that ends lines with LF alone saves
// them.
std::string lfConfig() { return std::string(kBoardName) + "\n0\nUSERS.DAT\nLIST.TXT\nLIST.COL\n"; }

// "The header prints, then it waits, and Ctrl-C does nothing": with LF
// line ends kstn.cfg is one line, the board name, so the user file is read
// from standard input, the terminal, and both listings go to standard
// output. Ctrl-C is held as in every run; Ctrl-D ends the input, an empty
// user file, and so the run with error 100. unix2dos makes the file right.
TEST(TroubleshootingTest, LfLineEndsWaitForTheTerminalUntilCtrlD) {
  Board board(twoUsers(), "0", kBoardName);
  board.setConfig(lfConfig());
  ProgramRun options;
  options.withTerminal = true;
  options.stdinFromTerminal = true;
  options.stdoutToTerminal = true;
  // The column names end the header; then the run reads the terminal.
  // Ctrl-C, then Ctrl-D at the start of a line, as the entry says.
  options.typing = {{"Number", "\x03"}, {"^C", "\x04"}};
  const ProgramResult waited = board.run(options);
  EXPECT_NE(waited.terminal.find("The Complete User Listing For Starlight Harbor BBS"),
            std::string::npos)
      << escapeBytes(waited.terminal);
  EXPECT_EQ(waited.signal, 0) << "Ctrl-C ended the run";
  EXPECT_EQ(waited.exitStatus, 100) << escapeBytes(waited.terminal);
  EXPECT_NE(waited.terminal.find("Runtime error 100 at "), std::string::npos)
      << escapeBytes(waited.terminal);
  EXPECT_FALSE(board.dir().exists("LIST.TXT"));
  EXPECT_FALSE(board.dir().exists("LIST.COL"));

  // The advice: unix2dos (Debian's dos2unix package) gives the CR LF line
  // ends, and the same run completes without reading the terminal.
  if (::access("/usr/bin/unix2dos", X_OK) != 0) {
    KSTN_SKIP_WITHOUT_TOOL("unix2dos is not installed (Debian package dos2unix)");
  }
  const std::string convert = "/usr/bin/unix2dos -q " + board.dir().file("kstn.cfg");
  ASSERT_EQ(std::system(convert.c_str()), 0);
  EXPECT_EQ(board.dir().read("kstn.cfg"),
            configBytes(kBoardName, "0", "USERS.DAT", "LIST.TXT", "LIST.COL"));
  ProgramRun mended;
  mended.withTerminal = true;
  mended.stdinFromTerminal = true;
  const ProgramResult listed = board.run(mended);
  EXPECT_EQ(listed.exitStatus, 0) << escapeBytes(listed.terminal);
  const std::string plain = board.plain();
  EXPECT_NE(plain.find("The Complete User Listing For Starlight Harbor BBS\r\n"),
            std::string::npos);
  EXPECT_NE(plain.find("2 Validated Users"), std::string::npos);
}

// "The title starts with ∩╗┐": an editor that saves UTF-8 with a byte-order
// mark puts EF BB BF in front of the board name, and the listing, read in
// code page 437, shows them as those three characters. Saved as ANSI (or
// UTF-8 without BOM), the title is the board's name alone.
TEST(TroubleshootingTest, AByteOrderMarkShowsInFrontOfTheTitle) {
  struct Row {
    std::string configStart;
    std::string shownTitle;
    const char* why;
  };
  const Row rows[] = {
      {"\xEF\xBB\xBF", "The Complete User Listing For \u2229\u2557\u2510Starlight Harbor BBS",
       "saved as UTF-8 with a byte-order mark"},
      {"", "The Complete User Listing For Starlight Harbor BBS",
       "saved as ANSI, or as UTF-8 without one"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Board board(twoUsers(), "0", kBoardName);
    board.setConfig(row.configStart +
                    configBytes(kBoardName, "0", "USERS.DAT", "LIST.TXT", "LIST.COL"));
    ASSERT_EQ(board.run().exitStatus, 0);
    // The bytes themselves lead the board name in the plain listing ...
    EXPECT_NE(board.plain().find("For " + row.configStart + kBoardName + "\r\n"),
              std::string::npos);
    // ... and kstnview shows the colour listing's title as callers see it
    // (the text form ends its lines with LF alone).
    ViewRun view;
    view.directory = board.dir().path();
    view.arguments = {"--text", "LIST.COL"};
    const ViewResult shown = runView(view);
    ASSERT_EQ(shown.exitStatus, 0) << shown.standardError;
    EXPECT_NE(shown.standardOutput.find(row.shownTitle + "\n"), std::string::npos)
        << escapeBytes(shown.standardOutput.substr(0, 200));
  }
}

}  // namespace
}  // namespace kstn::test
