// Callers' handles and locations hold whatever bytes the board let them
// type: escape sequences that would retitle the window or clear the
// sysop's screen, markup, every control byte. Through kstnlist's real
// listing and every form of kstnview, none of it may act.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sgr_screen/sgr_screen.h"
#include "support/board.h"
#include "support/bytes.h"
#include "support/png_image.h"
#include "support/view_run.h"
#include "viewer/pipe_reader.h"

namespace kstn::testing {
namespace {

using fixture::account;

std::string allControlBytes() {
  std::string bytes;
  for (int byte = 0; byte < 0x20; ++byte) bytes += static_cast<char>(byte);
  return bytes + "\x7F\xFF";
}

const std::vector<fixture::RecordSpec> kHostileAccounts = {
    account("\x1b]0;pwned\x07Retitler", "\x1b[2J\x1b[HClear City", "01/01/70", 'M'),
    account("<script>alert(1)</script>", "Tom & Jerry's \"Place\"", "01/01/70", 'F'),
    account(allControlBytes(), "</pre><img src=x onerror=alert(1)>", "01/01/70", 'M'),
    account("|12Red|20 Back|99",
            "\x1b[6n\x9b"
            "31m",
            "01/01/70", 'M'),
};

// The listing kstnlist writes for the hostile board.
std::string hostileListing() {
  Board board(kHostileAccounts);
  const ProgramResult result = board.run();
  EXPECT_EQ(result.exitStatus, 0);
  return board.colour();
}

ViewResult view(const std::vector<std::string>& arguments, const std::string& input) {
  ViewRun run;
  run.arguments = arguments;
  run.standardInput = input;
  return runView(run);
}

TEST(Hostile, TerminalAndTextFormsShowEveryByte) {
  if (!haveFaketime()) KSTN_SKIP_WITHOUT_TOOL("faketime is not installed");
  const std::string listing = hostileListing();
  const std::size_t lines = view::readDisplayFile(listing).lines.size();
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--colour=always"}, {"--text"}, {}}) {
    const ViewResult result = view(arguments, listing);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    // The reader refuses any escape but SGR and any control byte but LF.
    const Screen screen = readTerminalScreen(result.standardOutput);
    EXPECT_EQ(screen.error, "");
    EXPECT_EQ(screen.lines.size(), lines);
    EXPECT_EQ(strayControls(result.standardOutput, "\n\x1b"), "");
    // The escape sequences of the handles are there to see.
    EXPECT_NE(result.standardOutput.find("\xE2\x86\x90]0;pwned\xE2\x80\xA2Retitler"),
              std::string::npos);
    EXPECT_NE(result.standardOutput.find("\xE2\x86\x90[2J"), std::string::npos);
  }
}

TEST(Hostile, AnsiFormCarriesNoControlByteOfTheText) {
  if (!haveFaketime()) KSTN_SKIP_WITHOUT_TOOL("faketime is not installed");
  const std::string listing = hostileListing();
  const ViewResult result = view({"--ansi"}, listing);
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  const std::string& ansi = result.standardOutput;
  const std::size_t ctrlZ = ansi.size() - 129;
  ASSERT_EQ(ansi[ctrlZ], '\x1A');
  const std::string text = ansi.substr(0, ctrlZ);
  EXPECT_EQ(text.find('\x1A'), std::string::npos);
  EXPECT_EQ(strayControls(text, "\r\n\x1b"), "");
  const Screen screen = readAnsiScreen(text, 80);
  EXPECT_EQ(screen.error, "") << "only SGR sequences and CR LF pairs";
  EXPECT_NE(text.find("?]0;pwned?Retitler"), std::string::npos);
  EXPECT_NE(text.find("?[2J?[HClear City"), std::string::npos);
}

TEST(Hostile, HtmlShowsMarkupAndRunsNothing) {
  if (!haveFaketime()) KSTN_SKIP_WITHOUT_TOOL("faketime is not installed");
  const ViewResult result = view({"--html"}, hostileListing());
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  const std::string& page = result.standardOutput;
  EXPECT_EQ(strayControls(page, "\n"), "");
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("</pre><"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("Tom &amp; Jerry&#39;s &quot;Place&quot;"), std::string::npos);
  // Every "&" starts one of the references the page writes.
  for (std::size_t at = page.find('&'); at != std::string::npos; at = page.find('&', at + 1)) {
    const std::string_view rest = std::string_view(page).substr(at);
    EXPECT_TRUE(rest.starts_with("&amp;") || rest.starts_with("&lt;") || rest.starts_with("&gt;") ||
                rest.starts_with("&quot;") || rest.starts_with("&#39;"))
        << rest.substr(0, 10);
  }
  // The only tags are the page's own.
  for (std::size_t at = page.find("<pre>"); at != std::string::npos; at = page.find('<', at + 1)) {
    const std::string_view rest = std::string_view(page).substr(at);
    EXPECT_TRUE(rest.starts_with("<pre>") || rest.starts_with("<span class=\"") ||
                rest.starts_with("</span>") || rest.starts_with("</pre>") ||
                rest.starts_with("</body>") || rest.starts_with("</html>"))
        << rest.substr(0, 20);
  }
}

// The board's name ends the listing's title line, which is the default
// title of the ANSI record and of the page.
TEST(Hostile, BoardNameInTheTitlesActsNowhere) {
  if (!haveFaketime()) KSTN_SKIP_WITHOUT_TOOL("faketime is not installed");
  Board board(kHostileAccounts, "0", "\x1b]0;PWNED\x07\x1b[2J BBS");
  ASSERT_EQ(board.run().exitStatus, 0);
  const std::string listing = board.colour();

  const ViewResult ansi = view({"--ansi"}, listing);
  ASSERT_EQ(ansi.exitStatus, 0) << ansi.standardError;
  const std::string record = ansi.standardOutput.substr(ansi.standardOutput.size() - 128);
  EXPECT_EQ(strayControls(record.substr(7, 35), ""), "");
  EXPECT_EQ(record.substr(7, 35), "The Complete User Listing For ?]0;P");
  EXPECT_EQ(view::readDisplayFile(ansi.standardOutput).sauceTitle,
            "The Complete User Listing For ?]0;P")
      << "a viewer reading the record back finds the same";

  const ViewResult html = view({"--html"}, listing);
  ASSERT_EQ(html.exitStatus, 0) << html.standardError;
  EXPECT_EQ(strayControls(html.standardOutput, "\n"), "");
  EXPECT_NE(html.standardOutput.find("<title>The Complete User Listing For "
                                     "\xE2\x86\x90]0;PWNED\xE2\x80\xA2\xE2\x86\x90[2J BBS</title>"),
            std::string::npos);
}

TEST(Hostile, PictureIsDrawn) {
  if (!KSTN_TEST_HAVE_PNG_FORM) KSTN_SKIP_WITHOUT_PNG_FORM();
  if (!haveFaketime()) KSTN_SKIP_WITHOUT_TOOL("faketime is not installed");
  const std::string listing = hostileListing();
  TempDir dir;
  ViewRun run;
  run.arguments = {"--png", "-o", dir.file("hostile.png")};
  run.standardInput = listing;
  const ViewResult result = runView(run);
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  if (!pngDecoderAvailable()) return;
  const RgbImage image = decodePng(dir.read("hostile.png"));
  ASSERT_EQ(image.error, "");
  EXPECT_EQ(image.width, 640u);
  // A line longer than the screen wraps; no byte of a handle moves the
  // cursor otherwise.
  std::size_t rows = 0;
  for (const view::Line& line : view::readDisplayFile(listing).lines) {
    rows += line.empty() ? 1 : (line.size() + 79) / 80;
  }
  EXPECT_GT(rows, view::readDisplayFile(listing).lines.size()) << "the board has a long line";
  EXPECT_EQ(image.height, 16u * rows);
}

// A name or an argument typed, pasted or expanded from a directory holds
// whatever bytes it was given; kstnview's one line about it must not act on
// the terminal it is read on.
TEST(Hostile, NamesInMessagesCarryNoControlCodes) {
  struct MessageCase {
    std::vector<std::string> arguments;
    std::string standardError;
  };
  const MessageCase cases[] = {
      {{"--text", "\x1b]0;PWNED\x07.col"}, "kstnview: ?]0;PWNED?.col: No such file or directory\n"},
      {{"--\x1b[2J"}, "kstnview: unknown option '--?[2J' (see kstnview --help)\n"},
      {{"--text",
        "\xc2\x9b"
        "2J\xe2\x98\xba.col"},
       "kstnview: ?2J\xe2\x98\xba.col: No such file or directory\n"},
      // The first and the last C1 control, and the first character after them.
      {{"--text", "\xc2\x80\xc2\x9f\xc2\xa0.col"},
       "kstnview: ??\xc2\xa0.col: No such file or directory\n"},
      {{"--text", "-o", "no/such/\r\x08\x7f", "-"},
       "kstnview: no/such/???: No such file or directory\n"},
  };
  for (const MessageCase& row : cases) {
    SCOPED_TRACE(row.standardError);
    ViewRun run;
    run.arguments = row.arguments;
    run.standardInput = "x\r\n";
    const ViewResult result = runView(run);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, row.standardError);
  }
}

}  // namespace
}  // namespace kstn::testing
