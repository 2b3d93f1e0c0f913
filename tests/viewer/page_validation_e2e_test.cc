// The web page against an outside judge: html-validate (from npm, at the
// version tests/viewer/html_validate/package.json pins, installed there by
// scripts/install_deps.sh) with its recommended and document rules, on
// pages of every kind kstnview makes: the sample board's listing, hostile
// handles, a board name too long for a title, an empty title, blinking and
// bright backgrounds from ANSI art, and a part chosen with --lines.
// Skipped when html-validate is not installed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/skip.h"
#include "support/temp_dir.h"
#include "support/view_run.h"

namespace kstn::test {
namespace {

constexpr const char* kValidator = KSTN_HTML_VALIDATE;
constexpr const char* kValidatorRules =
    KSTN_SOURCE_DIR "/tests/viewer/html_validate/htmlvalidate.json";

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The validator's status and what it said about `page` (a file of `dir`).
struct Verdict {
  int status = -1;
  std::string said;
};
Verdict validate(const TempDir& dir, const std::string& page) {
  const std::string command = shellQuoted(kValidator) + " --config " +
                              shellQuoted(kValidatorRules) + " " + shellQuoted(dir.file(page)) +
                              " >" + shellQuoted(dir.file("said.txt")) + " 2>&1";
  const int status = std::system(command.c_str());
  Verdict verdict;
  verdict.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  verdict.said = dir.exists("said.txt") ? dir.read("said.txt") : "";
  return verdict;
}

TEST(PageValidation, EveryKindOfPagePassesTheDefaultRules) {
  if (::access(kValidator, X_OK) != 0) {
    KSTN_SKIP_WITHOUT_TOOL("html-validate is not installed (scripts/install_deps.sh installs it)");
  }
  struct Case {
    std::string name;
    std::string file;   // the input's name
    std::string bytes;  // the input
    std::vector<std::string> options;
  };
  const std::string longName =
      "The Complete User Listing For The Lighthouse Keepers' Late Night Harbour Board";
  const std::vector<Case> cases = {
      {"the sample listing", "USERLIST.COL", readFile(goldenPath("USERLIST.COL")), {}},
      {"the sample listing, a part",
       "USERLIST.COL",
       readFile(goldenPath("USERLIST.COL")),
       {"--lines", "3-20"}},
      {"hostile handles and blanks at the ends of lines",
       "L.COL",
       "  \r\n   |14<b>Board</b> & \"Co\"   \r\n|12<script>x</script>|20 red   |07|16   \r\n"
       "\x1b]0;x\x07\x01\xFF  \r\n</pre><img src=x>&amp;\t \r\n",
       {}},
      {"a board name over 70 characters", "L.COL", "|14" + longName + "\r\n", {}},
      {"a title over 70 characters given", "L.COL", "x\r\n", {"--title", longName + longName}},
      {"an empty title", "L.COL", "\r\n\r\n", {"--title", ""}},
      {"a title of blanks", "L.COL", "   \r\nx\r\n", {}},
      {"blinking ANSI art", "ART.ANS", "\x1b[5;31mblink\x1b[0m   \r\n\x1b[44m  \x1b[0m  \r\n", {}},
      {"ANSI art with bright backgrounds", "ART.ANS", "\x1b[5;41m\xDB\xDB\xB0\xB1\xB2 \r\n", {}},
      {"the sample listing in 9-pixel cells",
       "USERLIST.COL",
       readFile(goldenPath("USERLIST.COL")),
       {"--cell-width", "9"}},
      {"blinking line drawing in 9-pixel cells",
       "ART.ANS",
       "\x1b[5;31m\xC9\xCD\xBB\xDB\xDF\x1b[0m<&>\r\n",
       {"--cell-width=9"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    dir.write(row.file, row.bytes);
    ViewRun run;
    run.directory = dir.path();
    run.arguments = {"--html", "-o", "page.html"};
    run.arguments.insert(run.arguments.end(), row.options.begin(), row.options.end());
    run.arguments.push_back(row.file);
    const ViewResult made = runView(run);
    ASSERT_EQ(made.exitStatus, 0) << made.standardError;
    const Verdict verdict = validate(dir, "page.html");
    EXPECT_EQ(verdict.status, 0) << verdict.said << "\n" << dir.read("page.html");
  }
}

// The judge is a judge: it refuses what the page used to have, blanks at
// the ends of the lines of a <pre> and a title over 70 characters.
TEST(PageValidation, TheValidatorRefusesWhatThePageLeavesOut) {
  if (::access(kValidator, X_OK) != 0) {
    KSTN_SKIP_WITHOUT_TOOL("html-validate is not installed (scripts/install_deps.sh installs it)");
  }
  const std::string head =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  const struct {
    std::string name, page;
  } cases[] = {
      {"blanks at the end of a line", head + "t</title>\n</head>\n<body>\n<pre>\nx   \ny\n</pre>\n"
                                             "</body>\n</html>\n"},
      {"a long title", head + std::string(71, 'x') +
                           "</title>\n</head>\n<body>\n<pre>\nx\n"
                           "</pre>\n</body>\n</html>\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    dir.write("page.html", row.page);
    EXPECT_EQ(validate(dir, "page.html").status, 1);
  }
}

}  // namespace
}  // namespace kstn::test
