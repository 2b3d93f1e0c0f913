// The control-byte rule and the one way a message shows a name: every C0
// control, DEL and every C1 control written as UTF-8 becomes '?', nothing
// else changes.
#include "base/control_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace kstn::base {
namespace {

TEST(ShownText, EveryControlIsAQuestionMarkAndNothingElseChanges) {
  struct Row {
    std::string text;
    std::string shown;
    const char* why;
  };
  const Row rows[] = {
      {"USERLIST.COL", "USERLIST.COL", "a plain name"},
      {"", "", "nothing"},
      {"a\x1b]0;owned\x07z", "a?]0;owned?z", "a title sequence: ESC and BEL"},
      {"\r\nline", "??line", "a line end"},
      {std::string("nul\0byte", 8), "nul?byte", "a NUL"},
      {"del\x7f", "del?", "DEL"},
      {"csi\xc2\x9b"
       "31m",
       "csi?31m", "C1 CSI as UTF-8: one '?' for its two bytes"},
      {"\xc2\x80\xc2\x9f", "??", "the first and the last C1 control"},
      {"nbsp\xc2\xa0", "nbsp\xc2\xa0", "the character after them shows"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9", "other UTF-8 shows"},
      {"end\xc2", "end\xc2", "a lone lead byte at the end is no control"},
      {"\xe2\x95\x90", "\xe2\x95\x90", "a box-drawing character"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(shownText(row.text), row.shown);
  }
}

TEST(ControlCharacters, C0DelAndC1ActTheRestShows) {
  for (char32_t c = 0; c < 0x200; ++c) {
    const bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
    EXPECT_EQ(isControlCharacter(c), control) << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace kstn::base
