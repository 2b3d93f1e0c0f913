// The blink in the picture (--apng) against outside judges: Pillow (Debian
// python3-pil) reads the animated PNG and gives each frame as a viewer
// shows it; the first frame is, pixel for pixel, kstnview's --png and the
// ansilove CLI's drawing of the art, the second the CLI's drawing of the
// same art with each blinking character replaced by a blank in its colours,
// with every picture option. Skipped without the picture form, libpng, the
// CLI or Pillow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "support/ansilove_cli.h"
#include "support/png_image.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/view_run.h"
#include "viewer/messages.h"
#include "viewer/png_rows.h"

namespace kstn::test {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

// A run of text in one SGR state (none: the state before it).
struct Piece {
  std::string sgr;
  std::string text;
  bool blinks = false;
};

// Blinking letters, box rules (0xC0-0xDF among them, whose ninth pixel
// column a 9-pixel cell repeats) and full blocks whose background, magenta,
// shows nowhere but under a blinking block (so only the "off" frame has
// that colour), steady text around them, and a last line that blinks
// whole. No bright background: blink is blink, not iCE.
const std::vector<Piece> kArt = {
    {"0;33;44", "Steady text ", false},
    {"0;5;31;42", "BLINK", true},
    {"0;37", " and rules ", false},
    {"0;5;1;36;40", "\xC4\xC5\xC9\xCD\xBB\xDA\xBF\xC0\xD9\xC3\xB4", true},
    {"0;32", " steady \xDB\xB0\xB1\xB2", false},
    {"", "\r\n", false},
    {"0;5;31;45", "\xDB\xDB\xDB\xDB", true},
    {"0;1;37;41", " white on red ", false},
    {"0;5;1;33;41", "!", true},
    {"0", "\r\n", false},
    {"0;5;1;35", "the whole last line blinks", true},
    {"0", "\r\n", false},
};

// The art as an ANSI file; `hidden`: each blinking piece's characters
// blanks, in the same colours.
std::string ansiOf(const std::vector<Piece>& art, bool hidden) {
  std::string text;
  for (const Piece& piece : art) {
    if (!piece.sgr.empty()) text += "\x1b[" + piece.sgr + "m";
    text += hidden && piece.blinks ? std::string(piece.text.size(), ' ') : piece.text;
  }
  return text;
}

struct Frames {
  std::string said;  // what the reader printed: the frames, the loop, each frame's times
  std::vector<RgbImage> images;
};

// Pillow's reading of the animated picture `file` in `dir`.
Frames framesOf(const TempDir& dir, const std::string& file) {
  ProgramRun run;
  run.program = kPython;
  run.hostTool = true;
  run.directory = dir.path();
  run.fakeTime.clear();
  run.arguments = {std::string(KSTN_SOURCE_DIR) + "/tests/viewer/apng_frames.py", file, "frame"};
  const ProgramResult result = runProgram(run);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  Frames frames;
  frames.said = result.standardOutput;
  for (int number = 0; dir.exists("frame-" + std::to_string(number) + ".png"); ++number) {
    const std::string name = "frame-" + std::to_string(number) + ".png";
    frames.images.push_back(decodePng(dir.read(name)));
    ::unlink(dir.file(name).c_str());
  }
  return frames;
}

ViewResult view(const TempDir& dir, const std::string& form,
                const std::vector<std::string>& options, const std::string& out,
                const std::string& input) {
  ViewRun run;
  run.directory = dir.path();
  run.arguments = {form, "-o", out};
  run.arguments.insert(run.arguments.end(), options.begin(), options.end());
  run.arguments.push_back(input);
  return runView(run);
}

void expectSamePicture(const RgbImage& ours, const RgbImage& judge, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(ours.error.empty()) << ours.error;
  ASSERT_TRUE(judge.error.empty()) << judge.error;
  EXPECT_EQ(ours.width, judge.width);
  EXPECT_EQ(ours.height, judge.height);
  EXPECT_TRUE(ours.pixels == judge.pixels) << "the pictures differ";
}

class AnimatedPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!KSTN_TEST_HAVE_PNG_FORM) KSTN_SKIP_WITHOUT_PNG_FORM();
    if (!pngDecoderAvailable()) KSTN_SKIP_WITHOUT_TOOL("the tests were built without libpng");
    if (!haveAnsilove()) {
      KSTN_SKIP_WITHOUT_TOOL("the ansilove CLI is not installed (Debian: ansilove)");
    }
    ProgramRun run;
    run.program = kPython;
    run.hostTool = true;
    run.directory = dir.path();
    run.fakeTime.clear();
    run.arguments = {"-c", "import PIL.PngImagePlugin"};
    if (::access(kPython, X_OK) != 0 || runProgram(run).exitStatus != 0) {
      KSTN_SKIP_WITHOUT_TOOL("Pillow is not installed (Debian: python3-pil)");
    }
  }

  TempDir dir;
};

TEST_F(AnimatedPicture, EachFrameIsTheDrawingOfItsPhaseWithEveryOption) {
  dir.write("ART.ANS", ansiOf(kArt, false));
  dir.write("HIDDEN.ANS", ansiOf(kArt, true));
  struct OptionCase {
    std::vector<std::string> kstnview;
    std::vector<std::string> cli;
  };
  const OptionCase cases[] = {
      {{}, {}},
      {{"--cell-width", "9"}, {"-b", "9"}},
      {{"--dos-aspect"}, {"-d"}},
      {{"--scale", "2"}, {"-r"}},
      {{"--font", "cp866"}, {"-f", "cp866"}},
      {{"--font", "80x50"}, {"-f", "80x50"}},
      {{"--cell-width", "9", "--dos-aspect", "--scale", "3", "--font", "topaz"},
       {"-b", "9", "-d", "-R", "3", "-f", "topaz"}},
  };
  const std::string twoFrames =
      "frames 2 loop 0\n"
      "frame 0 duration 250 disposal 0 blend 0\n"
      "frame 1 duration 250 disposal 0 blend 0\n";
  for (const OptionCase& row : cases) {
    std::string name;
    for (const std::string& option : row.kstnview) name += option + " ";
    SCOPED_TRACE(name.empty() ? "no option" : name);
    const ViewResult animated = view(dir, "--apng", row.kstnview, "anim.png", "ART.ANS");
    ASSERT_EQ(animated.exitStatus, 0) << animated.standardError;
    EXPECT_EQ(animated.standardError, "");
    const ViewResult still = view(dir, "--png", row.kstnview, "still.png", "ART.ANS");
    ASSERT_EQ(still.exitStatus, 0) << still.standardError;

    const Frames frames = framesOf(dir, "anim.png");
    EXPECT_EQ(frames.said, twoFrames);
    ASSERT_EQ(frames.images.size(), 2u);
    const RgbImage& on = frames.images[0];
    const RgbImage& off = frames.images[1];
    expectSamePicture(on, decodePng(dir.read("still.png")), "the first frame is --png's");
    expectSamePicture(on, decodePng(drawnByAnsilove(dir, "ART.ANS", row.cli)),
                      "the first frame is the CLI's drawing of the art");
    expectSamePicture(off, decodePng(drawnByAnsilove(dir, "HIDDEN.ANS", row.cli)),
                      "the second frame is the CLI's drawing of the art, blinking cells blank");
    EXPECT_FALSE(on.pixels == off.pixels) << "the blink shows";
    // A viewer that knows no animation shows the picture the file holds
    // outside its frame data: the "on" phase, as --png draws it.
    expectSamePicture(decodePng(dir.read("anim.png")), on, "the picture without its animation");
  }
}

// Without a blinking cell there is nothing to animate: --apng writes
// --png's still picture, byte for byte.
TEST_F(AnimatedPicture, WithoutBlinkItIsThePngItself) {
  struct StillCase {
    std::string name;
    std::string input;
    std::vector<std::string> options;
    const char* why;
  };
  const StillCase cases[] = {
      {"IN.COL", "|14Plain |12pipe codes\r\n|07and |11more\r\n", {}, "pipe codes never blink"},
      {"IN.COL", "|20|14bright |28 backgrounds\r\n", {}, "iCE colours: bright, not blinking"},
      {"IN.ANS", "\x1b[0;33;44mno blink in ANSI art\r\n", {}, "ANSI art without SGR 5"},
      {"IN.ANS", "\x1b[0;33;44mno blink\r\n", {"--scale", "2"}, "drawn whole"},
  };
  for (const StillCase& row : cases) {
    SCOPED_TRACE(row.why);
    dir.write(row.name, row.input);
    const ViewResult animated = view(dir, "--apng", row.options, "anim.png", row.name);
    ASSERT_EQ(animated.exitStatus, 0) << animated.standardError;
    const ViewResult still = view(dir, "--png", row.options, "still.png", row.name);
    ASSERT_EQ(still.exitStatus, 0) << still.standardError;
    EXPECT_EQ(dir.read("anim.png"), dir.read("still.png"));
    EXPECT_EQ(framesOf(dir, "anim.png").said.substr(0, 19), "frames 1 loop none\n");
  }
}

#if KSTN_TEST_HAVE_PNG_FORM
// A palette picture of one row of pixels for each text of `rows`,
// each character a palette index (a digit) at `depth` bits a pixel.
std::string palettePicture(const std::vector<std::array<uint8_t, 3>>& palette,
                           const std::vector<std::string>& rows, int depth) {
  view::PngFormat format;
  format.width = static_cast<uint32_t>(rows.front().size());
  format.height = static_cast<uint32_t>(rows.size());
  format.bitDepth = depth;
  format.colourType = 3;
  format.palette = palette;
  format.rowBytes = (format.width * static_cast<unsigned>(depth) + 7) / 8;
  std::vector<uint8_t> pixels(format.rowBytes * format.height, 0);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const std::size_t bit = x * static_cast<unsigned>(depth);
      pixels[y * format.rowBytes + bit / 8] |=
          static_cast<uint8_t>((rows[y][x] - '0') << (8 - static_cast<unsigned>(depth) - bit % 8));
    }
  }
  view::PngStream stream;
  stream.begin(format);
  stream.append(view::compressRows(pixels.data(), format.height, format.rowBytes, true));
  stream.finish();
  return stream.takeBytes();
}

// Two frames whose palettes differ (as a scaled picture's do, holding only
// the colours it shows) share one palette once joined, of a depth that
// holds the colours of both; frames unlike in size are refused.
TEST_F(AnimatedPicture, FramesOfOtherPalettesJoinedInOne) {
  const std::array<uint8_t, 3> black{0, 0, 0}, white{255, 255, 255}, red{170, 0, 0},
      blue{0, 0, 170};
  // Two colours each, at 1 bit a pixel: three together, which take 2.
  const std::string on = palettePicture({black, white}, {"0110", "1001"}, 1);
  const std::string off = palettePicture({red, black}, {"1000", "0110"}, 1);
  const view::AnimatedPng joined = view::animatedPng(on, off, 250);
  ASSERT_EQ(view::describe(joined.error), "");
  dir.write("joined.png", joined.bytes);
  const Frames frames = framesOf(dir, "joined.png");
  ASSERT_EQ(frames.images.size(), 2u) << frames.said;
  const auto rgb = [](const std::array<uint8_t, 3>& colour) {
    return uint32_t{colour[0]} << 16 | uint32_t{colour[1]} << 8 | colour[2];
  };
  const uint32_t k = rgb(black), w = rgb(white), r = rgb(red);
  EXPECT_EQ(frames.images[0].pixels, (std::vector<uint32_t>{k, w, w, k, w, k, k, w}));
  EXPECT_EQ(frames.images[1].pixels, (std::vector<uint32_t>{k, r, r, r, r, k, k, r}));
  // The same picture as a still PNG is the first frame.
  EXPECT_EQ(decodePng(joined.bytes).pixels, frames.images[0].pixels);

  // Four colours of 2 bits and a fifth: 4 bits a pixel.
  const std::string four = palettePicture({black, white, red, blue}, {"0123"}, 2);
  const std::string fifth = palettePicture({{0, 170, 0}}, {"0000"}, 2);
  const view::AnimatedPng wider = view::animatedPng(four, fifth, 250);
  ASSERT_EQ(view::describe(wider.error), "");
  dir.write("wider.png", wider.bytes);
  const Frames widerFrames = framesOf(dir, "wider.png");
  ASSERT_EQ(widerFrames.images.size(), 2u) << widerFrames.said;
  EXPECT_EQ(widerFrames.images[0].pixels, (std::vector<uint32_t>{k, w, r, rgb(blue)}));
  EXPECT_EQ(widerFrames.images[1].pixels, std::vector<uint32_t>(4, 0x00AA00));

  const std::string taller = palettePicture({black, white}, {"0110", "1001", "0000"}, 1);
  EXPECT_EQ(view::describe(view::animatedPng(on, taller, 250).error),
            "the picture library drew the two frames of a blink unlike each other");
  EXPECT_EQ(view::describe(view::animatedPng(on, "not a picture", 250).error),
            "the picture library drew a frame that is no PNG picture");
}
#endif

}  // namespace
}  // namespace kstn::test
