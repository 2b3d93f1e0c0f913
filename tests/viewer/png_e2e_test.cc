// The picture: one 8x16 cell per character, 80 columns, one row per line,
// and each cell drawn in the VGA colours its codes name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/png_image.h"
#include "support/temp_dir.h"
#include "support/view_run.h"
#include "viewer/pipe_reader.h"

namespace kstn::test {
namespace {

using view::kVgaColours;

constexpr uint32_t kCellWidth = 8;
constexpr uint32_t kCellHeight = 16;

std::set<uint32_t> coloursOfCell(const RgbImage& image, uint32_t row, uint32_t column) {
  std::set<uint32_t> colours;
  for (uint32_t y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y) {
    for (uint32_t x = column * kCellWidth; x < (column + 1) * kCellWidth; ++x) {
      colours.insert(image.at(x, y));
    }
  }
  return colours;
}

RgbImage drawn(const std::string& input) {
  TempDir dir;
  ViewRun run;
  run.arguments = {"--png", "-o", dir.file("out.png")};
  run.standardInput = input;
  const ViewResult result = runView(run);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  if (result.exitStatus != 0) return RgbImage{0, 0, {}, "not drawn"};
  return decodePng(dir.read("out.png"));
}

class Picture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!KSTN_TEST_HAVE_PNG_FORM) KSTN_SKIP_WITHOUT_PNG_FORM();
    if (!pngDecoderAvailable()) KSTN_SKIP_WITHOUT_TOOL("the tests were built without libpng");
  }
};

// Every cell of the sample listing: a blank shows only its background, a
// character only its two colours and some of its foreground, and the
// screen past a line's end is black.
TEST_F(Picture, TheSampleListingCellByCell) {
  const std::string listing = readFile(goldenPath("USERLIST.COL"));
  const view::DisplayFile file = view::readDisplayFile(listing);
  const RgbImage image = drawn(listing);
  ASSERT_EQ(image.error, "");
  ASSERT_EQ(image.width, 80 * kCellWidth);
  ASSERT_EQ(image.height, file.lines.size() * kCellHeight);
  for (uint32_t row = 0; row < file.lines.size(); ++row) {
    const view::Line& line = file.lines[row];
    ASSERT_LT(line.size(), 80u);
    for (uint32_t column = 0; column < 80; ++column) {
      SCOPED_TRACE("line " + std::to_string(row + 1) + ", column " + std::to_string(column + 1));
      const std::set<uint32_t> colours = coloursOfCell(image, row, column);
      if (column >= line.size()) {
        EXPECT_EQ(colours, std::set<uint32_t>{0x000000});
        continue;
      }
      const view::Cell& cell = line[column];
      const uint32_t foreground = kVgaColours[cell.foreground];
      const uint32_t background = kVgaColours[cell.background];
      if (cell.character == ' ') {
        EXPECT_EQ(colours, std::set<uint32_t>{background});
      } else {
        EXPECT_EQ(colours, (std::set<uint32_t>{foreground, background}));
      }
    }
  }
}

TEST_F(Picture, BackgroundsAndBrightBackgrounds) {
  // Yellow "X" on red, a blank on red, a blank on bright red, white "Y" on
  // bright red; the bright one needs the iCE colours, not blinking.
  const RgbImage image = drawn("|20|14X |28 |15Y\r\n|16|07next\r\n");
  ASSERT_EQ(image.error, "");
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 32u);
  EXPECT_EQ(coloursOfCell(image, 0, 0), (std::set<uint32_t>{0xFFFF55, 0xAA0000}));
  EXPECT_EQ(coloursOfCell(image, 0, 1), std::set<uint32_t>{0xAA0000});
  EXPECT_EQ(coloursOfCell(image, 0, 2), std::set<uint32_t>{0xFF5555});
  EXPECT_EQ(coloursOfCell(image, 0, 3), (std::set<uint32_t>{0xFFFFFF, 0xFF5555}));
  EXPECT_EQ(coloursOfCell(image, 0, 4), std::set<uint32_t>{0x000000});
  EXPECT_EQ(coloursOfCell(image, 1, 0), (std::set<uint32_t>{0xAAAAAA, 0x000000}));
}

TEST_F(Picture, ALineOfTheFullWidthTakesOneRow) {
  const RgbImage image = drawn(std::string(80, '\xDB') + "\r\n|12x\r\n");
  ASSERT_EQ(image.error, "");
  EXPECT_EQ(image.height, 32u);
  EXPECT_EQ(coloursOfCell(image, 0, 79), std::set<uint32_t>{0xAAAAAA}) << "a full block";
  EXPECT_EQ(coloursOfCell(image, 1, 0), (std::set<uint32_t>{0xFF5555, 0x000000}));
}

}  // namespace
}  // namespace kstn::test
