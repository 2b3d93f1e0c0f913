// The web page in a real browser (headless Chromium): its text is the
// listing's text and every character's computed colours are the VGA
// colours its codes name. The page itself has no script; the test loads
// it in a frame of a page of its own that reads it back. Screenshots of
// pages of blocks and box rules show them joined, as on the board's
// screen. Skipped when Chromium is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "support/board.h"
#include "support/png_image.h"
#include "support/temp_dir.h"
#include "support/view_run.h"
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
    // The height of one line of the text: a <pre> of one line, styled as
    // the page's.
    const probe = doc.createElement('pre');
    probe.textContent = 'x';
    doc.body.appendChild(probe);
    const lineHeight = probe.getBoundingClientRect().height;
    probe.remove();
    const laidOut = view.innerWidth > 0 && lineHeight > 0;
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
    const heading = doc.querySelector('h1');
    lines.push('page|' + encodeURIComponent(doc.title) + '|' + doc.scripts.length + ' scripts|' +
               doc.querySelectorAll('pre').length + ' pre|' +
               doc.querySelectorAll('img').length + ' img|' +
               encodeURIComponent(heading ? heading.textContent : 'no heading'));
    // The frame is as wide as a phone: the page must fit it without
    // sideways scrolling, every line of the listing on one line.
    const pre = doc.querySelector('pre');
    const viewport = doc.querySelector('meta[name="viewport"]');
    lines.push('narrow|' + (doc.documentElement.scrollWidth <= view.innerWidth ? 'fits' :
                            'scrolls ' + doc.documentElement.scrollWidth + 'px in ' +
                            view.innerWidth) +
               '|' + Math.round(pre.getBoundingClientRect().height / lineHeight) + ' lines|' +
               encodeURIComponent(viewport ? viewport.content : 'no viewport line'));
    // What a reader who selects the whole text and copies it gets.
    const range = doc.createRange();
    range.selectNodeContents(pre);
    const selection = view.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    lines.push('copied|' + encodeURIComponent(selection.toString()));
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

// The page's text: each line of the text form without the blanks at its
// end that are on the page's black, which show nothing and are left out.
std::string shownText(const view::DisplayFile& file) {
  std::string text;
  for (const view::Line& line : file.lines) {
    std::size_t end = line.size();
    while (end > 0 && base::unicodeOf(line[end - 1].character) == U' ' &&
           line[end - 1].background == 0) {
      --end;
    }
    for (std::size_t at = 0; at < end; ++at) {
      base::appendUtf8(text, base::unicodeOf(line[at].character));
    }
    text += '\n';
  }
  return text;
}

// `expectedTitle` is the page's <title>, `expectedHeading` its heading:
// the whole title, which the <title> may cut; `options` kstnview's besides
// --html.
void checkInBrowser(const std::string& listing, const std::string& expectedTitle,
                    const std::string& expectedHeading,
                    const std::vector<std::string>& options = {}) {
  TempDir dir;
  dir.write("LIST.COL", listing);
  ViewRun run;
  run.directory = dir.path();
  run.arguments = {"--html", "-o", "page.html"};
  run.arguments.insert(run.arguments.end(), options.begin(), options.end());
  run.arguments.push_back("LIST.COL");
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
  ASSERT_GE(nodes.size(), 3u) << result;
  const std::vector<std::string> copied = split(nodes.back(), '|');
  nodes.pop_back();
  const std::vector<std::string> narrow = split(nodes.back(), '|');
  nodes.pop_back();
  ASSERT_FALSE(nodes.empty()) << result;
  const std::vector<std::string> page = split(nodes.back(), '|');
  nodes.pop_back();
  ASSERT_EQ(page.size(), 6u) << result;
  EXPECT_EQ(uriDecoded(page[1]), expectedTitle);
  EXPECT_EQ(uriDecoded(page[5]), expectedHeading);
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
  const std::string expectedText = shownText(file);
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
      if (character == U'\n') {
        for (; column < file.lines[line].size(); ++column) {
          EXPECT_EQ(base::unicodeOf(file.lines[line][column].character), U' ')
              << "line " << line + 1;
          EXPECT_EQ(file.lines[line][column].background, 0) << "line " << line + 1;
        }
        ++line;
        column = 0;
        continue;
      }
      ASSERT_LT(column, file.lines[line].size()) << "line " << line + 1;
      const view::Cell& cell = file.lines[line][column];
      EXPECT_EQ(character, base::unicodeOf(cell.character));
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
  EXPECT_EQ(text, expectedText) << "the page's text is the listing's text";
  ASSERT_EQ(copied.size(), 2u) << result;
  // A selection ends with the last line's last character: the browser
  // copies no line end after it.
  EXPECT_EQ(uriDecoded(copied[1]) + "\n", expectedText) << "the text copied is the listing's text";
}

// A screenshot of `page` (a file of `dir`) in a window `width` by
// `height` pixels, at one device pixel a CSS pixel, without scroll bars.
RgbImage screenshot(const TempDir& dir, const std::string& page, unsigned width, unsigned height) {
  std::string command = "XDG_CONFIG_HOME=" + shellQuoted(dir.file("config")) +
                        " XDG_CACHE_HOME=" + shellQuoted(dir.file("cache")) + " timeout 120 " +
                        std::string(kChromium) +
                        " --headless --disable-gpu --disable-quic --no-first-run"
                        " --disable-background-networking --disable-component-update --disable-sync"
                        " --hide-scrollbars --force-device-scale-factor=1 --window-size=" +
                        std::to_string(width) + "," + std::to_string(height) +
                        " --user-data-dir=" + shellQuoted(dir.file("profile"));
  if (::geteuid() == 0) command += " --no-sandbox";
  command += " --screenshot=" + shellQuoted(dir.file("shot.png")) + " " +
             shellQuoted("file://" + dir.file(page)) + " >" +
             shellQuoted(dir.file("chromium.log")) + " 2>&1";
  if (std::system(command.c_str()) != 0 || !dir.exists("shot.png")) {
    RgbImage failed;
    failed.error = "no screenshot from Chromium: " +
                   (dir.exists("chromium.log") ? dir.read("chromium.log") : std::string());
    return failed;
  }
  return decodePng(dir.read("shot.png"));
}

// The smallest box holding every pixel that is not the page's black.
struct Box {
  uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;
};
Box paintedBox(const RgbImage& image) {
  Box box;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      if (image.at(x, y) == 0) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(kChromium, X_OK) != 0) KSTN_SKIP_WITHOUT_TOOL("Chromium is not installed");
  }
};

TEST_F(Browser, TheSampleListing) {
  checkInBrowser(readFile(goldenPath("USERLIST.COL")),
                 "The Complete User Listing For Starlight Harbor BBS",
                 "The Complete User Listing For Starlight Harbor BBS");
}

// In 9-pixel cells the page holds the same text in the same colours (the
// line-drawing characters in spans of their own), copied as it is.
TEST_F(Browser, TheSampleListingInNinePixelCells) {
  checkInBrowser(readFile(goldenPath("USERLIST.COL")),
                 "The Complete User Listing For Starlight Harbor BBS",
                 "The Complete User Listing For Starlight Harbor BBS", {"--cell-width", "9"});
  // Line-drawing characters in the page's own colours, then in others,
  // and letters among them in the same colours.
  checkInBrowser("\xCD\xCD|14\xCD\xC5H\xDBi|07\xC4x\xC4|20\xB3\xDB \r\n|12\xC9\xCD\xBB\r\n",
                 "\u2550\u2550\u2550\u253CH\u2588i\u2500x\u2500\u2502\u2588",
                 "\u2550\u2550\u2550\u253CH\u2588i\u2500x\u2500\u2502\u2588",
                 {"--cell-width", "9"});
}

TEST_F(Browser, HostileHandlesAndBackgrounds) {
  std::string listing = "  \r\n   |14<b>Board</b> & \"Co\"\r\n";
  listing += "|12<script>document.title='owned'</script>|20 red |28 bright |07|16\xFF\r\n";
  listing += std::string("|15\x1b]0;x\x07\x1b[2J\0\x7F\x01|", 14) + "\r\n";
  listing += "</pre><img src=x>&amp;\r\n";
  checkInBrowser(listing, "<b>Board</b> & \"Co\"", "<b>Board</b> & \"Co\"");
}

// A board's name too long for a browser's tab: the <title> is cut to 70
// characters, the last of them an ellipsis, and the heading keeps the
// whole name. Blanks at the ends of lines with a background stay.
TEST_F(Browser, ALongBoardNameAndPaintedBlanks) {
  const std::string name =
      "The Complete User Listing For The Lighthouse Keepers Late Night Harbour Board";
  ASSERT_GT(name.size(), 70u);
  std::string listing = "|14" + name + "   \r\n";
  listing += "|20painted   \r\n|07plain   |16   \r\n\r\n   \r\n";
  checkInBrowser(listing, name.substr(0, 69) + "\u2026", name);
}

}  // namespace
}  // namespace kstn::test

namespace kstn::test {
namespace {

class BrowserPicture : public Browser {
 protected:
  void SetUp() override {
    Browser::SetUp();
    if (!pngDecoderAvailable()) KSTN_SKIP_WITHOUT_TOOL("the tests were built without libpng");
  }

  // The page kstnview makes of `listing` with `options`, as a screenshot
  // `width` pixels wide.
  RgbImage pageShot(const std::string& listing, unsigned width,
                    const std::vector<std::string>& options = {}) {
    dir.write("BLOCKS.COL", listing);
    ViewRun run;
    run.directory = dir.path();
    run.arguments = {"--html", "-o", "page.html"};
    run.arguments.insert(run.arguments.end(), options.begin(), options.end());
    run.arguments.push_back("BLOCKS.COL");
    const ViewResult made = runView(run);
    EXPECT_EQ(made.exitStatus, 0) << made.standardError;
    return screenshot(dir, "page.html", width, 600);
  }

  TempDir dir;
};

// How much of a pixel a white shape covers on the page's black, in 256ths
// (its darkest channel): a shape's edge that does not fall on a whole
// pixel is drawn part covered.
uint32_t whiteCover(uint32_t rgb) {
  return std::min({rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF});
}

// A pixel inside shapes that join shows at least this much of them: where
// two cells meet within a pixel, each covers its part (the seams between
// the characters of a row come to about 0.86). A gap between two rows, even
// of less than a pixel, lets the page's black through, darker than this.
constexpr uint32_t kJoinedCover = 160;

// The page's cells: as the font's (none), and 9 pixels wide.
const std::vector<std::string> kCellOptions[] = {{}, {"--cell-width", "9"}};

std::string cellsNamed(const std::vector<std::string>& options) {
  return options.empty() ? "8-pixel cells" : "9-pixel cells";
}

// Rows of full blocks in white, on the page at a desktop's width and at
// phones' (where the text's size is not a whole number of pixels), in
// 8-pixel cells and 9-pixel ones: between the first painted pixel and the
// last, in every row and every column of pixels, no pixel shows the page's
// black. A gap between two rows of blocks, or between two blocks of a row,
// would.
TEST_F(BrowserPicture, RowsOfFullBlocksJoin) {
  std::string listing;
  for (int row = 0; row < 12; ++row) listing += "|15" + std::string(40, '\xDB') + "\r\n";
  for (const std::vector<std::string>& cells : kCellOptions) {
    SCOPED_TRACE(cellsNamed(cells));
    for (const unsigned width : {800u, 360u, 300u}) {
      SCOPED_TRACE("a window " + std::to_string(width) + " pixels wide");
      const RgbImage shot = pageShot(listing, width, cells);
      ASSERT_TRUE(shot.error.empty()) << shot.error;
      const Box box = paintedBox(shot);
      ASSERT_LT(box.left, box.right);
      // The blocks are drawn, about twice as tall as wide, as the text's cells.
      const double cellWidth = (box.right - box.left + 1) / 40.0;
      EXPECT_GT(box.bottom - box.top + 1, 12 * 1.5 * cellWidth);
      // The outermost pixels are the blocks' edges, which need not fall on
      // whole pixels; every one inside them is wholly within the blocks.
      std::size_t gaps = 0;
      for (uint32_t y = box.top + 1; y < box.bottom; ++y) {
        for (uint32_t x = box.left + 1; x < box.right; ++x) {
          if (whiteCover(shot.at(x, y)) < kJoinedCover && ++gaps <= 5) {
            ADD_FAILURE() << "the page's black shows at pixel " << x << "," << y << " (" << std::hex
                          << shot.at(x, y) << std::dec << ") inside the blocks (" << box.left << ","
                          << box.top << " to " << box.right << "," << box.bottom << ")";
          }
        }
      }
      EXPECT_EQ(gaps, 0u);
    }
  }
}

// The box rules meet from row to row and from character to character: a
// column of vertical rules (single and double) paints as much in every
// pixel row from its top to its bottom (the rules are thin and need not
// fall on whole pixels, so what each row covers across the rule is summed),
// a row of horizontal rules as much in every pixel column.
TEST_F(BrowserPicture, BoxRulesJoin) {
  struct Case {
    std::string name;
    std::string listing;
    bool vertical;
  };
  const auto column = [](char rule) {
    std::string listing;
    for (int line = 0; line < 12; ++line) listing += std::string("|15") + rule + "\r\n";
    return listing;
  };
  const Case cases[] = {
      {"single vertical", column('\xB3'), true},
      {"double vertical", column('\xBA'), true},
      {"single horizontal", "|15" + std::string(40, '\xC4') + "\r\n", false},
      {"double horizontal", "|15" + std::string(40, '\xCD') + "\r\n", false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    for (const std::vector<std::string>& cells : kCellOptions) {
      SCOPED_TRACE(cellsNamed(cells));
      for (const unsigned width : {800u, 360u}) {
        SCOPED_TRACE("a window " + std::to_string(width) + " pixels wide");
        const RgbImage shot = pageShot(row.listing, width, cells);
        ASSERT_TRUE(shot.error.empty()) << shot.error;
        const Box box = paintedBox(shot);
        ASSERT_LE(box.left, box.right);
        const uint32_t first = row.vertical ? box.top : box.left;
        const uint32_t last = row.vertical ? box.bottom : box.right;
        ASSERT_GT(last - first, 12u);
        std::vector<uint32_t> cover;  // along the rule, inside its ends
        for (uint32_t along = first + 1; along < last; ++along) {
          uint32_t sum = 0;
          if (row.vertical) {
            for (uint32_t x = box.left; x <= box.right; ++x) sum += whiteCover(shot.at(x, along));
          } else {
            for (uint32_t y = box.top; y <= box.bottom; ++y) sum += whiteCover(shot.at(along, y));
          }
          cover.push_back(sum);
        }
        const uint32_t most = *std::max_element(cover.begin(), cover.end());
        for (std::size_t at = 0; at < cover.size(); ++at) {
          EXPECT_GE(cover[at] * 256, most * kJoinedCover)
              << "a gap in the rule at pixel " << first + 1 + at;
        }
      }
    }
  }
}

// The sum of whiteCover over the picture: how much of it is painted.
uint64_t ink(const RgbImage& image) {
  uint64_t sum = 0;
  for (const uint32_t pixel : image.pixels) sum += whiteCover(pixel);
  return sum;
}

// VGA's 9-dot look, measured against the 8-pixel page at a desktop's
// width, where the text keeps its size: a row of 40 characters is 9/8 as
// wide and as tall; a block of 0xC0-0xDF fills its ninth column as its
// eighth, so it paints 9/8 as much; any other character (letters, the
// shades, the vertical rule) keeps its own drawing and leaves the ninth
// column blank, painting as much as before. (The rules of 0xC0-0xDF join
// across the ninth column too, BoxRulesJoin; their thin strokes are drawn
// twice, so their paint is not measured.)
TEST_F(BrowserPicture, NinePixelCellsAreNineEighthsAsWide) {
  enum class Ninth { repeated, blank, rule };
  struct Case {
    const char* name;
    char character;
    Ninth ninth;
  };
  const Case cases[] = {
      {"full blocks", '\xDB', Ninth::repeated},
      {"lower half blocks", '\xDC', Ninth::repeated},
      {"upper half blocks", '\xDF', Ninth::repeated},
      {"double horizontal rules", '\xCD', Ninth::rule},
      {"crossing rules", '\xC5', Ninth::rule},
      {"letters", 'H', Ninth::blank},
      {"light shades", '\xB0', Ninth::blank},
      {"single vertical rules", '\xB3', Ninth::blank},
  };
  // The 8-pixel cell's width, from a row of 40 full blocks.
  const Box blocks = paintedBox(pageShot("|15" + std::string(40, '\xDB') + "\r\n", 1200));
  ASSERT_LT(blocks.left, blocks.right);
  const double cell = (blocks.right - blocks.left + 1) / 40.0;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::string listing;
    for (int line = 0; line < 4; ++line) {
      listing += "|15" + std::string(40, row.character) + "\r\n";
    }
    const RgbImage eight = pageShot(listing, 1200);
    const RgbImage nine = pageShot(listing, 1200, {"--cell-width", "9"});
    ASSERT_TRUE(eight.error.empty()) << eight.error;
    ASSERT_TRUE(nine.error.empty()) << nine.error;
    const Box box8 = paintedBox(eight);
    const Box box9 = paintedBox(nine);
    ASSERT_LT(box8.left, box8.right);
    ASSERT_LT(box9.left, box9.right);
    EXPECT_EQ(box9.top, box8.top) << "as tall";
    EXPECT_EQ(box9.bottom, box8.bottom) << "as tall";
    // A character that leaves its sides blank (a letter's bearings) does so
    // in both: the painted row is 39 cells of an eighth wider, and one more
    // where the last cell's ninth column is painted.
    const double widened = (row.ninth == Ninth::blank ? 39 : 40) * cell / 8;
    EXPECT_NEAR(box9.right - box9.left + 1, box8.right - box8.left + 1 + widened, 2.0);
    if (row.ninth != Ninth::rule) {
      const double ratio = static_cast<double>(ink(nine)) / static_cast<double>(ink(eight));
      EXPECT_NEAR(ratio, row.ninth == Ninth::repeated ? 1.125 : 1.0, 0.03)
          << "painted 9-pixel over 8-pixel";
    }
  }
}

}  // namespace
}  // namespace kstn::test
