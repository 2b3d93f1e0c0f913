#include "view/viewer.h"

#include <cstdlib>
#include <new>
#include <string_view>

#include "base/colour_environment.h"
#include "base/control_bytes.h"
#include "base/version.h"
#include "platform/file_system.h"
#include "platform/pager.h"
#include "platform/view_files.h"
#include "view/ansi_form.h"
#include "view/cp437.h"
#include "view/html_form.h"
#include "view/pager_choice.h"
#include "view/pipe_reader.h"
#include "view/png_form.h"
#include "view/terminal_form.h"
#include "view/text_form.h"

namespace kstn::view {

namespace {

constexpr std::string_view kProgram = "kstnview";

// Hands `text` to `put` in pieces, with every byte that would act on the
// terminal shown as '?': a file name or an argument may hold ESC or BEL,
// and a message must not retitle the window or move the cursor. The C1
// controls written as UTF-8 (0xC2 0x80-0x9F) count too.
template <typename Put>
void putShown(std::string_view text, const Put& put) {
  while (!text.empty()) {
    std::size_t shown = 0;
    std::size_t controlLength = 0;
    for (; shown < text.size(); ++shown) {
      const auto byte = static_cast<uint8_t>(text[shown]);
      if (base::isControlByte(byte)) {
        controlLength = 1;
        break;
      }
      if (byte == 0xC2 && shown + 1 < text.size()) {
        const auto next = static_cast<uint8_t>(text[shown + 1]);
        if (next >= 0x80 && next <= 0x9F) {
          controlLength = 2;
          break;
        }
      }
    }
    put(text.substr(0, shown));
    if (controlLength == 0) return;
    put(std::string_view(&base::kShownForControl, 1));
    text.remove_prefix(shown + controlLength);
  }
}

// One line on standard error, then status 1.
int fail(std::string_view what, std::string_view reason) {
  std::string message;
  const auto put = [&message](std::string_view piece) { message += piece; };
  putShown(kProgram, put);
  putShown(": ", put);
  if (!what.empty()) {
    putShown(what, put);
    putShown(": ", put);
  }
  putShown(reason, put);
  message += '\n';
  platform::writeStandardError(message);
  return 1;
}

bool colourWanted(const ViewerOptions& options) {
  switch (options.colour) {
    case ColourChoice::always:
      return true;
    case ColourChoice::never:
      return false;
    case ColourChoice::automatic:
      break;
  }
  if (base::environmentRefusesColour()) return false;
  if (options.output) return platform::namesTerminal(*options.output);
  return platform::standardOutputIsTerminal();
}

bool hasCharacters(const DisplayFile& file) {
  for (const Line& line : file.lines) {
    if (!line.empty()) return true;
  }
  return false;
}

// The columns a picture is drawn in: the file's width, or the width its
// SAUCE record gives when that is too wide to be used at all.
uint16_t pictureColumns(const DisplayFile& file) {
  return file.sauceColumns > file.columns ? file.sauceColumns : file.columns;
}

// Why the picture of `file` is too large to draw, else empty. Checked
// before the picture library is asked, which would otherwise print its own
// warnings and draw nothing.
std::string pictureTooLarge(const DisplayFile& file) {
  const uint16_t columns = pictureColumns(file);
  if (columns > kPictureColumns) {
    return std::to_string(columns) + " columns wide: a picture is at most " +
           std::to_string(kPictureColumns) + " columns wide";
  }
  const uint64_t rows = screenRows(file, columns);
  if (rows > kPictureRows) {
    return std::to_string(rows) + " rows tall: a picture is at most " +
           std::to_string(kPictureRows) +
           " rows of text; draw a part of it with --lines FIRST-LAST";
  }
  return {};
}

// The name of the output when it is the input itself, in any spelling (a
// link, a hard link, /dev/stdin, /proc/self/fd/0); else empty. Standard
// output counts when it is on the input (1<>L.COL). A pipe counts too:
// what is written to it would come back as the input.
std::string outputOnInput(const ViewerOptions& options, const platform::ViewInput& input) {
  using platform::SameFileRule;
  if (options.output) {
    const bool same = platform::namesSameFile(*options.output, input.file, SameFileRule::anyFile);
    return same ? *options.output : std::string();
  }
  const bool same =
      platform::isSameFile(platform::File::standardOutput(), input.file, SameFileRule::anyFile);
  return same ? "standard output" : std::string();
}

}  // namespace

std::string helpText() {
  std::string text =
      "Usage: kstnview [--ansi | --html | --png | --text] [-o OUT]\n"
      "                [--colour=auto|always|never] [--title TEXT]\n"
      "                [--lines FIRST-LAST] [FILE]\n"
      "Shows a pipe-coded CP437 display file, such as the colour listing of\n"
      "kstnlist, as callers see it. Reads FILE, or standard input when FILE is\n"
      "absent or '-', and writes to standard output or to OUT. The input may\n"
      "be at most 64 MiB.\n"
      "\n"
      "Forms:\n"
      "  (none)        UTF-8 text for the terminal, in colour when standard output\n"
      "                (or OUT) is a terminal\n"
      "  --ansi        an ANSI display file (.ANS) in CP437 with a SAUCE record\n"
      "  --html        a self-contained HTML page for the board's web site\n";
  if (pngAvailable()) {
    text +=
        "  --png         a PNG picture of the screen (to -o OUT or a redirected\n"
        "                standard output, never to a terminal), at most 160\n"
        "                columns wide and 62500 rows of text tall\n";
  } else {
    text +=
        "  --png         a PNG picture of the screen: not available, this\n"
        "                kstnview was built without libansilove\n";
  }
  text +=
      "  --text        UTF-8 text without colour\n"
      "\n"
      "Options:\n"
      "  -o OUT        write to OUT, through a temporary file beside it that is\n"
      "                renamed over OUT once complete; a symbolic link is followed\n"
      "                (its missing target is created), a device or pipe is written\n"
      "                directly, and the file standard output or error is on is\n"
      "                written through that stream; -o - is standard output.\n"
      "                Refused: an OUT or a standard output that is the input (by\n"
      "                any name: writing it would destroy it), and an OUT you may\n"
      "                not write\n"
      "  --colour=WHEN colour in the terminal form: auto (the default: when the\n"
      "                output is a terminal, NO_COLOR is not set and TERM is not\n"
      "                dumb), always, never (--color=WHEN is the same)\n"
      "  --title TEXT  the title of the HTML page and of the SAUCE record (default:\n"
      "                the file's SAUCE title, else its first non-blank line)\n"
      "  --no-pager    print directly; without it the terminal and text forms go\n"
      "                through $KSTNVIEW_PAGER, else $PAGER";
  const std::string systemPager = platform::systemPager();
  text += systemPager.empty() ? "," : ", else " + systemPager + ",";
  text +=
      " when\n"
      "                standard output is a terminal (an empty variable: no pager)\n"
      "  --lines FIRST-LAST\n"
      "                only lines FIRST to LAST (counted from 1; FIRST- runs to\n"
      "                the end), in every form: --lines 1-60 --png draws the\n"
      "                first screenfuls of a listing too long for one picture\n"
      "  --help        show this text and exit\n"
      "  --version     show the version and exit\n"
      "\n"
      "Exit status: 0 when the output was written, 1 after an error (reported in\n"
      "one line on standard error).\n";
  return text;
}

namespace {

// The run; `inputName` is set as soon as the input is known, so that
// running out of memory later can name it.
int runViewerNaming(const std::vector<std::string>& arguments, std::string& inputName) {
  const ParsedArguments parsed = parseArguments(arguments);
  if (!parsed.error.empty()) return fail("", parsed.error);
  const ViewerOptions& options = parsed.options;
  if (options.help) {
    const std::string error = platform::writeAllToStandardOutput(helpText());
    return error.empty() ? 0 : fail("standard output", error);
  }
  if (options.version) {
    const std::string error = platform::writeAllToStandardOutput(
        std::string(kProgram) + " " + std::string(base::kVersion) + "\n");
    return error.empty() ? 0 : fail("standard output", error);
  }

  if (options.form == Form::png && (options.output ? platform::namesTerminal(*options.output)
                                                   : platform::standardOutputIsTerminal())) {
    return fail("",
                "--png writes a picture, not to a terminal: give -o OUT.png or redirect "
                "standard output");
  }

  const bool fromStandardInput = !options.input || *options.input == "-";
  inputName = fromStandardInput ? "standard input" : *options.input;
  const platform::ViewInput input =
      fromStandardInput ? platform::standardInput() : platform::openInput(*options.input);
  if (!input.error.empty()) return fail(inputName, input.error);
  // Writing the input would destroy it (the rename of -o breaks a hard
  // link, but that is the input named as the output all the same). Told
  // before anything is read, so that a pipe that is both is not waited on.
  if (const std::string clash = outputOnInput(options, input); !clash.empty()) {
    return fail(clash, "is the input file; writing there would destroy it");
  }
  std::string bytes;
  // One byte past the limit is enough to tell: an endless input is never
  // read to its end.
  const std::string unread = platform::readInput(input, bytes, kMostInputBytes + 1);
  if (!unread.empty()) return fail(inputName, unread);
  if (bytes.size() > kMostInputBytes) {
    // Appended to one string: g++ 12 on 32-bit ARM sees an overlap that
    // cannot happen (-Wrestrict) in "text" + std::to_string(...).
    std::string tooLarge = "larger than ";
    tooLarge += std::to_string(kMostInputBytes >> 20);
    tooLarge += " MiB, too big for a display file";
    return fail(inputName, tooLarge);
  }

  DisplayFile file = readDisplayFile(bytes);
  bytes = std::string();  // the cells are all that is needed now
  // A title typed on the command line is UTF-8; the file's own are CP437.
  // The SAUCE record holds CP437 and the page UTF-8, so only the file's
  // title goes through the CP437 table on its way to the page.
  std::string title;
  if (options.title) {
    title = cp437FromUtf8(*options.title);
  } else if (!file.sauceTitle.empty()) {
    title = file.sauceTitle;
  } else {
    title = titleLine(file);
  }
  // The title above comes from the whole file; everything else from the
  // lines chosen.
  if (options.lines) {
    const LineRange& range = *options.lines;
    if (range.first > file.lines.size()) {
      return fail(inputName, "--lines " + rangeText(range) + " starts past the end: it has " +
                                 std::to_string(file.lines.size()) + " lines");
    }
    if (range.last && *range.last < file.lines.size()) file.lines.resize(*range.last);
    file.lines.erase(file.lines.begin(),
                     file.lines.begin() + static_cast<std::ptrdiff_t>(range.first - 1));
  }

  switch (options.form) {
    case Form::terminal:
      bytes = terminalForm(file, colourWanted(options));
      break;
    case Form::text:
      bytes = textForm(file);
      break;
    case Form::ansi:
      bytes = ansiForm(file, title, input.modified);
      break;
    case Form::html:
      bytes = htmlForm(file, options.title ? *options.title : utf8FromCp437(title));
      break;
    case Form::png: {
      if (!hasCharacters(file)) return fail(inputName, "no text to draw");
      const std::string tooLarge = pictureTooLarge(file);
      if (!tooLarge.empty()) return fail(inputName, tooLarge);
      const uint16_t columns = file.columns;
      const bool iceColours = usesIceColours(file);
      std::string ansi = ansiForm(file, title, input.modified);
      std::vector<Line>().swap(file.lines);  // the cells are not needed while drawing
      PngResult picture = pngForm(std::move(ansi), columns, iceColours);
      if (!picture.error.empty()) return fail(inputName, picture.error);
      bytes = std::move(picture.bytes);
      break;
    }
  }

  if (options.output) {
    const platform::OutputFailure failure = platform::replaceFile(*options.output, bytes);
    if (failure.reason.empty()) return 0;
    return fail(failure.folder.empty() ? *options.output : failure.folder, failure.reason);
  }
  if (const std::optional<std::string> pager = pagerFor(options)) {
    if (showThroughPager(*pager, bytes)) return 0;
  }
  const std::string error = platform::writeAllToStandardOutput(bytes);
  return error.empty() ? 0 : fail("standard output", error);
}

}  // namespace

int failForMemory(std::string_view what) {
  // Written piece by piece: building the line could itself need memory.
  const auto put = [](std::string_view piece) { platform::writeStandardError(piece); };
  putShown(kProgram, put);
  putShown(": ", put);
  if (!what.empty()) {
    putShown(what, put);
    putShown(": ", put);
  }
  put("out of memory\n");
  return 1;
}

int runViewer(const std::vector<std::string>& arguments) {
  // A standard stream the caller closed is held first, as the lister does,
  // so that neither the input, the temporary nor the pager's pipe can be
  // given its number and have a message or the output written into it.
  platform::holdClosedStandardStreams();
  std::string inputName;
  try {
    return runViewerNaming(arguments, inputName);
  } catch (const std::bad_alloc&) {
    // Everything the run held has been freed on the way here. No output
    // file is open: the bytes are made in full before one is created.
    return failForMemory(inputName);
  }
}

}  // namespace kstn::view
