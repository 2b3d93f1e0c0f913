// What each program's --help says against its manual page and the README:
// the same options and the same exit statuses, for kstnlist and kstnview
// alike; the Windows guide (README.txt of the zip) lists the same exit
// statuses too. --help is read from the real programs; the manual pages,
// the README and the guide from the source tree.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/view_run.h"
#include "viewer/input_kinds.h"

namespace kstn::testing {
namespace {

using Names = std::set<std::string>;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The lines from the one that is `heading` up to the next that starts with
// `next` (or the end); empty when there is no such heading.
std::string sectionOf(const std::string& text, const std::string& heading,
                      const std::string& next) {
  std::string section;
  bool inside = false;
  for (const std::string& line : linesOf(text)) {
    if (inside && startsWith(line, next)) break;
    if (line == heading) inside = true;
    if (inside) section += line + "\n";
  }
  return section;
}

// Every option a text names: "--" and a word, or "-" and one letter
// ("-oOUT" names -o), not inside a word ("LF-only", "UTF-8"). A manual
// page's "\-" is a dash.
Names optionsNamed(std::string text) {
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  static const std::regex kOption(R"((^|[^A-Za-z0-9_-])(--[a-z][a-z-]*[a-z]|-[A-Za-z]))");
  Names names;
  for (std::sregex_iterator it(text.begin(), text.end(), kOption), end; it != end; ++it) {
    names.insert((*it)[2]);
  }
  return names;
}

// The options --help lists, each at the start of a line of its own ("  -o
// OUT ...", "  -h, --help ..."), which the usage at its top must name too.
Names optionsListed(const std::string& help) {
  static const std::regex kListed(R"(^  (--?[A-Za-z][a-z-]*)(, (--[a-z-]+))?)");
  Names names;
  for (const std::string& line : linesOf(help)) {
    std::smatch match;
    if (!std::regex_search(line, match, kListed)) continue;
    names.insert(match[1]);
    if (match[3].matched) names.insert(match[3]);
  }
  return names;
}

// The usage: the first line and those indented under it.
std::string usageOf(const std::string& help) {
  std::string usage;
  for (const std::string& line : linesOf(help)) {
    if (!usage.empty() && !startsWith(line, " ")) break;
    usage += line + "\n";
  }
  return usage;
}

// The lines after the one that is `heading`, up to the first empty line.
std::string blockAfter(const std::string& text, const std::string& heading) {
  std::string block;
  bool inside = false;
  for (const std::string& line : linesOf(text)) {
    if (inside && line.empty()) break;
    if (inside) block += line + "\n";
    if (line == heading) inside = true;
  }
  return block;
}

// The numbers of the lines that match `row`'s first group.
std::set<int> numbersOf(const std::string& text, const std::regex& row) {
  std::set<int> numbers;
  for (const std::string& line : linesOf(text)) {
    std::smatch match;
    if (std::regex_match(line, match, row)) numbers.insert(std::stoi(match[1]));
  }
  return numbers;
}

std::string join(const Names& names) {
  std::string text;
  for (const std::string& name : names) text += " " + name;
  return text;
}

struct Program {
  std::string name;
  std::string help;
  std::string readmeOptions;   // the README's heading of its command line
  std::string readmeStatuses;  // and of its exit statuses
  std::string guideStatuses;   // the Windows guide's line before its statuses
};

std::vector<Program> programs() {
  ProgramRun lister;
  TempDir empty;
  lister.directory = empty.path();
  lister.arguments = {"--help"};
  ViewRun viewer;
  viewer.arguments = {"--help"};
  const std::string kstnview = "## kstnview: the colour listing as callers see it";
  return {
      {"kstnlist", runProgram(lister).standardOutput, "## The command line",
       "## Exit status and failures", "kstnlist's exit statuses:"},
      {"kstnview", runView(viewer).standardOutput, kstnview, kstnview, "kstnview's exit statuses:"},
  };
}

TEST(Documentation, EveryOptionOfTheHelpInTheManualPageAndTheReadme) {
  const std::string readme = readFile(std::string(KSTN_SOURCE_DIR) + "/README.md");
  for (const Program& program : programs()) {
    SCOPED_TRACE(program.name);
    const std::string page =
        readFile(std::string(KSTN_SOURCE_DIR) + "/docs/" + program.name + ".1.in");
    const Names inHelp = optionsNamed(program.help);
    ASSERT_GE(inHelp.size(), 4u) << program.help;
    const Names inPage = optionsNamed(sectionOf(page, ".SH OPTIONS", ".S"));
    const Names inReadme = optionsNamed(sectionOf(readme, program.readmeOptions, "## "));
    const Names inUsage = optionsNamed(usageOf(program.help));
    for (const std::string& option : inHelp) {
      EXPECT_TRUE(inPage.count(option)) << option << " is not in the manual page's OPTIONS";
      EXPECT_TRUE(inReadme.count(option)) << option << " is not in the README";
    }
    for (const std::string& option : inPage) {
      EXPECT_TRUE(inHelp.count(option)) << option << " of the manual page is not in --help";
    }
    for (const std::string& option : optionsListed(program.help)) {
      EXPECT_TRUE(inUsage.count(option)) << option << " is not in the usage:" << join(inUsage);
    }
  }
}

// Every kind --from takes, and the file name that chooses it, is in
// kstnview's --help, the manual page's --from and its input section, and the
// README's kstnview section: a kind added to the table is documented, or
// this fails.
TEST(Documentation, EveryKindOfInputInTheHelpTheManualPageAndTheReadme) {
  const std::string readme = readFile(std::string(KSTN_SOURCE_DIR) + "/README.md");
  const std::string page = readFile(std::string(KSTN_SOURCE_DIR) + "/docs/kstnview.1.in");
  const std::string help = programs()[1].help;
  const std::string inReadme =
      sectionOf(readme, "## kstnview: the colour listing as callers see it", "## ");
  const std::string pageFrom = sectionOf(page, ".BI \\-\\-from \" KIND\"", ".TP");
  const std::string pageInput = sectionOf(page, ".SS The input", ".SS");
  ASSERT_FALSE(pageFrom.empty());
  ASSERT_FALSE(pageInput.empty());
  const std::string helpFrom = sectionOf(help,
                                         "  --from KIND   read the input as KIND (--from=KIND "
                                         "is the same):",
                                         "  --no-pager");
  ASSERT_FALSE(helpFrom.empty()) << help;
  for (const view::InputKind& kind : view::inputKinds()) {
    SCOPED_TRACE(std::string(kind.name));
    const std::string name(kind.name);
    EXPECT_NE(helpFrom.find("  " + name + " "), std::string::npos);
    EXPECT_NE(pageFrom.find(".B " + name), std::string::npos);
    EXPECT_NE(inReadme.find("`--from " + name + "`"), std::string::npos);
    for (const std::string_view suffix : kind.suffixes) {
      if (suffix.empty()) continue;
      std::string upper(suffix);
      for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      EXPECT_NE(helpFrom.find("*" + std::string(suffix) + " " + name), std::string::npos);
      EXPECT_NE(pageInput.find(".I " + upper), std::string::npos);
      EXPECT_NE(inReadme.find("`*" + upper + "`"), std::string::npos);
    }
  }
}

TEST(Documentation, TheSameExitStatusesInTheHelpTheManualPageAndTheReadme) {
  const std::string readme = readFile(std::string(KSTN_SOURCE_DIR) + "/README.md");
  const std::string guide = readFile(std::string(KSTN_SOURCE_DIR) + "/docs/windows/README.txt");
  for (const Program& program : programs()) {
    SCOPED_TRACE(program.name);
    const std::string page =
        readFile(std::string(KSTN_SOURCE_DIR) + "/docs/" + program.name + ".1.in");
    // --help: "  N    meaning" under "Exit status:"; the page: ".B N" as
    // the tag of an item; the README: "| N | meaning |" rows, up to the
    // next heading. ("\n" starts no line: the help to its end.)
    const std::set<int> inHelp =
        numbersOf(sectionOf(program.help, "Exit status:", "\n"), std::regex(R"(  (\d+) +\S.*)"));
    ASSERT_FALSE(inHelp.empty()) << program.help;
    EXPECT_TRUE(inHelp.count(0));
    EXPECT_EQ(numbersOf(sectionOf(page, ".SH EXIT STATUS", ".SH "), std::regex(R"(\.B (\d+))")),
              inHelp);
    EXPECT_EQ(
        numbersOf(sectionOf(readme, program.readmeStatuses, "#"), std::regex(R"(\| (\d+) \|.*)")),
        inHelp);
    // The guide: "  N    meaning" rows under its heading, up to an empty line.
    EXPECT_EQ(numbersOf(blockAfter(guide, program.guideStatuses), std::regex(R"(  (\d+) +\S.*)")),
              inHelp);
  }
}

}  // namespace
}  // namespace kstn::testing
