// kstnview on ANSI art, through the real program: its .ANS of an ANSI file
// drawn by an outside reader (the ansilove CLI) gives the original's
// picture, byte for byte; its own .ANS of a listing reads back as the
// listing in every form; hostile files act on nothing; and the kind of an
// input is chosen by --from, its name and its content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sgr_screen/sgr_screen.h"
#include "support/ansilove_cli.h"
#include "support/bytes.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/view_run.h"
#include "viewer/sauce.h"

namespace kstn::testing {
namespace {

const std::string E = "\x1b[";

// Ctrl-Z and a SAUCE record for character art `columns` wide.
std::string sauceEnd(uint16_t columns, bool iceColours) {
  view::SauceFields fields;
  fields.title = "Art";
  fields.date = {1996, 3, 15};
  fields.columns = columns;
  fields.iceColours = iceColours;
  fields.lines = 25;
  return view::kCtrlZ + view::sauceRecord(fields);
}

struct ArtCase {
  const char* name;
  std::string art;
  std::vector<std::string> flags;  // -i where iCE colours are on, -S where SAUCE sets the width
};

// A small picture in CP437 blocks, with the moves art editors write.
std::string blockArt() {
  std::string art = E + "0m" + E + "2J" + E + "1;1H";
  for (int row = 0; row < 12; ++row) {
    art += E + "0;" + std::to_string(30 + row % 8) + ";" + std::to_string(47 - row % 8) + "m";
    art += E + std::to_string(row) + "C\xB0\xB1\xB2\xDB\xDC\xDF";
    art += E + "1m\xDB\xDB" + E + "0;" + std::to_string(31 + row % 7) + "m\xC9\xCD\xBB" + E +
           "3C\xC8\xCD\xBC\r\n";
  }
  return art + E + "0m";
}

TEST(AnsiArt, TheAnsiloveCliDrawsKstnviewsAnsiAsTheOriginal) {
  if (!haveAnsilove()) {
    KSTN_SKIP_WITHOUT_TOOL("the ansilove CLI is not installed (Debian: ansilove)");
  }
  const std::string eighty(80, '=');
  // The CLI knows SGR 0, 1, 5, 7 and the colours; 22-28, 39 and 49 it
  // ignores, so they are compared only as far as it draws them.
  std::string sgr;
  for (int fore = 30; fore <= 37; ++fore) {
    for (int back = 40; back <= 47; ++back) {
      const std::string colours = std::to_string(fore) + ";" + std::to_string(back);
      sgr += E + "0;" + colours + "mA" + E + "1mB" + E + "0;" + colours + "mC";
    }
    sgr += "\r\n";
  }
  const std::string wide(160, '#');
  const ArtCase cases[] = {
      {"sgr", sgr + E + "0m", {}},
      {"sgr-attributes",
       E + "1;31mbright" + E + "0;31mnormal" + E + "7mreverse" + E + "0;7mgrey" + E +
           "0;1;34;43;7mbright reverse" + E + "0;44mblue" + E + "0mblack" + E + "0;5;41mblink" + E +
           "23;24;26mnothing" + E + "0mreset" + E + "38;5;100mextended\r\n",
       {}},
      {"ice-on",
       E + "0;5;41mbright red" + E + "0;1;5;33;44mbright blue" + E + "0mdark\r\n" +
           sauceEnd(80, true),
       {"-i"}},
      {"ice-off", E + "0;5;41mblinking red" + E + "0;1;5;33;44mblinking" + sauceEnd(80, false), {}},
      {"cursor",
       "top left" + E + "5;10Hfive ten" + E + "2;3fsecond" + E + "3Bdown" + E + "2Aup" + E +
           "4Cright" + E + "6Dleft" + E + "Hhome" + E + "20;1Hrow twenty",
       {}},
      {"overwrites",
       "Hello, world\r\nsecond line\r\n" + E + "1;1H" + E + "31mJ" + E + "1;8H" + E + "32mWORLD" +
           E + "2Aup" + E + "s" + E + "3;1H" + E + "1;34mthird" + E + "u" + E + "0m!" + E +
           "2;1Hs" + E + "0Cc" + E + "0Dd",
       {}},
      {"clear", "junk\r\nmore junk" + E + "2J" + "after the clear\r\n" + E + "1;40Hright", {}},
      {"wrap",
       eighty + "next row" + "\r\n" + eighty + "\r\nafter a blank row" + E + "1;75H" +
           "wraps at once",
       {}},
      {"ctrl-z", "shown\r\n" + E + "32mgreen" + std::string("\x1A") + "not shown" + E + "2J", {}},
      {"ctrl-z-sauce", "shown" + E + "5;10Htoo" + sauceEnd(80, false), {"-S"}},
      {"sauce-160",
       wide + "second" + E + "1;150H" + E + "33mnear the end" + E + "3;1H" + wide.substr(0, 155) +
           E + "1;31m" + std::string(10, 'x') + sauceEnd(160, false),
       {"-S"}},
      {"sauce-160-ice", E + "0;5;42m" + wide + E + "2;158Habc" + sauceEnd(160, true), {"-S", "-i"}},
      {"dropped", "A" + E + "?7hB" + E + "=7hC" + E + "?25lD\r\n", {}},
      {"blocks", blockArt(), {}},
  };
  for (const ArtCase& row : cases) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    dir.write("art.ans", row.art);
    const ViewResult converted = viewIn(dir, {"--ansi", "-o", "kstnview.ans", "art.ans"});
    ASSERT_EQ(converted.exitStatus, 0) << converted.standardError;
    const std::string original = drawnByAnsilove(dir, "art.ans", row.flags);
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(drawnByAnsilove(dir, "kstnview.ans", row.flags) == original)
        << "the pictures differ";
  }
}

// kstnview's .ANS of a pipe-coded listing, read back, is the listing in
// every form: the text, the page (its title included) and the terminal.
TEST(AnsiArt, ItsOwnAnsiOfAListingReadsBackAsTheListing) {
  std::string made = "|15" + std::string(76, '\xCD') + "\r\n";
  made += "|09" + std::string(80, 'e') + "\r\n\r\n";  // exactly the width, then empty
  made += "|14|24bright |31backgrounds|16 and |00|23black on grey\r\n";  // iCE colours
  made += "   |11A title line that is longer than the thirty-five bytes\r\n";
  const std::vector<std::pair<std::string, std::string>> listings = {
      {"sample", readFile(goldenPath("USERLIST.COL"))},
      {"made", made},
  };
  for (const auto& [name, listing] : listings) {
    SCOPED_TRACE(name);
    TempDir dir;
    dir.write("X.COL", listing);
    ASSERT_EQ(viewIn(dir, {"--ansi", "-o", "X.ANS", "X.COL"}).exitStatus, 0);
    const std::vector<std::vector<std::string>> forms = {
        {"--text"}, {"--html"}, {"--colour=always", "--no-pager"}};
    for (const std::vector<std::string>& form : forms) {
      SCOPED_TRACE(form[0]);
      std::vector<std::string> ofListing = form;
      ofListing.push_back("X.COL");
      std::vector<std::string> ofAnsi = form;
      ofAnsi.push_back("X.ANS");
      const ViewResult fromListing = viewIn(dir, ofListing);
      const ViewResult fromAnsi = viewIn(dir, ofAnsi);
      EXPECT_EQ(fromAnsi.exitStatus, 0) << fromAnsi.standardError;
      EXPECT_SAME_BYTES(fromAnsi.standardOutput, fromListing.standardOutput);
    }
  }
}

// Every escape and control byte, endless moves, huge positions and a
// record lying about the width: no control byte of the file reaches the
// text, the page or the terminal, no query is answered, memory stays
// small.
TEST(AnsiArt, HostileFilesActOnNothing) {
  std::string everything = E + "0m";
  for (int byte = 0; byte < 0x20; ++byte) {
    if (byte != 0x1A) everything += static_cast<char>(byte);
  }
  everything += "\x7F\x9B\xFF";
  everything += "\x1b]0;PWNED\x07\x1b]52;c;cHduZWQ=\x1b\\\x1bP1$qm\x1b\\\x1b_apc\x1b\\";
  everything += E + "6n" + E + "c" + E + ">c" + E + "5n" + E + "?1049h" + E + "21t" + E + "8;9;9t";
  everything += E + "99999999;99999999H" + E + "1;1H" + E + "999999999C" + E + "999999999D";
  for (int i = 0; i < 2000; ++i) everything += E + "65535A" + E + "65535C";
  everything += E + std::string(5000, '9') + "m" + E + std::string(5000, ';') + "m";
  everything +=
      "\x1b"
      "c\x1b[!p\x1b"
      "7\x1b"
      "8\x1b#8\x1b(0end";
  const std::vector<std::pair<const char*, std::string>> files = {
      {"every sequence", everything},
      {"lying width", std::string(3000, 'w') + everything + sauceEnd(65535, true)},
      {"unending string", "shown\x1b]0;" + std::string(100000, 'x')},
  };
  for (const auto& [why, bytes] : files) {
    SCOPED_TRACE(why);
    TempDir dir;
    dir.write("HOSTILE.ANS", bytes);
    const ViewResult text = viewIn(dir, {"--text", "HOSTILE.ANS"});
    EXPECT_EQ(text.exitStatus, 0) << text.standardError;
    EXPECT_EQ(strayControls(text.standardOutput, "\n"), "");
    const ViewResult page = viewIn(dir, {"--html", "HOSTILE.ANS"});
    EXPECT_EQ(page.exitStatus, 0) << page.standardError;
    EXPECT_EQ(strayControls(page.standardOutput, "\n"), "");
    // On a terminal: nothing but the form's own SGR and line ends, and no
    // answer typed back.
    ViewRun run;
    run.directory = dir.path();
    run.arguments = {"--no-pager", "HOSTILE.ANS"};
    run.outputToTerminal = true;
    const ViewResult shown = runView(run);
    EXPECT_EQ(shown.exitStatus, 0) << shown.standardError;
    const ViewResult coloured = viewIn(dir, {"--colour=always", "HOSTILE.ANS"});
    const Screen screen = readTerminalScreen(coloured.standardOutput);
    EXPECT_EQ(screen.error, "");
    EXPECT_EQ(shown.terminal.find("\x1b]"), std::string::npos);
    EXPECT_EQ(shown.terminal.find("\x1b[?"), std::string::npos);
  }

  // Writing further below than a file of its size may draw is refused in
  // one line (16 rows a byte and a screen: 4,169 bytes, 66,729 rows).
  std::string farDown = "top";
  for (int i = 0; i < 520; ++i) farDown += E + "65535B";
  TempDir dir;
  dir.write("DEEP.ANS", farDown + "bottom");
  const ViewResult deep = viewIn(dir, {"--text", "DEEP.ANS"});
  EXPECT_EQ(deep.exitStatus, 1);
  EXPECT_EQ(deep.standardError,
            "kstnview: DEEP.ANS: it writes below line 66729, more lines than a file of its "
            "size may draw\n");
  EXPECT_EQ(deep.standardOutput, "");
  // Moved there and back up, it is read.
  dir.write("BACK.ANS", farDown + E + "1;4Hagain");
  const ViewResult back = viewIn(dir, {"--text", "BACK.ANS"});
  EXPECT_EQ(back.exitStatus, 0) << back.standardError;
  EXPECT_EQ(back.standardOutput, "topagain\n");
}

struct KindCase {
  std::vector<std::string> arguments;  // before the file's name
  std::string fileName;                // "" for standard input
  std::string bytes;
  std::string text;  // what --text shows
  const char* why;
};

TEST(AnsiArt, TheKindComesFromTheOptionTheNameOrTheContent) {
  const std::string ansi = E + "1;31mred" + E + "1;2HE";
  const std::string shownAsPipe = "\xE2\x86\x90[1;31mred\xE2\x86\x90[1;2HE\n";
  const KindCase cases[] = {
      {{}, "MENU.ANS", ansi, "rEd\n", "a .ANS is ANSI art"},
      {{}, "menu.ans", "|14plain" + ansi, "|E4plainred\n", "whatever it holds, any case"},
      {{}, "USERLIST.COL", ansi, shownAsPipe, "a .COL is pipe codes, whatever it holds"},
      {{}, "", ansi, "rEd\n", "standard input beginning with ESC [ is ANSI art"},
      {{}, "", "|14x" + ansi, "x" + shownAsPipe, "any other is pipe codes"},
      {{}, "MENU.TXT", ansi, "rEd\n", "so is any other name"},
      {{"--from", "pipe"}, "MENU.ANS", ansi, shownAsPipe, "--from wins over the name"},
      {{"--from=ansi"}, "USERLIST.COL", "|14" + ansi, "|E4red\n", "and over the content"},
  };
  for (const KindCase& row : cases) {
    SCOPED_TRACE(row.why);
    TempDir dir;
    std::vector<std::string> arguments = row.arguments;
    arguments.push_back("--text");
    std::optional<std::string> input;
    if (row.fileName.empty()) {
      input = row.bytes;
    } else {
      dir.write(row.fileName, row.bytes);
      arguments.push_back(row.fileName);
    }
    const ViewResult result = viewIn(dir, arguments, input);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_SAME_BYTES(result.standardOutput, row.text);
  }

  TempDir dir;
  const ViewResult unknown = viewIn(dir, {"--from", "pcx", "-"}, "x");
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_EQ(unknown.standardError,
            "kstnview: --from takes pipe, ansi, ctrl-a, pcboard or wildcat, not 'pcx'\n");
  const ViewResult missing = viewIn(dir, {"--from"}, "x");
  EXPECT_EQ(missing.standardError,
            "kstnview: --from needs the input's kind (see kstnview --help)\n");
}

}  // namespace
}  // namespace kstn::testing
