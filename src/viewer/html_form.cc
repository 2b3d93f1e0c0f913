#include "viewer/html_form.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "base/control_bytes.h"
#include "viewer/cp437.h"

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
  appendUtf8(out, character);
}

std::string hexColour(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb));
  return text;
}

// The text's size on a screen narrower than the listing: the width left
// beside the padding shared by its columns, a character of these fonts
// being at most 0.61 of the size wide (DejaVu Sans Mono 0.602, Courier New
// 0.6). A wider screen keeps the usual size.
std::string fittingFontSize(uint16_t columns) {
  const unsigned hundredths = columns * 61u;
  std::string fraction = std::to_string(hundredths % 100);
  if (fraction.size() < 2) fraction.insert(fraction.begin(), '0');
  return "min(1em,calc((100vw - 2em) / " + std::to_string(hundredths / 100) + "." + fraction + "))";
}

void appendStyle(std::string& out, uint16_t columns, bool blink) {
  out += "<style>\n";
  out += "html,body{margin:0;background:#000000}\n";
  out += "body{padding:1em}\n";
  out += "pre{margin:0;width:" + std::to_string(columns) +
         "ch;color:" + hexColour(kVgaColours[kPlainForeground]) +
         ";background:#000000;font-family:\"DejaVu Sans Mono\",Consolas,\"Courier New\",monospace;"
         "font-size:" +
         fittingFontSize(columns) + ";line-height:1.2;white-space:pre-wrap;word-break:break-all}\n";
  for (unsigned colour = 0; colour < kVgaColours.size(); ++colour) {
    out.append(".f").append(std::to_string(colour)).append("{color:");
    out.append(hexColour(kVgaColours[colour])).append("}\n");
  }
  for (unsigned colour = 0; colour < kVgaColours.size(); ++colour) {
    out.append(".b").append(std::to_string(colour)).append("{background-color:");
    out.append(hexColour(kVgaColours[colour])).append("}\n");
  }
  // Only a page with blinking cells has the rule: a listing's page stays as
  // it was.
  if (blink)
    out +=
        ".blink{animation:blink 1s step-end infinite}\n@keyframes blink{50%{color:transparent}}\n";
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

}  // namespace

std::string htmlForm(const DisplayFile& file, const std::string& title) {
  // The viewport line: a phone shows the page at its own width, where the
  // text is made to fit, instead of a desktop-wide page zoomed out.
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  for (const char32_t character : codePointsOfUtf8(title)) appendEscaped(out, character);
  out += "</title>\n";
  appendStyle(out, file.columns, usesBlink(file));
  // A line break right after <pre> is dropped by every browser, so the text
  // proper starts on the line after it, even when its first line is empty.
  out += "</head>\n<body>\n<pre>\n";
  for (const Line& line : file.lines) {
    const Cell* run = nullptr;  // the first cell of the open span
    for (const Cell& cell : line) {
      if (run != nullptr && (run->foreground != cell.foreground ||
                             run->background != cell.background || run->blink != cell.blink)) {
        out += "</span>";
        run = nullptr;
      }
      if (run == nullptr && !plain(cell)) {
        openSpan(out, cell);
        run = &cell;
      }
      appendEscaped(out, unicodeOf(cell.character));
    }
    if (run != nullptr) out += "</span>";
    out += '\n';
  }
  out += "</pre>\n</body>\n</html>\n";
  return out;
}

}  // namespace kstn::view
