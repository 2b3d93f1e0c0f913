// The sample board's colour listing in every form, from the real kstnview,
// against the committed golden files (tests/viewer/make_goldens.sh remakes
// them). The picture is compared pixel by pixel: its bytes depend on the
// image library's build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/board.h"
#include "support/bytes.h"
#include "support/file_checks.h"
#include "support/png_image.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/view_run.h"

namespace kstn::test {
namespace {

// The date the goldens were made at, as make_goldens.sh wrote it beside
// them (one line).
const std::string kDate = [] {
  std::string date = readFile(goldenPath("DATE"));
  while (!date.empty() && (date.back() == '\n' || date.back() == '\r')) date.pop_back();
  return date;
}();

// The golden input, copied to a temporary directory with the modification
// date the golden ANSI form records.
struct SampleListing {
  TempDir dir;
  std::string path = dir.file("USERLIST.COL");
  SampleListing() {
    writeFile(path, readFile(goldenPath("USERLIST.COL")));
    setModificationTime(path, kDate);
  }
};

TEST(Golden, InputIsTheSampleBoardsColourListing) {
  if (!haveFaketime()) KSTN_SKIP_WITHOUT_TOOL("faketime is not installed");
  TempDir dir;
  // The maker is built for the target too: a cross build starts it through
  // the emulator.
  std::string maker;
  for (const std::string& item : emulatorCommand()) maker += item + " ";
  maker += std::string(KSTN_SAMPLE_MAKER) + " " + dir.file("USERS.DAT");
  ASSERT_EQ(std::system(maker.c_str()), 0);
  dir.write("kstn.cfg", readFile(std::string(KSTN_SOURCE_DIR) + "/sample/kstn.cfg"));
  ProgramRun run;
  run.directory = dir.path();
  run.fakeTime = kDate;
  const ProgramResult result = runProgram(run);
  ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
  EXPECT_TRUE(sameBytes(dir.read("USERLIST.COL"), readFile(goldenPath("USERLIST.COL"))))
      << "kstnlist's sample listing changed: remake the goldens with tests/viewer/make_goldens.sh "
         "and look at them";
}

TEST(Golden, EveryFormByteForByte) {
  struct FormCase {
    std::vector<std::string> arguments;
    std::string golden;
  };
  const FormCase cases[] = {
      {{"--ansi"}, "USERLIST.ANS"},
      {{"--html"}, "USERLIST.html"},
      {{"--text"}, "USERLIST.txt"},
      {{"--colour=always"}, "USERLIST.term"},
      {{}, "USERLIST.txt"},  // not a terminal: no colour
      // The page follows only --cell-width 9: 8 and the picture's other
      // options leave it as it is.
      {{"--html", "--cell-width", "8"}, "USERLIST.html"},
      {{"--html", "--dos-aspect", "--scale", "2", "--font", "topaz"}, "USERLIST.html"},
  };
  SampleListing listing;
  for (const FormCase& row : cases) {
    SCOPED_TRACE(row.golden);
    ViewRun run;
    run.arguments = row.arguments;
    run.arguments.push_back(listing.path);
    const ViewResult result = runView(run);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "");
    EXPECT_SAME_BYTES(result.standardOutput, readFile(goldenPath(row.golden)));
  }
}

TEST(Golden, ThePicturePixelByPixel) {
  if (!KSTN_TEST_HAVE_PNG_FORM) KSTN_SKIP_WITHOUT_PNG_FORM();
  if (!pngDecoderAvailable()) KSTN_SKIP_WITHOUT_TOOL("the tests were built without libpng");
  SampleListing listing;
  ViewRun run;
  run.arguments = {"--png", "-o", listing.dir.file("out.png"), listing.path};
  const ViewResult result = runView(run);
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  const RgbImage actual = decodePng(listing.dir.read("out.png"));
  const RgbImage expected = decodePng(readFile(goldenPath("USERLIST.png")));
  ASSERT_EQ(actual.error, "");
  ASSERT_EQ(expected.error, "");
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
    if (actual.pixels[i] != expected.pixels[i]) ++differing;
  }
  EXPECT_EQ(differing, 0u) << "pixels differ from the golden picture";
}

}  // namespace
}  // namespace kstn::test
