// The picture drawn in bands is the picture drawn whole, pixel for pixel,
// wherever the bands are cut; and drawing it in bands keeps kstnview's
// memory bounded however tall the picture is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/file_checks.h"
#include "support/png_image.h"
#include "support/program_run.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"
#include "support/view_run.h"
#include "viewer/ansi_form.h"
#include "viewer/display_file.h"
#include "viewer/messages.h"
#include "viewer/pipe_reader.h"
#include "viewer/png_form.h"

namespace kstn::test {
namespace {

class BandedPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!KSTN_TEST_HAVE_PNG_FORM) KSTN_SKIP_WITHOUT_PNG_FORM();
    if (!pngDecoderAvailable()) KSTN_SKIP_WITHOUT_TOOL("the tests were built without libpng");
  }
};

std::string repeated(const std::string& text, std::size_t count) {
  std::string all;
  for (std::size_t i = 0; i < count; ++i) all += text;
  return all;
}

// Numbered lines in changing colours, each `width` characters long; every
// fifth a bright background, so that no two rows look alike.
std::string numberedLines(std::size_t count, std::size_t width) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    // Appended piece by piece: g++ 12 for 32-bit and 64-bit ARM sees an
    // overlap that cannot happen (-Wrestrict) in "text" + std::string.
    std::string line = "line ";
    line += std::to_string(i + 1);
    line += ' ';
    while (line.size() < width) line += static_cast<char>('A' + (line.size() + i) % 26);
    line.resize(width);
    text += '|';
    text += std::to_string(10 + i % 6);
    if (i % 5 == 0) {
      text += "|2";
      text += std::to_string(i % 8);
    }
    text += line;
    text += "|16\r\n";
  }
  return text;
}

// The line-drawing characters whose eighth column a 9-pixel cell repeats
// (0xC0-0xDF), beside others whose ninth column stays background.
std::string boxLines(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += '|';
    text += std::to_string(9 + i % 7);
    text += "|2";
    text += std::to_string(i % 8);
    for (int c = 0; c < 78; ++c) {
      const int character = c % 3 == 0 ? 0xB0 + (c + static_cast<int>(i)) % 0x40 : 0xC4;
      text += static_cast<char>(character);
    }
    text += "\r\n";
  }
  return text;
}

// Both pictures of `file`, decoded, must be the same.
void expectSamePicture(const view::DisplayFile& file, const view::PictureDrawing& options,
                       const view::BandPlan& plan) {
  const view::PngResult whole = view::pngForm(view::ansiForm(file, "Title", {}), options);
  ASSERT_EQ(view::describe(whole.error), "");
  const view::PngResult banded = view::bandedPngForm(file, options, plan);
  ASSERT_EQ(view::describe(banded.error), "");
  const RgbImage expected = decodePng(whole.bytes);
  const RgbImage actual = decodePng(banded.bytes);
  ASSERT_EQ(expected.error, "");
  ASSERT_EQ(actual.error, "");
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  for (uint32_t y = 0; y < expected.height; ++y) {
    for (uint32_t x = 0; x < expected.width; ++x) {
      if (actual.at(x, y) != expected.at(x, y)) {
        FAIL() << "pixel " << x << "," << y << " (row of text " << y / 16 + 1 << "): 0x" << std::hex
               << actual.at(x, y) << " rather than 0x" << expected.at(x, y);
      }
    }
  }
}

TEST_F(BandedPicture, EveryCutGivesThePictureDrawnWhole) {
  struct CutCase {
    std::string input;
    uint32_t bandRows;
    unsigned threads;
    const char* why;
  };
  const std::string wrapped = numberedLines(3, 20) + std::string(200, 'w') + "\r\n" +
                              numberedLines(3, 79);  // rows 4-6 are one line
  const CutCase cases[] = {
      {"|14x", 32, 0, "a picture of one row"},
      {"|14x", 1, 0, "a picture of one row in bands of one"},
      {numberedLines(8, 60), 8, 0, "exactly one band"},
      {numberedLines(9, 60), 8, 0, "one row more than a band"},
      {numberedLines(7, 60), 8, 0, "one row less than a band"},
      {numberedLines(100, 79), 7, 0, "many bands, the last one short"},
      {numberedLines(100, 79), 7, 1, "on one thread"},
      {numberedLines(100, 79), 1, 3, "bands of one row on three threads"},
      {wrapped, 4, 0, "a wrapped line cut by a band edge: its last row is a band's first"},
      {wrapped, 6, 0, "a wrapped line on the last row of a band"},
      {wrapped, 5, 0, "a wrapped line across two band edges"},
      {numberedLines(4, 79) + std::string(240, 'f') + "\r\n|12x\r\n", 5, 0,
       "a line of three full rows, and the row after it a band's first"},
      {numberedLines(4, 80) + "|12x\r\n", 2, 0, "lines of the full width at band edges"},
      {numberedLines(3, 50) + "\r\n\r\n\r\n\r\n\r\n" + numberedLines(2, 50), 4, 0,
       "empty rows at a band's end, and a band of nothing but empty rows"},
      {numberedLines(5, 70) + "\r\n\r\n\r\n", 2, 0, "empty lines after the last are not drawn"},
      {"\r\n\r\n|14x\r\n", 1, 0, "empty lines before the first"},
      {"|28|15" + repeated("bright ", 11) + "\r\n|20|14plain\r\n", 1, 0, "iCE colours"},
  };
  for (const CutCase& row : cases) {
    SCOPED_TRACE(row.why);
    const view::DisplayFile file = view::readDisplayFile(row.input);
    view::PictureDrawing options;
    options.iceColours = view::usesIceColours(file);
    expectSamePicture(file, options, view::BandPlan{row.bandRows, row.threads});
  }
}

TEST_F(BandedPicture, OtherWidthsAndNinePixelCells) {
  struct WidthCase {
    std::string input;
    uint16_t columns;
    uint8_t bits;
    uint32_t bandRows;
    const char* why;
  };
  const WidthCase cases[] = {
      {boxLines(20), 80, 9, 3, "9-pixel cells, line drawing across the band edges"},
      {boxLines(20), 80, 8, 3, "the same in 8-pixel cells"},
      {numberedLines(30, 159), 160, 9, 4, "the widest picture in 9-pixel cells"},
      {numberedLines(30, 100), 40, 8, 4, "40 columns, each line wrapped into three rows"},
      {numberedLines(5, 3), 1, 8, 2, "one column"},
  };
  for (const WidthCase& row : cases) {
    SCOPED_TRACE(row.why);
    view::DisplayFile file = view::readDisplayFile(row.input);
    file.columns = row.columns;
    view::PictureDrawing options;
    options.columns = row.columns;
    options.picture.cellWidth = row.bits;
    options.iceColours = true;
    expectSamePicture(file, options, view::BandPlan{row.bandRows, 0});
  }
}

TEST_F(BandedPicture, TheSampleListingInBandsOfEverySize) {
  const view::DisplayFile file = view::readDisplayFile(readFile(goldenPath("USERLIST.COL")));
  for (const uint32_t rows : {1u, 2u, 13u, 32u, 1000u}) {
    SCOPED_TRACE("bands of " + std::to_string(rows) + " rows");
    view::PictureDrawing options;
    options.iceColours = view::usesIceColours(file);
    expectSamePicture(file, options, view::BandPlan{rows, 0});
  }
}

// The peak resident size in KiB, from GNU time, of kstnview drawing a
// listing of `lines` lines of 80 characters in three colours; `blinking`:
// ANSI art of 79, the first 40 blinking, drawn by --apng.
long peakWhileDrawing(std::size_t lines, bool blinking = false) {
  std::string letters;
  for (int i = 0; i < 40; ++i) letters += static_cast<char>('A' + i % 26);
  TempDir dir;
  const std::string name = blinking ? "LIST.ANS" : "LIST.COL";
  dir.write(
      name,
      blinking
          ? repeated("\x1b[0;5;33;44m" + letters + "\x1b[0;31m" + letters.substr(1) + "\r\n", lines)
          : repeated("|14|17" + letters + "|12" + letters + "\r\n", lines));
  ProgramRun run;
  run.program = viewProgram();
  run.directory = dir.path();
  run.fakeTime.clear();
  run.arguments = {blinking ? "--apng" : "--png", "-o", "out.png", name};
  run.launcher = {"/usr/bin/time", "-f", "%M", "-o", dir.file("peak")};
  run.timeoutSeconds = 120;
  const ProgramResult result = runProgram(run);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  const RgbImage picture = decodePng(dir.read("out.png"));
  EXPECT_EQ(picture.error, "");
  EXPECT_EQ(picture.height, lines * 16) << "every line drawn";
  return std::stol(dir.read("peak"));
}

TEST_F(BandedPicture, TheTallestPictureInBoundedMemory) {
  if (kSanitizedBuild) {
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine, so the resident size "
                    "grows with the work done";
  }
  if (!emulatorCommand().empty()) GTEST_SKIP() << "the emulator's own memory would count";
  if (::access("/usr/bin/time", X_OK) != 0) {
    KSTN_SKIP_WITHOUT_TOOL("needs GNU time (/usr/bin/time, Debian package time)");
  }
  // 62,500 lines are the tallest picture, 640 by 1,000,000 pixels: drawn
  // whole, 305 MiB of pixels at a byte each, and a peak of 800 MB.
  const long small = peakWhileDrawing(500);
  const long tallest = peakWhileDrawing(62'500);
  // The cells (3 bytes each), the input and the compressed picture grow
  // with the listing; the pixels in flight do not.
  EXPECT_LT(tallest, 64 * 1024) << "KiB for the tallest picture; 500 lines: " << small << " KiB";
  // Its blink: both frames drawn in bands, one after the other; the first
  // frame compressed, then both, and the animation joined of them, are
  // what grows (about 6 MB each here), never a frame's pixels whole.
  const long blinkingSmall = peakWhileDrawing(500, true);
  const long blinking = peakWhileDrawing(62'500, true);
  EXPECT_LT(blinking, 128 * 1024) << "KiB for the tallest animated picture; 500 lines: "
                                  << blinkingSmall << " KiB";
}

}  // namespace
}  // namespace kstn::test
