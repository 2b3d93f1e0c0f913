// Each writer's bytes for small inputs, escape codes included.
#include <gtest/gtest.h>

#include <string>

#include "support/bytes.h"
#include "viewer/ansi_form.h"
#include "viewer/ansi_reader.h"
#include "viewer/html_form.h"
#include "viewer/pipe_reader.h"
#include "viewer/sauce.h"
#include "viewer/terminal_form.h"
#include "viewer/text_form.h"

namespace kstn::testing {
namespace {

using view::readDisplayFile;

// Fixed, so the date field of the ANSI form's closing record always holds the same bytes,
// "19961222".
const base::CalendarDate kDate{1996, 12, 22};

// Light blue on black, light blue on red, then light blue on bright red.
const std::string kColours = "|09A|20B\r\n|28C\r\n";

// Drops the last 129 bytes: the 0x1A byte that ends the text and the 128-byte SAUCE record after
// it. Output shorter than that would make the subtraction wrap around, and the whole string would
// come back.
std::string textOfAnsi(const std::string& ansi) { return ansi.substr(0, ansi.size() - 129); }

TEST(AnsiForm, OneSgrPerChangeSettingTheWholeState) {
  const std::string ansi = view::ansiForm(readDisplayFile(kColours), "T", kDate);
  // Pipe codes from 16 up set the background: |20 is colour 4, red, hence 41; |28 is colour 12,
  // bright red, hence 41 with SGR 5 for the brightness. Light blue, colour 9, is 34 with SGR 1.
  // Nothing is reset at the line end, because each sequence starts with 0 and so doesn't depend on
  // what came before.
  EXPECT_SAME_BYTES(textOfAnsi(ansi),
                    "\x1b[0;1;34;40mA\x1b[0;1;34;41mB\r\n\x1b[0;1;5;34;41mC\r\n\x1b[0m");
  EXPECT_EQ(ansi[ansi.size() - 129], '\x1A');
  // The starting grey on black is written out too, before the first character, and not repeated
  // while it holds.
  EXPECT_SAME_BYTES(textOfAnsi(view::ansiForm(readDisplayFile("ab\r\n|06c\r\n"), "T", kDate)),
                    "\x1b[0;37;40mab\r\n\x1b[0;33;40mc\r\n\x1b[0m");
  // With no text there is no colour to set, but the final reset is still written.
  EXPECT_SAME_BYTES(textOfAnsi(view::ansiForm(readDisplayFile(""), "T", kDate)), "\x1b[0m");
}

TEST(AnsiForm, ControlBytesAreShownAsQuestionMarks) {
  // The length is given because the literal holds a NUL, which would end it early. The CR and the
  // LF inside it are not a pair, so they are text and become question marks; so is the pipe, as no
  // colour number follows it.
  const std::string input = std::string("\x1b[2J\x07\0\x7F\x1A\r\xFF|\x0A", 12) + "\r\n";
  EXPECT_SAME_BYTES(textOfAnsi(view::ansiForm(readDisplayFile(input), "T", kDate)),
                    "\x1b[0;37;40m?[2J?????\xFF|?\r\n\x1b[0m");
}

TEST(AnsiForm, ControlBytesOfTheTitleAreShownAsQuestionMarks) {
  // 32 control bytes, DEL and two printable bytes make 35, exactly the width of the record's title
  // field, so nothing is cut or padded.
  std::string title;
  for (int byte = 0; byte < 0x20; ++byte) title += static_cast<char>(byte);
  title += "\x7F\xCD~";
  const std::string ansi = view::ansiForm(readDisplayFile("x\r\n"), title, kDate);
  EXPECT_SAME_BYTES(ansi.substr(ansi.size() - 128 + 7, 35), std::string(33, '?') + "\xCD~");
}

// After the 80th column the cursor is already on the next row, so a CR LF there would show an
// extra blank row. The line end is therefore left out at 80 and 160 characters, but not at 0,
// where the cursor hasn't moved.
TEST(AnsiForm, ALineFillingTheWidthHasNoLineEnd) {
  struct WidthCase {
    std::size_t length;
    bool lineEnd;
    const char* why;
  };
  const WidthCase cases[] = {
      {79, true, "one short of the width"}, {80, false, "the cursor has wrapped already"},
      {81, true, "wraps once, then ends"},  {160, false, "two whole rows"},
      {0, true, "an empty line"},
  };
  for (const WidthCase& row : cases) {
    SCOPED_TRACE(row.why);
    const std::string ansi = textOfAnsi(
        view::ansiForm(readDisplayFile(std::string(row.length, 'x') + "\r\nz\r\n"), "T", kDate));
    // A colour sequence comes just before the first character it applies to. When the first line
    // is empty, that character is the z, so the sequence follows the line end instead.
    const std::string start = row.length == 0 ? "" : "\x1b[0;37;40m";
    const std::string rest = row.length == 0 ? "\x1b[0;37;40mz\r\n\x1b[0m" : "z\r\n\x1b[0m";
    EXPECT_SAME_BYTES(ansi,
                      start + std::string(row.length, 'x') + (row.lineEnd ? "\r\n" : "") + rest);
  }
}

// Reads a little-endian number of up to 4 bytes, highest byte first: 50 00 in hex gives 0x0050, or
// 80. The cast keeps a byte of 0x80 or more from being sign-extended into the higher bits.
uint32_t le(const std::string& bytes, std::size_t at, std::size_t width) {
  uint32_t value = 0;
  for (std::size_t i = width; i > 0; --i) {
    value = value << 8 | static_cast<uint8_t>(bytes[at + i - 1]);
  }
  return value;
}

TEST(AnsiForm, SauceRecordDescribesTheText) {
  const std::string title40 = "The Complete User Listing For Starlight";
  const std::string ansi = view::ansiForm(readDisplayFile(kColours), title40, kDate);
  const std::string text = textOfAnsi(ansi);
  const std::string sauce = ansi.substr(ansi.size() - 128);
  EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
  // The title is longer than its 35-byte field, so its end is cut off.
  EXPECT_EQ(sauce.substr(7, 35), title40.substr(0, 35));
  EXPECT_EQ(sauce.substr(42, 40), std::string(40, ' ')) << "author and group blank";
  EXPECT_EQ(sauce.substr(82, 8), "19961222");
  // The recorded size counts the text alone, without the 0x1A byte or the record.
  EXPECT_EQ(le(sauce, 90, 4), text.size());
  EXPECT_EQ(sauce[94], 1) << "character data";
  EXPECT_EQ(sauce[95], 1) << "ANSI";
  EXPECT_EQ(le(sauce, 96, 2), 80u) << "columns";
  EXPECT_EQ(le(sauce, 98, 2), 2u) << "lines";
  EXPECT_EQ(le(sauce, 100, 4), 0u);
  EXPECT_EQ(sauce[104], 0) << "no comments";
  // Set because |28 gives a bright background: the flag tells a viewer to show SGR 5 as brightness
  // instead of blinking.
  EXPECT_EQ(sauce[105], 1) << "iCE colours";
  EXPECT_EQ(sauce.substr(106), std::string("IBM VGA") + std::string(15, '\0'));

  // Colour 4 is a dark background, so the flag stays 0. The short title and the single-digit month
  // and day check the padding, with spaces and zeros.
  const std::string plain = view::ansiForm(readDisplayFile("|20x\r\n"), "Short", {2024, 2, 9});
  const std::string plainSauce = plain.substr(plain.size() - 128);
  EXPECT_EQ(plainSauce.substr(7, 35), "Short" + std::string(30, ' '));
  EXPECT_EQ(plainSauce.substr(82, 8), "20240209");
  EXPECT_EQ(plainSauce[105], 0) << "no bright background, no iCE flag";

  // The reader takes back what the writer made: title and width.
  const view::DisplayFile back = readDisplayFile(ansi);
  EXPECT_EQ(back.sauceTitle, title40.substr(0, 35));
  EXPECT_EQ(back.columns, 80);
}

TEST(TerminalForm, ColoursAsSgrAndResetAtEachColouredLineEnd) {
  const view::DisplayFile file = readDisplayFile(kColours + "\r\nd\r\n");
  // Bright colours use the 90 and 100 ranges here, not bold and blink. The reset before each line
  // end keeps the background from running on, so the colour is set again on the next line that has
  // text; the empty line gets no codes.
  EXPECT_SAME_BYTES(view::terminalForm(file, true),
                    "\x1b[0;94;40mA\x1b[0;94;41mB\x1b[0m\n\x1b[0;94;101mC\x1b[0m\n\n"
                    "\x1b[0;94;101md\x1b[0m\n");
  EXPECT_SAME_BYTES(view::terminalForm(file, false), "AB\nC\n\nd\n");
  EXPECT_SAME_BYTES(view::textForm(file), "AB\nC\n\nd\n");
  EXPECT_SAME_BYTES(view::terminalForm(readDisplayFile("|00k|07g|08d\r\n"), true),
                    "\x1b[0;30;40mk\x1b[0;37;40mg\x1b[0;90;40md\x1b[0m\n");
}

TEST(TerminalForm, EveryByteIsItsGlyph) {
  // The length of 9 takes in the closing NUL, which shows as a blank. The lone CR is drawn as a
  // note, and the last line gets an LF though the input has no line end.
  EXPECT_SAME_BYTES(view::textForm(readDisplayFile(std::string("\x1b]0;x\x07\r\xCD\0", 9))),
                    "\xE2\x86\x90]0;x\xE2\x80\xA2\xE2\x99\xAA\xE2\x95\x90 \n");
}

TEST(HtmlForm, SpansNameTheColoursAndTextIsEscaped) {
  // The bright red background set before C lasts through the later lines, so even "plain" needs a
  // span. |15 changes only the foreground, which splits the third line in two.
  const std::string page = view::htmlForm(
      readDisplayFile(kColours + "<b>&\"'|15\xCD\r\n\r\nplain\r\n"), "A <T> & \"q\"");
  EXPECT_NE(page.find("<title>A &lt;T&gt; &amp; &quot;q&quot;</title>"), std::string::npos);
  const std::size_t pre = page.find("<pre>\n");
  ASSERT_NE(pre, std::string::npos);
  EXPECT_SAME_BYTES(page.substr(pre, page.find("</pre>") - pre),
                    "<pre>\n<span class=\"f9\">A</span><span class=\"f9 b4\">B</span>\n"
                    "<span class=\"f9 b12\">C</span>\n"
                    "<span class=\"f9 b12\">&lt;b&gt;&amp;&quot;&#39;</span>"
                    "<span class=\"f15 b12\">\xE2\x95\x90</span>\n"
                    "\n"
                    "<span class=\"f15 b12\">plain</span>\n");
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // No text here is yellow: the style rules aren't limited to the colours in use.
  EXPECT_NE(page.find(".f14{color:#FFFF55}"), std::string::npos);
  EXPECT_NE(page.find(".b12{background-color:#FF5555}"), std::string::npos);
  EXPECT_NE(page.find("width:80ch"), std::string::npos);
  EXPECT_EQ(page.substr(0, 16), "<!DOCTYPE html>\n");
}

TEST(HtmlForm, TheTitleIsUtf8WithoutControlCharacters) {
  const view::DisplayFile file = readDisplayFile("x\r\n");
  // ESC, DEL and the C1 control U+009B (C2 9B) vanish, while the no-break space C2 A0 right after
  // that range stays. C0 AF is not valid UTF-8, and each of its two bytes becomes U+FFFD.
  const std::string page =
      view::htmlForm(file, "\xE2\x98\xBA<\x1b\xC2\x9B\x7F\xC2\xA0\xF0\x9F\x98\x80\xC0\xAF");
  EXPECT_NE(
      page.find("<title>\xE2\x98\xBA&lt;\xC2\xA0\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD</title>"),
      std::string::npos)
      << escapeBytes(page.substr(0, page.find("</title>")));
}

// A page may not have an empty title: one of nothing but blanks (or of
// control characters, which are left out) is "Untitled", with no heading.
TEST(HtmlForm, DefaultColoursNeedNoSpan) {
  for (const std::string title : {"", "  \xC2\xA0", "\x1b\x7F"}) {
    SCOPED_TRACE(escapeBytes(title));
    // |07 and |16 set the grey and black already in force, so the text isn't split.
    const std::string page = view::htmlForm(readDisplayFile("ab|07c|16d\r\n"), title);
    EXPECT_NE(page.find("<pre>\nabcd\n</pre>"), std::string::npos);
    EXPECT_NE(page.find("<title>Untitled</title>"), std::string::npos);
    EXPECT_EQ(page.find("<h1>"), std::string::npos);
  }
}

// The <title> holds at most 70 UTF-16 code units as written (a reference
// counts its length, a character past U+FFFF two); a longer title is cut
// where an ellipsis still fits, and the heading keeps it whole.
TEST(HtmlForm, ALongTitleIsCutAndTheHeadingKeepsItWhole) {
  const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
  const std::string ellipsis = "\xE2\x80\xA6";
  // Escapes count as written: 65 x and "&amp;" make 70 and fit, 66 make 71 and are cut. With 68 x,
  // a smile and a y, the smile would leave no room for the ellipsis (68 + 2 + 1 = 71), so it is
  // dropped whole, never split.
  struct Case {
    std::string title, inTitle, inHeading;
  };
  // clang-format off
  const Case cases[] = {
      {std::string(70, 'x'), std::string(70, 'x'), std::string(70, 'x')},
      {std::string(71, 'x'), std::string(69, 'x') + ellipsis, std::string(71, 'x')},
      {std::string(65, 'x') + "&", std::string(65, 'x') + "&amp;", std::string(65, 'x') + "&amp;"},
      {std::string(66, 'x') + "&", std::string(66, 'x') + ellipsis, std::string(66, 'x') + "&amp;"},
      {std::string(68, 'x') + smile, std::string(68, 'x') + smile, std::string(68, 'x') + smile},
      {std::string(68, 'x') + smile + "y", std::string(68, 'x') + ellipsis,
       std::string(68, 'x') + smile + "y"},
  };
  // clang-format on
  for (const Case& row : cases) {
    SCOPED_TRACE(row.title);
    const std::string page = view::htmlForm(readDisplayFile("x\r\n"), row.title);
    EXPECT_NE(page.find("<title>" + row.inTitle + "</title>"), std::string::npos)
        << escapeBytes(page.substr(0, page.find("</title>")));
    EXPECT_NE(page.find("<h1>" + row.inHeading + "</h1>"), std::string::npos);
  }
}

// Blanks at the ends of lines on the page's black show nothing and are left
// out of the source; blanks with a background, and blanks before the last
// character, stay. A blinking page's animation stops for reduced motion.
TEST(HtmlForm, BlanksThatShowNothingAreLeftOut) {
  // The 0xFF on the last line is a character, not a trailing blank: it is written as a no-break
  // space and so keeps the two blanks before it.
  const std::string page =
      view::htmlForm(readDisplayFile("a  |09 b   \r\n|20  |16  \r\n   \r\n|14  \xFF\r\n"), "t");
  const std::size_t pre = page.find("<pre>\n");
  ASSERT_NE(pre, std::string::npos);
  EXPECT_SAME_BYTES(page.substr(pre, page.find("</pre>") - pre),
                    "<pre>\na  <span class=\"f9\"> b</span>\n"
                    "<span class=\"f9 b4\">  </span>\n"
                    "\n"
                    "<span class=\"f14\">  \xC2\xA0</span>\n");
  // A page without blinking text carries none of the animation's rules.
  EXPECT_EQ(page.find("prefers-reduced-motion"), std::string::npos);
  // Read as ANSI, because SGR 5 without a SAUCE record gives the blinking text this check needs.
  const std::string blinking = view::htmlForm(view::readAnsiFile("\x1b[5mx\r\n").file, "t");
  EXPECT_NE(blinking.find(".blink{animation:blink 1s step-end infinite}\n"
                          "@keyframes blink{50%{color:transparent}}\n"
                          "@media (prefers-reduced-motion:reduce){.blink{animation:none}}\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kstn::testing
