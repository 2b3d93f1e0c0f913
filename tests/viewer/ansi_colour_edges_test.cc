// The ANSI form at the edges of the colours: light grey is the last of the
// normal colours, dark grey the first bright one, as foreground and as
// background.
#include <gtest/gtest.h>

#include <string>

#include "support/bytes.h"
#include "viewer/ansi_form.h"
#include "viewer/pipe_reader.h"

namespace kstn::test {
namespace {

TEST(AnsiForm, LightGreyAndDarkGreyOnBothSides) {
  const std::string ansi =
      view::ansiForm(view::readDisplayFile("|07|23x|08|16y|15|24z\r\n"), "T", {1996, 12, 22});
  ASSERT_GT(ansi.size(), 129u);
  EXPECT_SAME_BYTES(ansi.substr(0, ansi.size() - 129),
                    "\x1b[0;37;47mx\x1b[0;1;30;40my\x1b[0;1;5;37;40mz\r\n\x1b[0m");
}

}  // namespace
}  // namespace kstn::test
