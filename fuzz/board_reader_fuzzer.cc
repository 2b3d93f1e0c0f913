// One reader of a board's colour codes on arbitrary bytes (the kind named
// by KSTN_FUZZ_KIND: pipe, ctrl-a, pcboard or wildcat). The screen must
// keep its bounds; the terminal form, read back by the SGR reader of
// tools/sgr_screen, must give the same cells; the text, the page and the
// board's own codes written from it must carry no control byte but the
// codes' own; and those codes, read back, must give the same cells
// wherever the file is one the codes can carry (drawn in order, 80
// columns, no control byte, no colour the dialect lacks).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "fuzz_check.h"
#include "screen_checks.h"
#include "sgr_screen/sgr_screen.h"
#include "viewer/board_forms.h"
#include "viewer/html_form.h"
#include "viewer/input_kinds.h"
#include "viewer/terminal_form.h"
#include "viewer/text_form.h"

#define KSTN_FUZZ_TEXT(x) #x
#define KSTN_FUZZ_STRING(x) KSTN_FUZZ_TEXT(x)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kstn;
  static const view::InputKind& kind = *view::inputKindNamed(KSTN_FUZZ_STRING(KSTN_FUZZ_KIND));
  const bool pipe = kind.dialect == view::Dialect::pipe;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const view::ReadResult read = kind.read(bytes);
  if (read.error.failed()) {
    FUZZ_CHECK(!pipe && read.error.kind == view::ViewErrorKind::writesBelow);
    return 0;
  }
  const view::DisplayFile& file = read.file;
  FUZZ_CHECK(file.columns >= 1 && file.columns <= 1000);
  FUZZ_CHECK(file.lines.size() <= view::kMostLines);
  FUZZ_CHECK(pipe || file.lines.empty() || !file.lines.back().empty());
  bool carried = !file.cursorMoved && file.columns == view::kScreenColumns;
  for (const view::Line& line : file.lines) {
    FUZZ_CHECK(pipe || line.size() <= file.columns);
    for (const view::Cell& cell : line) {
      FUZZ_CHECK(cell.foreground < 16 && cell.background < 16);
      const bool control = cell.character < 0x20 || cell.character == 0x7F;
      // Only a pipe file's bytes and Synchronet's Ctrl-A A are characters
      // that are control bytes.
      FUZZ_CHECK(!control || pipe || cell.character == 0x01);
      FUZZ_CHECK(!cell.blink || kind.dialect == view::Dialect::ctrlA);
      if (control) carried = false;
      if (kind.dialect == view::Dialect::ctrlA && (cell.background & 8) != 0) carried = false;
    }
  }
  if (file.lines.size() > fuzz::kLinesFormsAreCheckedFor) return 0;

  const test::Screen terminal = test::readTerminalScreen(view::terminalForm(file, true));
  FUZZ_CHECK(terminal.error.empty());
  FUZZ_CHECK(fuzz::sameAsTerminal(file, terminal));
  FUZZ_CHECK(fuzz::noControlBut(view::textForm(file), "\n"));
  FUZZ_CHECK(fuzz::noControlBut(view::htmlForm(file, "Fuzz"), "\n"));

  const std::string written = view::boardForm(file, kind.dialect);
  FUZZ_CHECK(
      fuzz::noControlBut(written, kind.dialect == view::Dialect::ctrlA ? "\r\n\x01" : "\r\n"));
  if (carried) {
    const view::ReadResult again = kind.read(written);
    FUZZ_CHECK(!again.error.failed());
    FUZZ_CHECK(again.file.lines == file.lines);
  }
  return 0;
}
