// The web page in a real browser (headless Chromium): its text is the
// listing's text and every character's computed colours are the VGA
// colours its codes name. The page itself has no script; the test loads
// it in a frame of a page of its own that reads it back. Skipped when
// Chromium is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/temp_dir.h"
#include "support/view_run.h"
#include "viewer/cp437.h"
#include "viewer/pipe_reader.h"
#include "viewer/text_form.h"

namespace kstn::test {
namespace {

constexpr const char* kChromium = "/usr/bin/chromium";

// Lists every text node of the framed page's <pre> as
// "colour|background|text" (the text URI-encoded), then a line on the page
// as a whole.
constexpr const char* kReaderPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>reader</title></head><body>
<iframe id="page" src="page.html" width="360" height="640"></iframe>
<pre id="result">not loaded</pre>
<script>
function background(element, view) {
  for (; element; element = element.parentElement) {
    const colour = view.getComputedStyle(element).backgroundColor;
    if (colour !== 'rgba(0, 0, 0, 0)' && colour !== 'transparent') return colour;
  }
  return 'none';
}
// The frame is measured once it is laid out: on a busy machine its load
// can come before its width (and so the text's size) is known.
function measure(frame, tries) {
  const result = document.getElementById('result');
  try {
    const doc = frame.contentDocument, view = frame.contentWindow;
    const laidOut = view.innerWidth > 0 &&
                    parseFloat(view.getComputedStyle(doc.querySelector('pre')).lineHeight) > 0;
    if (!laidOut && tries > 0) {
      setTimeout(function () { measure(frame, tries - 1); }, 50);
      return;
    }
    const lines = [];
    const walker = doc.createTreeWalker(doc.querySelector('pre'), NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const element = node.parentElement;
      lines.push(view.getComputedStyle(element).color + '|' + background(element, view) + '|' +
                 encodeURIComponent(node.data));
    }
    lines.push('page|' + encodeURIComponent(doc.title) + '|' + doc.scripts.length + ' scripts|' +
               doc.querySelectorAll('pre').length + ' pre|' +
               doc.querySelectorAll('img').length + ' img');
    // The frame is as wide as a phone: the page must fit it without
    // sideways scrolling, every line of the listing on one line.
    const pre = doc.querySelector('pre');
    const lineHeight = parseFloat(view.getComputedStyle(pre).lineHeight);
    const viewport = doc.querySelector('meta[name="viewport"]');
    lines.push('narrow|' + (doc.documentElement.scrollWidth <= view.innerWidth ? 'fits' :
                            'scrolls ' + doc.documentElement.scrollWidth + 'px in ' +
                            view.innerWidth) +
               '|' + Math.round(pre.getBoundingClientRect().height / lineHeight) + ' lines|' +
               encodeURIComponent(viewport ? viewport.content : 'no viewport line'));
    result.textContent = lines.join('\n');
  } catch (error) {
    result.textContent = 'error|' + error;
  }
}
document.getElementById('page').addEventListener('load', function () { measure(this, 100); });
</script>
</body></html>
)";

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The reader page's DOM once the frame has loaded.
std::string dumpDom(const TempDir& dir) {
  // Its crash reports and caches go into the test's directory, not the
  // home directory of the user running the tests.
  std::string command = "XDG_CONFIG_HOME=" + shellQuoted(dir.file("config")) +
                        " XDG_CACHE_HOME=" + shellQuoted(dir.file("cache")) + " timeout 120 " +
                        std::string(kChromium) +
                        " --headless --disable-gpu --disable-quic --no-first-run"
                        " --disable-background-networking --disable-component-update --disable-sync"
                        " --allow-file-access-from-files --virtual-time-budget=10000"
                        " --user-data-dir=" +
                        shellQuoted(dir.file("profile"));
  if (::geteuid() == 0) command += " --no-sandbox";  // the sandbox refuses to run as root
  command += " --dump-dom " + shellQuoted("file://" + dir.file("reader.html")) + " 2>" +
             shellQuoted(dir.file("chromium.log"));
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, got);
  }
  ::pclose(pipe);
  return out;
}

std::string uriDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

uint32_t rgbOf(const std::string& css) {
  unsigned r = 0, g = 0, b = 0;
  if (std::sscanf(css.c_str(), "rgb(%u, %u, %u)", &r, &g, &b) != 3) return 0xFFFFFFFF;
  return r << 16 | g << 8 | b;
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos;
       start = at + 1) {
    parts.emplace_back(text.substr(start, at - start));
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

// Decodes one UTF-8 character at `at`.
char32_t nextCodePoint(const std::string& text, std::size_t& at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t value = length == 1 ? lead : static_cast<char32_t>(lead & (0x7F >> length));
  for (std::size_t i = 1; i < length; ++i) {
    value = value << 6 | (static_cast<uint8_t>(text[at + i]) & 0x3Fu);
  }
  at += length;
  return value;
}

void checkInBrowser(const std::string& listing, const std::string& expectedTitle) {
  TempDir dir;
  dir.write("LIST.COL", listing);
  ViewRun run;
  run.directory = dir.path();
  run.arguments = {"--html", "-o", "page.html", "LIST.COL"};
  const ViewResult made = runView(run);
  ASSERT_EQ(made.exitStatus, 0) << made.standardError;
  dir.write("reader.html", kReaderPage);

  const std::string dom = dumpDom(dir);
  const std::string open = "<pre id=\"result\">";
  const std::size_t start = dom.find(open);
  ASSERT_NE(start, std::string::npos)
      << "no page from Chromium:\n"
      << dom << "\n"
      << (dir.exists("chromium.log") ? dir.read("chromium.log") : "");
  const std::string result =
      dom.substr(start + open.size(), dom.find("</pre>", start) - start - open.size());
  std::vector<std::string> nodes = split(result, '\n');
  ASSERT_GE(nodes.size(), 2u) << result;
  const std::vector<std::string> narrow = split(nodes.back(), '|');
  nodes.pop_back();
  ASSERT_FALSE(nodes.empty()) << result;
  const std::vector<std::string> page = split(nodes.back(), '|');
  nodes.pop_back();
  ASSERT_EQ(page.size(), 5u) << result;
  EXPECT_EQ(uriDecoded(page[1]), expectedTitle);
  EXPECT_EQ(page[2], "0 scripts");
  EXPECT_EQ(page[3], "1 pre");
  EXPECT_EQ(page[4], "0 img");
  ASSERT_EQ(narrow.size(), 4u) << result;
  EXPECT_EQ(narrow[1], "fits") << "on a phone-wide screen";
  EXPECT_EQ(narrow[2], std::to_string(view::readDisplayFile(listing).lines.size()) + " lines")
      << "no line of the listing wraps on a phone-wide screen";
  EXPECT_EQ(uriDecoded(narrow[3]), "width=device-width, initial-scale=1");

  // The text, and the colours of each character, against the cells.
  const view::DisplayFile file = view::readDisplayFile(listing);
  std::string text;
  std::size_t line = 0;
  std::size_t column = 0;
  std::size_t mismatches = 0;
  for (const std::string& node : nodes) {
    const std::vector<std::string> fields = split(node, '|');
    ASSERT_EQ(fields.size(), 3u) << node;
    const std::string characters = uriDecoded(fields[2]);
    text += characters;
    for (std::size_t at = 0; at < characters.size();) {
      const char32_t character = nextCodePoint(characters, at);
      ASSERT_LT(line, file.lines.size());
      if (character == U'\n' && column == file.lines[line].size()) {
        ++line;
        column = 0;
        continue;
      }
      ASSERT_LT(column, file.lines[line].size()) << "line " << line + 1;
      const view::Cell& cell = file.lines[line][column];
      EXPECT_EQ(character, view::unicodeOf(cell.character));
      if (rgbOf(fields[0]) != view::kVgaColours[cell.foreground] ||
          rgbOf(fields[1]) != view::kVgaColours[cell.background]) {
        if (++mismatches <= 5) {
          ADD_FAILURE() << "line " << line + 1 << ", column " << column + 1 << ": " << fields[0]
                        << " on " << fields[1] << ", expected colours " << int{cell.foreground}
                        << " on " << int{cell.background};
        }
      }
      ++column;
    }
  }
  EXPECT_EQ(line, file.lines.size());
  EXPECT_EQ(text, view::textForm(file)) << "the page's text is the listing's text";
}

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(kChromium, X_OK) != 0) KSTN_SKIP_WITHOUT_TOOL("Chromium is not installed");
  }
};

TEST_F(Browser, TheSampleListing) {
  checkInBrowser(readFile(goldenPath("USERLIST.COL")),
                 "The Complete User Listing For Starlight Harbor BBS");
}

TEST_F(Browser, HostileHandlesAndBackgrounds) {
  std::string listing = "  \r\n   |14<b>Board</b> & \"Co\"\r\n";
  listing += "|12<script>document.title='owned'</script>|20 red |28 bright |07|16\xFF\r\n";
  listing += std::string("|15\x1b]0;x\x07\x1b[2J\0\x7F\x01|", 14) + "\r\n";
  listing += "</pre><img src=x>&amp;\r\n";
  checkInBrowser(listing, "<b>Board</b> & \"Co\"");
}

}  // namespace
}  // namespace kstn::test
