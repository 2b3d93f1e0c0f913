// kstnview's reader and writers on arbitrary bytes. The cells must be in
// the 16 colours; the ANSI and terminal forms, read back by the SGR reader
// of tools/sgr_screen, must give the same cells; no form may carry a
// control byte of the text or the title; the page's markup must be only
// its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "fuzz_check.h"
#include "screen_checks.h"
#include "sgr_screen/sgr_screen.h"
#include "viewer/ansi_form.h"
#include "viewer/html_form.h"
#include "viewer/pipe_reader.h"
#include "viewer/terminal_form.h"
#include "viewer/text_form.h"

namespace kstn::fuzz {
namespace {

using test::Screen;
using test::ScreenCell;

bool sameAsAnsi(const view::DisplayFile& file, const Screen& screen) {
  std::size_t row = 0;
  for (const view::Line& line : file.lines) {
    std::size_t column = 0;
    for (const view::Cell& cell : line) {
      if (row >= screen.lines.size() || column >= screen.lines[row].size()) return false;
      const bool control = cell.character < 0x20 || cell.character == 0x7F;
      const ScreenCell expected{control ? U'?' : cell.character, cell.foreground, cell.background};
      if (!(screen.lines[row][column] == expected)) return false;
      if (++column == file.columns) {
        if (screen.lines[row].size() != column) return false;
        ++row;
        column = 0;
      }
    }
    if (line.empty() || line.size() % file.columns != 0) {
      if (row >= screen.lines.size() || screen.lines[row].size() != column) return false;
      ++row;
    }
  }
  return row == screen.lines.size();
}

// Inside the <pre>, every "<" opens one of the page's own tags and every
// "&" one of its references.
bool onlyOwnMarkup(std::string_view page) {
  const std::size_t start = page.find("<pre>\n");
  const std::size_t end = page.rfind("</pre>");
  if (start == std::string_view::npos || end == std::string_view::npos || end < start) return false;
  const std::string_view body = page.substr(start + 6, end - start - 6);
  for (std::size_t at = 0; at < body.size(); ++at) {
    const std::string_view rest = body.substr(at);
    if (body[at] == '<' && !rest.starts_with("<span class=\"") && !rest.starts_with("</span>")) {
      return false;
    }
    if (body[at] == '&' && !rest.starts_with("&amp;") && !rest.starts_with("&lt;") &&
        !rest.starts_with("&gt;") && !rest.starts_with("&quot;") && !rest.starts_with("&#39;")) {
      return false;
    }
  }
  return true;
}

// The page's <title> holds text only: no tag, no control byte.
bool titleIsText(std::string_view page) {
  const std::size_t start = page.find("<title>");
  const std::size_t end = page.find("</title>\n<style>");
  if (start == std::string_view::npos || end == std::string_view::npos || end < start) return false;
  const std::string_view title = page.substr(start + 7, end - start - 7);
  return title.find('<') == std::string_view::npos && noControlBut(title, "");
}

}  // namespace
}  // namespace kstn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kstn;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const view::DisplayFile file = view::readDisplayFile(bytes);
  FUZZ_CHECK(file.columns >= 1 && file.columns <= 1000);
  std::size_t cells = 0;
  for (const view::Line& line : file.lines) {
    for (const view::Cell& cell : line) {
      FUZZ_CHECK(cell.foreground < 16 && cell.background < 16);
    }
    cells += line.size();
  }
  FUZZ_CHECK(cells <= size);

  // The title kstnview takes from the file when none is typed.
  const std::string title = file.sauceTitle.empty() ? view::titleLine(file) : file.sauceTitle;
  const std::string ansi = view::ansiForm(file, title, {1996, 12, 22});
  FUZZ_CHECK(ansi.size() >= 129 && ansi[ansi.size() - 129] == '\x1A');
  FUZZ_CHECK(fuzz::noControlBut(std::string_view(ansi).substr(ansi.size() - 128 + 7, 35), ""));
  const std::string_view ansiText = std::string_view(ansi).substr(0, ansi.size() - 129);
  FUZZ_CHECK(fuzz::noControlBut(ansiText, "\r\n\x1b"));
  const test::Screen ansiScreen = test::readAnsiScreen(ansiText, file.columns);
  FUZZ_CHECK(ansiScreen.error.empty());
  FUZZ_CHECK(fuzz::sameAsAnsi(file, ansiScreen));
  const view::DisplayFile again = view::readDisplayFile(ansi);
  FUZZ_CHECK(again.columns == file.columns);

  const std::string terminal = view::terminalForm(file, true);
  const test::Screen terminalScreen = test::readTerminalScreen(terminal);
  FUZZ_CHECK(terminalScreen.error.empty());
  FUZZ_CHECK(fuzz::sameAsTerminal(file, terminalScreen));
  FUZZ_CHECK(fuzz::noControlBut(view::textForm(file), "\n"));

  const std::string page = view::htmlForm(file, base::utf8FromCp437(title));
  FUZZ_CHECK(fuzz::noControlBut(page, "\n"));
  FUZZ_CHECK(fuzz::onlyOwnMarkup(page));
  FUZZ_CHECK(fuzz::titleIsText(page));
  // The same bytes as a typed title: UTF-8 or not, they stay text.
  FUZZ_CHECK(fuzz::titleIsText(view::htmlForm(view::DisplayFile{}, std::string(bytes))));
  return 0;
}
