// kstnview's ANSI reader on arbitrary bytes. The screen must keep its
// bounds (every line within the width, the 16 colours, no control byte in
// a cell, nothing after the last line written); kstnview's own ANSI form of
// it must read back as the same screen; the terminal form, read back by
// the SGR reader of tools/sgr_screen, must give the same cells; the text
// and the page must carry no control byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "fuzz_check.h"
#include "screen_checks.h"
#include "sgr_screen/sgr_screen.h"
#include "viewer/ansi_form.h"
#include "viewer/ansi_reader.h"
#include "viewer/html_form.h"
#include "viewer/terminal_form.h"
#include "viewer/text_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kstn;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const view::ReadResult read = view::readAnsiFile(bytes);
  if (read.error.failed()) {
    FUZZ_CHECK(read.error.kind == view::ViewErrorKind::writesBelow);
    return 0;
  }
  const view::DisplayFile& file = read.file;
  FUZZ_CHECK(file.columns >= 1 && file.columns <= 1000);
  FUZZ_CHECK(file.lines.size() <= view::kMostLines);
  FUZZ_CHECK(file.lines.empty() || !file.lines.back().empty());
  bool blink = false;
  bool bright = false;
  for (const view::Line& line : file.lines) {
    FUZZ_CHECK(line.size() <= file.columns);
    for (const view::Cell& cell : line) {
      FUZZ_CHECK(cell.foreground < 16 && cell.background < 16);
      FUZZ_CHECK(cell.character >= 0x20 && cell.character != 0x7F);
      blink = blink || cell.blink;
      bright = bright || (cell.background & 8) != 0;
    }
  }
  // SGR 5 is one or the other, by the record's iCE flag.
  FUZZ_CHECK(!(blink && bright));
  if (file.lines.size() > fuzz::kLinesFormsAreCheckedFor) return 0;

  const std::string ansi = view::ansiForm(file, "Fuzz", {1996, 12, 22});
  const view::ReadResult again = view::readAnsiFile(ansi);
  FUZZ_CHECK(!again.error.failed());
  FUZZ_CHECK(again.file.columns == file.columns);
  FUZZ_CHECK(again.file.lines == file.lines);

  const std::string terminal = view::terminalForm(file, true);
  const test::Screen terminalScreen = test::readTerminalScreen(terminal);
  FUZZ_CHECK(terminalScreen.error.empty());
  FUZZ_CHECK(fuzz::sameAsTerminal(file, terminalScreen));
  FUZZ_CHECK(fuzz::noControlBut(view::textForm(file), "\n"));
  FUZZ_CHECK(fuzz::noControlBut(view::htmlForm(file, "Fuzz"), "\n"));
  return 0;
}
