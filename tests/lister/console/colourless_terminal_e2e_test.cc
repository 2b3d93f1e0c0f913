// NO_COLOR and TERM=dumb: the terminal summary keeps every character and
// loses every escape sequence; the listings never change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board.h"
#include "support/bytes.h"

namespace kstn::test {
namespace {

using fixture::account;
using fixture::purged;

// The text without its SGR sequences (ESC [ ... m).
std::string withoutSgr(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // compare takes fewer than two bytes at the end of the string, so a lone ESC as the last byte
    // is no match and is kept.
    if (bytes.compare(i, 2, "\x1b[") == 0) {
      const std::size_t end = bytes.find('m', i);
      if (end != std::string::npos) {
        // The loop's own ++i then steps past the 'm': ESC [ 1 m A ESC [ 0 m gives "A". An ESC [
        // with no 'm' after it stays in the text.
        i = end;
        continue;
      }
    }
    text += bytes[i];
  }
  return text;
}

TEST(ColourlessTerminalTest, NoColorAndDumbTerminalsGetTheSameTextWithoutEscapes) {
  const std::vector<fixture::RecordSpec> accounts = {
      account("SYSOP", "Anytown", "03/15/66", 'M'), purged("Gone"),
      account("Jane", "Springfield", "12/01/70", 'F')};
  Board coloured(accounts);
  ProgramRun options;
  options.withTerminal = true;
  const ProgramResult baseline = coloured.run(options);
  ASSERT_EQ(baseline.exitStatus, 0);
  // With no escape here, text would equal the baseline, and the rows with and without colours
  // would pass on the same bytes.
  ASSERT_NE(baseline.terminal.find('\x1b'), std::string::npos)
      << "without the variables, and with no TERM at all, the summary is coloured";
  const std::string text = withoutSgr(baseline.terminal);
  // Three accounts, one of them purged, leave two to be written.
  ASSERT_NE(text.find("Wrote 2 Validated Users."), std::string::npos) << escapeBytes(text);

  struct Row {
    std::vector<std::string> environment;
    bool colours;
    const char* why;
  };
  const Row rows[] = {
      {{"NO_COLOR=1"}, false, "NO_COLOR set"},
      {{"NO_COLOR=0"}, false, "any text but the empty one counts, 0 included"},
      {{"NO_COLOR="}, true, "NO_COLOR set but empty counts as not set"},
      {{"TERM=dumb"}, false, "a dumb terminal"},
      {{"TERM=dumb", "NO_COLOR="}, false, "a dumb terminal with an empty NO_COLOR"},
      {{"TERM=xterm-256color", "NO_COLOR=yes"}, false, "NO_COLOR on a colour terminal"},
      {{"TERM=xterm-256color"}, true, "a colour terminal"},
      {{"TERM="}, true, "an empty TERM is not dumb"},
      {{"TERM=Dumb"}, true, "only the exact name"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // A new board for each row, so the listings compared below come from this run alone. options
    // is shared, but each row replaces its whole environment.
    Board board(accounts);
    options.environment = row.environment;
    const ProgramResult result = board.run(options);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "");
    // Rows with colours must match the first run byte for byte, the others the same bytes less the
    // escapes.
    EXPECT_SAME_BYTES(result.terminal, row.colours ? baseline.terminal : text);
    EXPECT_SAME_BYTES(board.plain(), coloured.plain());
    EXPECT_SAME_BYTES(board.colour(), coloured.colour()) << "the pipe codes stay";
  }
}

}  // namespace
}  // namespace kstn::test
