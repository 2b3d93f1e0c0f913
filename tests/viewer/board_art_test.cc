// kstnview on the other boards' display files, through the real program:
// its .ANS of a PCBoard file drawn by the ansilove CLI gives the CLI's
// picture of the original, byte for byte; --to writes every board's codes
// and refuses a file drawn with cursor moves; hostile files in each dialect
// act on nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sgr_screen/sgr_screen.h"
#include "support/ansilove_cli.h"
#include "support/bytes.h"
#include "support/temp_dir.h"
#include "support/view_run.h"
#include "viewer/input_kinds.h"

namespace kstn::testing {
namespace {

struct PcbCase {
  const char* name;
  std::string art;
  bool brightBackground;  // drawn with -i on the ANSI side
};

TEST(BoardArt, TheAnsiloveCliDrawsKstnviewsAnsiOfAPcboardFileAsTheOriginal) {
  if (!haveAnsilove())
    KSTN_SKIP_WITHOUT_TOOL("the ansilove CLI is not installed (Debian: ansilove)");
  const std::string hex = "0123456789ABCDEF";
  std::string dark;
  std::string bright;
  for (std::size_t background = 0; background < 16; ++background) {
    std::string& art = background < 8 ? dark : bright;
    for (std::size_t foreground = 0; foreground < 16; ++foreground) {
      art += "@X" + std::string(1, hex[background]) + hex[foreground] + "Ab";
    }
    art += "\r\n";
  }
  std::string blocks;
  for (std::size_t row = 0; row < 8; ++row) {
    blocks += "@X0" + std::string(1, hex[9 + row % 7]) + "\xB0\xB1\xB2\xDB\xDC\xDF\xC9\xCD\xBB";
    blocks += "@X" + std::string(1, hex[row]) + "F \x80\xE1\xFE text\r\n";
  }
  const PcbCase cases[] = {
      {"dark backgrounds", dark, false},
      {"bright backgrounds", bright, true},
      {"@X00 and @XFF are colours", "@X1Fa@X00b@XFFc@X07d\r\n", true},
      {"the colour carries across lines", "@X4Eone\r\ntwo\r\n\r\n@X07three", false},
      {"@CLS@ clears and homes", "@X1Fgone\r\nalso gone\r\n@CLS@after\r\n@X2Anext", false},
      {"wrap at 80 columns",
       std::string(80, '=') + "\r\nafter a blank row\r\n" + std::string(85, '-') + "@X0Cwrapped",
       false},
      {"CP437 blocks and boxes", blocks, false},
      {"the end at Ctrl-Z", "shown@X0A green\r\n\x1Anot shown", false},
  };
  for (const PcbCase& row : cases) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    dir.write("art.pcb", row.art);
    const ViewResult converted = viewIn(dir, {"--ansi", "-o", "kstnview.ans", "art.pcb"});
    ASSERT_EQ(converted.exitStatus, 0) << converted.standardError;
    const std::string original = drawnByAnsilove(dir, "art.pcb", {"-t", "pcb"});
    ASSERT_FALSE(original.empty());
    std::vector<std::string> flags;
    if (row.brightBackground) flags.push_back("-i");
    EXPECT_TRUE(drawnByAnsilove(dir, "kstnview.ans", flags) == original) << "the pictures differ";
  }
}

// The sample board's listing written in each board's codes and read back:
// the same text, page and terminal form as the listing's own.
TEST(BoardArt, TheListingInEveryBoardsCodesReadsBackAsTheListing) {
  TempDir dir;
  dir.write("X.COL", readFile(goldenPath("USERLIST.COL")));
  for (const view::InputKind& kind : view::inputKinds()) {
    SCOPED_TRACE(std::string(kind.name));
    const std::string to = "--to=" + std::string(kind.name);
    const ViewResult written = viewIn(dir, {to, "-o", "X.OUT", "X.COL"});
    ASSERT_EQ(written.exitStatus, 0) << written.standardError;
    const std::vector<std::vector<std::string>> forms = {
        {"--text"}, {"--html", "--title", "T"}, {"--colour=always", "--no-pager"}};
    for (const std::vector<std::string>& form : forms) {
      SCOPED_TRACE(form[0]);
      std::vector<std::string> ofListing = form;
      ofListing.push_back("X.COL");
      std::vector<std::string> ofBoard = form;
      ofBoard.insert(ofBoard.end(), {"--from", std::string(kind.name), "X.OUT"});
      const ViewResult fromListing = viewIn(dir, ofListing);
      const ViewResult fromBoard = viewIn(dir, ofBoard);
      EXPECT_EQ(fromBoard.exitStatus, 0) << fromBoard.standardError;
      EXPECT_SAME_BYTES(fromBoard.standardOutput, fromListing.standardOutput);
    }
  }
}

TEST(BoardArt, ToRefusesAFileDrawnWithCursorMovesInOneLine) {
  TempDir dir;
  dir.write("MENU.ANS", "Menu\r\n\x1b[1;10H\x1b[1;33mtitle");
  for (const char* to : {"pipe", "ctrl-a", "pcboard", "wildcat"}) {
    SCOPED_TRACE(to);
    const ViewResult refused = viewIn(dir, {"--to", to, "-o", "MENU.OUT", "MENU.ANS"});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.standardError,
              "kstnview: MENU.ANS: it is drawn with cursor moves, which --to " + std::string(to) +
                  " cannot write: write it with --ansi\n");
    EXPECT_FALSE(dir.exists("MENU.OUT"));
  }
  // --to ansi is --ansi, which draws it.
  const ViewResult ansi = viewIn(dir, {"--to", "ansi", "MENU.ANS"});
  EXPECT_EQ(ansi.exitStatus, 0) << ansi.standardError;
  EXPECT_EQ(ansi.standardOutput, viewIn(dir, {"--ansi", "MENU.ANS"}).standardOutput);
  const ViewResult unknown = viewIn(dir, {"--to", "avatar", "MENU.ANS"});
  EXPECT_EQ(unknown.standardError,
            "kstnview: --to takes pipe, ansi, ctrl-a, pcboard or wildcat, not 'avatar'\n");
  const ViewResult two = viewIn(dir, {"--to", "pipe", "--text", "MENU.ANS"});
  EXPECT_EQ(two.standardError, "kstnview: choose one form: --to and --text were both given\n");
}

// Every control byte, every code and endless moves in each dialect: no
// control byte of the file reaches the text, the page or the terminal.
TEST(BoardArt, HostileFilesInEveryDialectActOnNothing) {
  std::string controls;
  for (int byte = 0; byte < 0x20; ++byte) {
    if (byte != 0x1A) controls += static_cast<char>(byte);
  }
  controls += "\x7F\x1b]0;PWNED\x07\x1b[6n\x1b[?1049h";
  std::string ctrlA = controls;
  for (int code = 0; code < 256; ++code) {
    if (code != 'Z' && code != 'z' && code != 0x1A)
      ctrlA += "\x01" + std::string(1, static_cast<char>(code)) + "x";
  }
  for (int i = 0; i < 3000; ++i) ctrlA += "\x01]\x01\xFF\x01L";
  const std::string words = controls + "@X1F@XF0@CLS@@USER@@POS:99999@@X@@@1F@@FF@|CL|PA|99";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"ctrl-a", ctrlA + "end"},
      {"pcboard", words + std::string(5000, '\n') + "end"},
      {"wildcat", words + std::string(5000, '\t') + "end"},
      {"pipe", words + controls + "end"},
  };
  for (const auto& [kind, bytes] : files) {
    SCOPED_TRACE(kind);
    TempDir dir;
    dir.write("HOSTILE", bytes);
    for (const char* form : {"--text", "--html"}) {
      const ViewResult shown = viewIn(dir, {"--from", kind, form, "HOSTILE"});
      EXPECT_EQ(shown.exitStatus, 0) << shown.standardError;
      EXPECT_EQ(strayControls(shown.standardOutput, "\n"), "") << form;
    }
    const ViewResult coloured = viewIn(dir, {"--from", kind, "--colour=always", "HOSTILE"});
    EXPECT_EQ(coloured.exitStatus, 0) << coloured.standardError;
    EXPECT_EQ(readTerminalScreen(coloured.standardOutput).error, "");
    // The board codes written from it carry no control byte but their own.
    const ViewResult written = viewIn(dir, {"--from", kind, "--to", kind, "HOSTILE"});
    if (written.exitStatus == 0) {
      EXPECT_EQ(strayControls(written.standardOutput, kind == "ctrl-a" ? "\r\n\x01" : "\r\n"), "");
    }
  }
}

}  // namespace
}  // namespace kstn::testing
