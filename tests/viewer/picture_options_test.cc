// The picture options (--cell-width, --dos-aspect, --scale, --font) against
// an outside judge: kstnview's picture with an option is, pixel for pixel,
// the ansilove CLI's (Debian `ansilove`) of kstnview's own .ANS with the
// CLI's flag for it; the .ANS's SAUCE record says the options, and the
// CLI told to follow SAUCE (-S) draws from it what kstnview drew, for what
// -S follows. Skipped without the picture form, libpng or the CLI.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/png_image.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/view_run.h"
#include "viewer/picture_options.h"
#include "viewer/png_form.h"
#include "viewer/sauce.h"

namespace kstn::testing {
namespace {

constexpr const char* kAnsilove = "/usr/bin/ansilove";

// Art 80 columns wide in CP437 blocks, box rules, letters and every
// foreground on every dark background (no bright one: iCE stays off), and
// the letters of 0x80-0xAF and 0xE0-0xFF.
std::string art() {
  const std::string E = "\x1b[";
  std::string text;
  for (int row = 0; row < 8; ++row) {
    text += E + "0;" + std::to_string(30 + row) + ";" + std::to_string(47 - row) + "m";
    text += "\xB0\xB1\xB2\xDB\xDC\xDF\xDD\xDE\xC9\xCD\xBB\xBA\xC8\xCD\xBC\xC4\xB3\xC5";
    text += E + "1mBright \x80\x81\x82\x9B\xE1\xE2 " + std::to_string(row) + E + "0m" +
            std::string(20, '\xDB') + "\r\n";
  }
  // The letters that differ between the code pages.
  text += E + "0;1;37m";
  for (int byte = 0x80; byte < 0xB0; ++byte) text += static_cast<char>(byte);
  for (int byte = 0xE0; byte < 0x100; ++byte) text += static_cast<char>(byte);
  return text + E + "0m\r\n";
}

// kstnview in `dir` at the tests' fixed date.
ViewResult viewAtDate(const TempDir& dir, std::vector<std::string> arguments) {
  ViewRun run;
  run.directory = dir.path();
  run.arguments = std::move(arguments);
  run.fakeTime = "1996-12-22 12:00:00";
  return runView(run);
}

// The CLI's picture of `file` in `dir` with `flags`, decoded.
RgbImage drawnByAnsilove(const TempDir& dir, const std::string& file,
                         const std::vector<std::string>& flags) {
  ProgramRun run;
  run.directory = dir.path();
  run.program = kAnsilove;
  run.fakeTime = "";
  run.arguments = {"-q"};
  run.arguments.insert(run.arguments.end(), flags.begin(), flags.end());
  run.arguments.insert(run.arguments.end(), {"-o", "cli.png", file});
  const ProgramResult result = runProgram(run);
  EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
  if (!dir.exists("cli.png")) return RgbImage{0, 0, {}, "the CLI drew nothing"};
  return decodePng(dir.read("cli.png"));
}

class PictureOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!KSTN_TEST_HAVE_PNG_FORM) KSTN_SKIP_WITHOUT_TOOL("this kstnview has no --png");
    if (!pngDecoderAvailable()) KSTN_SKIP_WITHOUT_TOOL("the tests were built without libpng");
    if (::access(kAnsilove, X_OK) != 0) {
      KSTN_SKIP_WITHOUT_TOOL("the ansilove CLI is not installed (Debian: ansilove)");
    }
    dir.write("ART.ANS", art());
  }

  // kstnview's picture with `options`, decoded; its .ANS with them is
  // left in kstnview.ans.
  RgbImage drawnByKstnview(const std::vector<std::string>& options) {
    std::vector<std::string> png = {"--png", "-o", "kstnview.png"};
    png.insert(png.end(), options.begin(), options.end());
    png.push_back("ART.ANS");
    const ViewResult drawn = viewAtDate(dir, png);
    EXPECT_EQ(drawn.exitStatus, 0) << drawn.standardError;
    std::vector<std::string> ansi = {"--ansi", "-o", "kstnview.ans"};
    ansi.insert(ansi.end(), options.begin(), options.end());
    ansi.push_back("ART.ANS");
    const ViewResult converted = viewAtDate(dir, ansi);
    EXPECT_EQ(converted.exitStatus, 0) << converted.standardError;
    if (!dir.exists("kstnview.png")) return RgbImage{0, 0, {}, "kstnview drew nothing"};
    return decodePng(dir.read("kstnview.png"));
  }

  TempDir dir;
};

void expectSamePicture(const RgbImage& ours, const RgbImage& cli) {
  ASSERT_TRUE(ours.error.empty()) << ours.error;
  ASSERT_TRUE(cli.error.empty()) << cli.error;
  EXPECT_EQ(ours.width, cli.width);
  EXPECT_EQ(ours.height, cli.height);
  EXPECT_TRUE(ours.pixels == cli.pixels) << "the pictures differ";
}

struct OptionCase {
  std::vector<std::string> kstnview;  // kstnview's options
  std::vector<std::string> cli;       // the CLI's flags for the same
};

std::string named(const std::vector<std::string>& options) {
  std::string name;
  for (const std::string& option : options) name += (name.empty() ? "" : " ") + option;
  return name.empty() ? "no option" : name;
}

TEST_F(PictureOptions, EachIsTheAnsiloveCliWithItsFlag) {
  std::vector<OptionCase> cases = {
      {{}, {}},
      {{"--cell-width", "8"}, {"-b", "8"}},
      {{"--cell-width=9"}, {"-b", "9"}},
      {{"--dos-aspect"}, {"-d"}},
      {{"--scale", "1"}, {}},
      {{"--scale", "2"}, {"-r"}},
      {{"--scale=3"}, {"-R", "3"}},
      {{"--scale", "4"}, {"-R", "4"}},
      {{"--cell-width", "9", "--dos-aspect", "--scale", "2", "--font", "cp866"},
       {"-b", "9", "-d", "-R", "2", "-f", "cp866"}},
  };
  for (const std::string font :
       {"cp437",  "80x50",      "cp737", "cp775",    "cp850",       "cp852",
        "cp855",  "cp857",      "cp860", "cp861",    "cp862",       "cp863",
        "cp865",  "cp866",      "cp869", "terminus", "microknight", "microknight+",
        "mosoul", "pot-noodle", "topaz", "topaz+",   "topaz500",    "topaz500+"}) {
    ASSERT_NE(view::pictureFontNamed(font), nullptr) << font;
    cases.push_back({{"--font", font}, {"-f", font == std::string("cp437") ? "80x25" : font}});
  }
  const RgbImage plain = drawnByKstnview({});
  for (const OptionCase& row : cases) {
    SCOPED_TRACE(named(row.kstnview));
    const RgbImage ours = drawnByKstnview(row.kstnview);
    expectSamePicture(ours, drawnByAnsilove(dir, "kstnview.ans", row.cli));
    // Each option but those that name the default changes the picture.
    const bool theDefault = row.cli.empty() || row.cli == std::vector<std::string>{"-b", "8"} ||
                            row.cli == std::vector<std::string>{"-f", "80x25"};
    EXPECT_EQ(ours.pixels == plain.pixels, theDefault);
  }
  // The sizes: 9-pixel cells make the 80 columns 720 pixels wide, the
  // scale multiplies both sides.
  EXPECT_EQ(drawnByKstnview({"--cell-width", "9"}).width, 720u);
  const RgbImage twice = drawnByKstnview({"--scale", "2"});
  EXPECT_EQ(twice.width, 1280u);
  EXPECT_EQ(twice.height, 2 * plain.height);
}

// TFlags (letter spacing in bits 1-2, aspect ratio in bits 3-4) and TInfoS
// (the font's name, NUL-padded) of kstnview's .ANS, per option; without one
// the record is as before, and --scale, which SAUCE has no field for,
// changes nothing in it.
TEST_F(PictureOptions, TheSauceRecordSaysThem) {
  struct Case {
    std::vector<std::string> options;
    uint8_t flags;
    std::string font;
  };
  const Case cases[] = {
      {{}, 0x00, "IBM VGA"},
      {{"--scale", "3"}, 0x00, "IBM VGA"},
      {{"--cell-width", "8"}, 0x02, "IBM VGA"},
      {{"--cell-width", "9"}, 0x04, "IBM VGA"},
      {{"--dos-aspect"}, 0x08, "IBM VGA"},
      {{"--cell-width", "9", "--dos-aspect"}, 0x0C, "IBM VGA"},
      {{"--font", "cp437"}, 0x00, "IBM VGA"},
      {{"--font", "80x50"}, 0x00, "IBM VGA50"},
      {{"--font", "cp850"}, 0x00, "IBM VGA 850"},
      {{"--font", "cp866", "--cell-width", "9"}, 0x04, "IBM VGA 866"},
      {{"--font", "topaz"}, 0x00, "Amiga Topaz 2"},
      {{"--font", "topaz500+"}, 0x00, "Amiga Topaz 1+"},
      {{"--font", "pot-noodle"}, 0x00, "Amiga P0T-NOoDLE"},
      {{"--font", "mosoul"}, 0x00, "Amiga mOsOul"},
      {{"--font", "microknight+"}, 0x00, "Amiga MicroKnight+"},
      {{"--font", "terminus"}, 0x00, ""},
  };
  const ViewResult plain = viewAtDate(dir, {"--ansi", "-o", "plain.ans", "ART.ANS"});
  ASSERT_EQ(plain.exitStatus, 0) << plain.standardError;
  const std::string before = dir.read("plain.ans");
  for (const Case& row : cases) {
    SCOPED_TRACE(named(row.options));
    std::vector<std::string> arguments = {"--ansi", "-o", "kstnview.ans"};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    arguments.push_back("ART.ANS");
    const ViewResult converted = viewAtDate(dir, arguments);
    ASSERT_EQ(converted.exitStatus, 0) << converted.standardError;
    const std::string ansi = dir.read("kstnview.ans");
    ASSERT_EQ(ansi.size(), before.size());
    const std::string record = ansi.substr(ansi.size() - view::kSauceBytes);
    EXPECT_EQ(static_cast<uint8_t>(record[105]), row.flags);
    std::string font = row.font;
    font.resize(22, '\0');
    EXPECT_SAME_BYTES(record.substr(106), font);
    // Everything else is the record without options.
    std::string expected = before;
    expected.replace(expected.size() - 23, 23, std::string(1, char(row.flags)) + font);
    EXPECT_SAME_BYTES(ansi, expected);
  }
}

// The CLI following SAUCE (-S, and no other flag) draws kstnview's .ANS
// as kstnview drew it, for the options SAUCE can say and -S follows: the
// 9-pixel cells, the DOS aspect ratio and the fonts by their SAUCE names,
// but three: SAUCE has no name for terminus, and -S draws "IBM VGA 855"
// (cp855) and "Amiga Topaz 1" (topaz500) in other fonts. SAUCE has no
// scale.
TEST_F(PictureOptions, TheAnsiloveCliFollowingSauceDrawsWhatKstnviewDrew) {
  std::vector<std::vector<std::string>> cases = {
      {},
      {"--cell-width", "8"},
      {"--cell-width", "9"},
      {"--dos-aspect"},
      {"--cell-width", "9", "--dos-aspect"},
  };
  for (const char* font :
       {"cp437",       "80x50",        "cp737",  "cp775",      "cp850", "cp852",  "cp857",
        "cp860",       "cp861",        "cp862",  "cp863",      "cp865", "cp866",  "cp869",
        "microknight", "microknight+", "mosoul", "pot-noodle", "topaz", "topaz+", "topaz500+"}) {
    cases.push_back({"--font", font});
  }
  for (const std::vector<std::string>& options : cases) {
    SCOPED_TRACE(named(options));
    const RgbImage ours = drawnByKstnview(options);
    expectSamePicture(ours, drawnByAnsilove(dir, "kstnview.ans", {"-S"}));
  }
}

// How many rows of text a picture may have: 62,500 without options
// (1,000,000 pixels), twice that in the 8-pixel 80x50 font, and for a
// scaled or stretched picture, which the library makes again in full
// colour, as many as keep it within a quarter of the largest plain
// picture's area. A picture over the limit is refused before drawing,
// saying the limit.
TEST(PictureRows, TheLimitFollowsTheOptions) {
  view::PictureOptions plain;
  EXPECT_EQ(view::mostPictureRows(80, plain), 62'500u);
  EXPECT_EQ(view::mostPictureRows(160, plain), 62'500u);
  view::PictureOptions nine;
  nine.cellWidth = 9;
  EXPECT_EQ(view::mostPictureRows(160, nine), 62'500u);
  view::PictureOptions small;
  small.font = view::pictureFontNamed("80x50");
  EXPECT_EQ(view::mostPictureRows(80, small), 125'000u);
  view::PictureOptions twice;
  twice.scale = 2;
  // 160 * 8 * 1,000,000 / 4 pixels, each row 1280 by 32.
  EXPECT_EQ(view::mostPictureRows(80, twice), 7'812u);
  view::PictureOptions dos;
  dos.dosAspect = true;
  // 22 pixels a row (16 * 1.35 rounded up), 640 wide.
  EXPECT_EQ(view::mostPictureRows(80, dos), 22'727u);

  if (!KSTN_TEST_HAVE_PNG_FORM) return;
  TempDir dir;
  std::string tall;
  for (int row = 0; row < 7'813; ++row) tall += "x\r\n";
  dir.write("TALL.COL", tall);
  const ViewResult refused = viewAtDate(dir, {"--png", "--scale", "2", "-o", "t.png", "TALL.COL"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.standardError,
            "kstnview: TALL.COL: 7813 rows tall: a picture is at most 7812 rows of text so "
            "drawn; draw a part of it with --lines FIRST-LAST\n");
  EXPECT_FALSE(dir.exists("t.png"));
}

}  // namespace
}  // namespace kstn::testing
