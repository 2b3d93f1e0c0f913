#include "viewer/html_form.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "base/control_bytes.h"
#include "base/cp437.h"

namespace kstn::view {

namespace {

// The page's own colours, light grey on black: a cell in them needs no span.
constexpr uint8_t kPlainForeground = base::number(base::kDefaultForeground);
constexpr uint8_t kPlainBackground = base::number(base::kDefaultBackground);

// What of a character may reach the page, for the text and the title
// alike: the five that markup gives a meaning to as references, a control
// character not at all, any other as its UTF-8. The text's CP437 bytes come
// here through the CP437 table, which gives no control character.
void appendEscaped(std::string& out, char32_t character) {
  switch (character) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '"':
      out += "&quot;";
      return;
    case '\'':
      out += "&#39;";
      return;
  }
  if (base::isControlCharacter(character)) return;
  base::appendUtf8(out, character);
}

std::string hexColour(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb));
  return text;
}

// `thousandths` / 1000 as CSS writes a number: "61", "0.61", "68.625".
std::string decimal(uint64_t thousandths) {
  std::string text = std::to_string(thousandths / 1000);
  if (thousandths % 1000 == 0) return text;
  std::string fraction = std::to_string(thousandths % 1000);
  fraction.insert(fraction.begin(), 3 - fraction.size(), '0');
  while (fraction.back() == '0') fraction.pop_back();
  return text + "." + fraction;
}

// The text's size on a screen narrower than the listing: the width left
// beside the padding shared by its columns, a character of these fonts
// being at most 0.61 of the size wide (DejaVu Sans Mono 0.602, Courier New
// 0.6), and a 9-pixel cell 9/8 of that. A wider screen keeps the usual
// size.
std::string fittingFontSize(uint16_t columns, bool nine) {
  if (nine) {
    // Columns of 0.61 * 9/8 = 0.68625 of the size.
    return "min(1em,calc((100vw - 2em) / " + decimal(uint64_t{columns} * 686'250 / 1000) + "))";
  }
  const unsigned hundredths = columns * 61u;
  std::string fraction = std::to_string(hundredths % 100);
  if (fraction.size() < 2) fraction.insert(fraction.begin(), '0');
  return "min(1em,calc((100vw - 2em) / " + std::to_string(hundredths / 100) + "." + fraction + "))";
}

// A line-drawing character that VGA's 9-dot cells draw with their eighth
// pixel column repeated in the ninth.
bool repeatsEighthColumn(uint8_t character) { return character >= 0xC0 && character <= 0xDF; }

// The title's characters that reach the page (none of its control
// characters); none at all when it has nothing but blanks, which a page
// may not have as its title or heading.
std::u32string shownTitle(std::u32string title) {
  std::erase_if(title, [](char32_t character) { return base::isControlCharacter(character); });
  // The blanks of Unicode that are not control characters.
  constexpr std::u32string_view kBlanks =
      U" \u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A"
      U"\u2028\u2029\u202F\u205F\u3000\uFEFF";
  if (title.find_first_not_of(kBlanks) == std::u32string::npos) title.clear();
  return title;
}

// The <title> of a page whose title is empty; it has no heading.
constexpr std::u32string_view kUntitled = U"Untitled";

// The title as the page's <title>: at most kTitleUnits UTF-16 code units
// as written (what a browser's tab and a search result show, and what a
// validator counts: a character past U+FFFF counts two, a reference such
// as "&amp;" its length), a longer one cut where "\u2026" still fits after
// it. The heading keeps it whole.
constexpr std::size_t kTitleUnits = 70;

std::size_t utf16Units(std::string_view utf8) {
  std::size_t units = 0;
  for (const char byte : utf8) {
    const auto value = static_cast<uint8_t>(byte);
    if ((value & 0xC0) != 0x80) units += value >= 0xF0 ? 2 : 1;
  }
  return units;
}

void appendTitle(std::string& out, std::u32string_view title) {
  std::string whole;
  std::string cut;  // the longest start that leaves room for the ellipsis
  for (const char32_t character : title) {
    appendEscaped(whole, character);
    if (utf16Units(whole) <= kTitleUnits - 1) cut = whole;
  }
  if (utf16Units(whole) <= kTitleUnits) {
    out += whole;
  } else {
    out += cut;
    base::appendUtf8(out, U'\u2026');
  }
}

void appendStyle(std::string& out, uint16_t columns, bool blink, bool nine) {
  out += "<style>\n";
  out += "html,body{margin:0;background:#000000}\n";
  out += "body{padding:1em}\n";
  // The blocks and the box rules join as on the board's screen: a cell is
  // as tall as the font's blocks are (DejaVu Sans Mono's fill its ascent
  // and descent, its normal line height) and as wide as its advance, with
  // nothing between the characters.
  // A 9-pixel cell is an eighth of an advance wider: a blank column after
  // each character.
  const std::string font =
      "font-family:\"DejaVu Sans Mono\",Consolas,\"Courier New\",monospace;"
      "font-size:" +
      fittingFontSize(columns, nine) +
      ";line-height:normal;letter-spacing:" + (nine ? "0.125ch" : "0") +
      ";font-variant-ligatures:none";
  // The heading holds the whole title for screen readers and search
  // engines, but takes no room: the page shows the screen alone, whose own
  // lines usually say the title already.
  out +=
      "h1{position:absolute;width:1px;height:1px;margin:-1px;padding:0;overflow:hidden;"
      "clip-path:inset(50%);white-space:nowrap}\n";
  out += "pre{margin:0;width:" + decimal(uint64_t{columns} * (nine ? 1125 : 1000)) +
         "ch;color:" + hexColour(kVgaColours[kPlainForeground]) + ";background:#000000;" + font +
         ";white-space:pre-wrap;word-break:break-all}\n";
  for (unsigned colour = 0; colour < kVgaColours.size(); ++colour) {
    out.append(".f").append(std::to_string(colour)).append("{color:");
    out.append(hexColour(kVgaColours[colour])).append("}\n");
  }
  for (unsigned colour = 0; colour < kVgaColours.size(); ++colour) {
    out.append(".b").append(std::to_string(colour)).append("{background-color:");
    out.append(hexColour(kVgaColours[colour])).append("}\n");
  }
  // A line-drawing character of a 9-pixel page fills its ninth column as
  // its eighth: drawn once more an eighth of an advance to the right, in
  // its own colour (which blinks with it). The copy only paints, and
  // draws the rules' vertical strokes that eighth bolder; a stretched
  // character (a transform) would leave seams between blocks wherever its
  // edges fall between pixels.
  if (nine) out += ".r9{text-shadow:0.125ch 0 currentColor}\n";
  // Only a page with blinking cells has the rule: the text goes out and
  // comes back each second, as on the board, but not for a reader who asked
  // for less motion.
  if (blink)
    out +=
        ".blink{animation:blink 1s step-end infinite}\n@keyframes blink{50%{color:transparent}}\n"
        "@media (prefers-reduced-motion:reduce){.blink{animation:none}}\n";
  out += "</style>\n";
}

void openSpan(std::string& out, const Cell& cell) {
  out += "<span class=\"";
  const char* space = "";
  if (cell.foreground != kPlainForeground) {
    out += 'f';
    out += std::to_string(cell.foreground);
    space = " ";
  }
  if (cell.background != kPlainBackground) {
    out += space;
    out += 'b';
    out += std::to_string(cell.background);
    space = " ";
  }
  if (cell.blink) {
    out += space;
    out += "blink";
  }
  out += "\">";
}

bool plain(const Cell& cell) {
  return cell.foreground == kPlainForeground && cell.background == kPlainBackground && !cell.blink;
}

// The cells of `line` up to its last that shows something: the blanks at
// its end on the page's own black show nothing (the <pre> is as wide as
// the text in any case), so they are left out of the page's source.
std::size_t shownCells(const Line& line) {
  std::size_t end = line.size();
  while (end > 0 && base::unicodeOf(line[end - 1].character) == U' ' &&
         line[end - 1].background == kPlainBackground) {
    --end;
  }
  return end;
}

}  // namespace

std::string htmlForm(const DisplayFile& file, const std::string& title,
                     const PictureOptions& picture) {
  const bool nine = picture.pixelsWide() == 9;
  // The viewport line: a phone shows the page at its own width, where the
  // text is made to fit, instead of a desktop-wide page zoomed out.
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  const std::u32string titleCharacters = shownTitle(base::codePointsOfUtf8(title));
  appendTitle(out, titleCharacters.empty() ? kUntitled : titleCharacters);
  out += "</title>\n";
  appendStyle(out, file.columns, usesBlink(file), nine);
  // A line break right after <pre> is dropped by every browser, so the text
  // proper starts on the line after it, even when its first line is empty.
  out += "</head>\n<body>\n";
  if (!titleCharacters.empty()) {
    out += "<h1>";
    for (const char32_t character : titleCharacters) appendEscaped(out, character);
    out += "</h1>\n";
  }
  out += "<pre>\n";
  for (const Line& line : file.lines) {
    const Cell* run = nullptr;  // the first cell of the open span
    bool repeating = false;     // within a span of class r9, inside the run's
    const std::size_t shown = shownCells(line);
    for (std::size_t at = 0; at < shown; ++at) {
      const Cell& cell = line[at];
      if (run != nullptr && (run->foreground != cell.foreground ||
                             run->background != cell.background || run->blink != cell.blink)) {
        if (repeating) out += "</span>";
        repeating = false;
        out += "</span>";
        run = nullptr;
      }
      if (run == nullptr && !plain(cell)) {
        // The r9 span stays inside the colours' span.
        if (repeating) out += "</span>";
        repeating = false;
        openSpan(out, cell);
        run = &cell;
      }
      if (const bool repeats = nine && repeatsEighthColumn(cell.character); repeats != repeating) {
        out += repeats ? "<span class=\"r9\">" : "</span>";
        repeating = repeats;
      }
      appendEscaped(out, base::unicodeOf(cell.character));
    }
    if (repeating) out += "</span>";
    if (run != nullptr) out += "</span>";
    out += '\n';
  }
  out += "</pre>\n</body>\n</html>\n";
  return out;
}

}  // namespace kstn::view
