/*
 * Builds the whole --help text as one string, in the order it is read: usage, forms, options, exit
 * statuses and where to read more. Fixed wording is kept as literals already broken into lines,
 * while whatever depends on the build or on a table is put in as the text is made: the input
 * kinds, the font names, the picture limits and the system's pager. helpText appends the pieces in
 * turn, and fromLines and pictureLines each return a finished block ending in a line end, so the
 * next option can follow directly.
 */
#include "viewer/help_text.h"

#include <cstdint>
#include <string_view>

#include "platform/system_kind.h"
#include "viewer/input_kinds.h"
#include "viewer/platform/pager.h"
#include "viewer/png_form.h"

namespace kstn::view {

namespace {

// The exit statuses, each with what it means, as --help lists them: "  ",
// the number in five columns and the text. The manual page and the README
// list the same numbers.
struct ExitStatusRow {
  uint8_t status;
  std::string_view meaning;
};
// A meaning that runs over one line carries its own line end and the blanks that indent its next
// line, because the loop in helpText pads only the first.
constexpr ExitStatusRow kExitStatuses[] = {
    {0, "the output was written (or this text or the version shown)"},
    {1,
     "an error, told in one line on standard error naming the file and the\n"
     "       reason: the input, OUT, the options, memory, or a pager that failed"},
};
// With the two blanks before the number, a meaning starts after 7 columns, the same 7 blanks that
// are written inside the table's longer meaning. Change the two together.
constexpr std::size_t kStatusColumns = 5;

// The lines of --from and --to: each kind of the table, then the choice
// without --from. Appended piece by piece: g++ 12 for mingw and 32-bit ARM
// sees an overlap that cannot happen (-Wrestrict) in chains of "text" +
// std::string.
constexpr std::size_t kKindColumns = 9;
// The column where the descriptions in the option literals start, so that wrapped text lines up
// beneath them.
constexpr std::size_t kHelpIndent = 16;
constexpr std::size_t kHelpWidth = 79;

// `words` in lines of at most kHelpWidth columns, each indented by
// kHelpIndent blanks; a word (such as "*.col pipe,") is never split.
void appendWrapped(std::string& text, std::string_view words) {
  // The columns already filled in the current line; 0 means that not even its indent has been
  // written.
  std::size_t column = 0;
  std::size_t at = 0;
  while (at < words.size()) {
    std::size_t end = words.find(' ', at);
    if (end == std::string_view::npos) end = words.size();
    const std::string_view word = words.substr(at, end - at);
    // The 1 is the blank before the word. At column 70 a word of 8 ends at 79 and stays, while one
    // of 9 starts a new line. The test for column 0 keeps an overlong first word from leaving an
    // empty line above it. A word wider than the room after the indent gets a line to itself and
    // runs past the width.
    if (column > 0 && column + 1 + word.size() > kHelpWidth) {
      text += '\n';
      column = 0;
    }
    if (column == 0) {
      text.append(kHelpIndent, ' ');
      column = kHelpIndent;
    } else {
      text += ' ';
      ++column;
    }
    text += word;
    column += word.size();
    // Steps over a single blank, so two in a row would give an empty word and an extra blank in
    // the output. After the last word this lands past the end, which stops the loop.
    at = end + 1;
  }
  // The last line is closed here, so the caller can append the next option at once.
  text += '\n';
}

// Reads the table of kinds three times: for the list of names, for the suffixes and for the
// beginnings. A kind added to the table therefore shows up here without a change to this function.
std::string fromLines() {
  std::string text = "  --from KIND   read the input as KIND (--from=KIND is the same):\n";
  for (const InputKind& kind : inputKinds()) {
    text += "                  ";
    text += kind.name;
    // A name may have at most kKindColumns characters: the subtraction is unsigned, and a longer
    // name would turn it into a huge count. One of exactly nine would touch its description.
    text.append(kKindColumns - kind.name.size(), ' ');
    text += kind.reads;
    text += '\n';
  }
  std::string choice = "without it, by FILE's name in any case (";
  // Empty for the first entry and ", " from then on, so the list neither starts nor ends with a
  // comma.
  std::string_view separator;
  for (const InputKind& kind : inputKinds()) {
    for (const std::string_view suffix : kind.suffixes) {
      // An empty suffix would be printed as a bare "*", as if every name chose this kind.
      if (suffix.empty()) continue;
      choice += separator;
      choice += '*';
      choice += suffix;
      choice += ' ';
      choice += kind.name;
      separator = ", ";
    }
  }
  choice += "), else by its content (";
  // Reset, or the second list would open with the comma left over from the first.
  separator = "";
  for (const InputKind& kind : inputKinds()) {
    // A kind without a test of its content cannot be picked by it, so it is left out of this half
    // of the sentence.
    if (kind.begins == nullptr) continue;
    choice += separator;
    choice += kind.name;
    choice += " when it begins with ";
    choice += kind.beginning;
    separator = ", ";
  }
  choice += "), else ";
  // The table's first kind is named as the last resort, so its order matters here, and it must
  // hold at least one kind.
  choice += inputKinds().front().name;
  appendWrapped(text, choice);
  text +=
      "  --to KIND     write the input in KIND's codes (--to=KIND is the same; --to\n"
      "                ansi is --ansi): colours and text only, so an input drawn\n"
      "                with cursor moves is refused (write it with --ansi)\n";
  return text;
}

// The picture options, with the fonts of the table.
std::string pictureLines() {
  std::string text =
      "  --cell-width N\n"
      "                the picture's (--png, --apng) character cells 8 (the\n"
      "                default) or 9 pixels wide, as VGA text mode drew them (80\n"
      "                columns: 720 pixels); with 9 the --html page has the 9-pixel\n"
      "                look too, and the .ANS's SAUCE says the spacing. No picture\n"
      "                in the static builds or on Windows. --cell-width=N is the\n"
      "                same\n"
      "  --dos-aspect  the picture stretched as a DOS screen showed it (rows 1.35\n"
      "                times as tall); the .ANS's SAUCE says the aspect ratio. No\n"
      "                picture in the static builds or on Windows\n"
      "  --scale N     the picture's every pixel drawn N by N, 1 to 4 (2 for a\n"
      "                retina screen). No picture in the static builds or on\n"
      "                Windows; --scale=N is the same\n"
      "  --font NAME   the picture in another of libansilove's fonts; the .ANS's\n"
      "                SAUCE names it. No picture in the static builds or on\n"
      "                Windows; --font=NAME is the same. NAME is one of\n"
      "               ";
  // The literal above ends in 15 blanks, and each name brings one blank before it, so names start
  // after 16 columns like the other descriptions.
  std::size_t column = 15;
  const std::string names = pictureFontNames();
  // No step in the loop's head: the body moves `at` past each name and the blank after it.
  for (std::size_t at = 0; at < names.size();) {
    std::size_t end = names.find(' ', at);
    if (end == std::string::npos) end = names.size();
    const std::size_t length = end - at;
    // The name counts with its leading blank. At column 70 one of 7 letters fills the line to 78
    // and stays; one of 8 moves to the next line, where the count starts again at 15.
    if (column + 1 + length > 78) {
      text += "\n               ";
      column = 15;
    }
    text += ' ';
    text.append(names, at, length);
    column += 1 + length;
    at = end + 1;
  }
  text += " (cp437, IBM VGA, is the default)\n";
  return text;
}

}  // namespace

std::string helpText() {
  std::string text =
      "Usage: kstnview [--ansi | --html | --png | --apng | --text] [-o OUT]\n"
      "                [--colour WHEN] [--title TEXT] [--lines FIRST-LAST]\n"
      "                [--from KIND] [--to KIND] [--no-pager] [--cell-width N]\n"
      "                [--dos-aspect] [--scale N] [--font NAME] [FILE]\n"
      "       kstnview -h | --help | -V | --version\n"
      "Shows a CP437 display file, with pipe codes (such as the colour listing of\n"
      "kstnlist), ANSI art or another board's colour codes, as callers see it.\n"
      "Reads FILE, or standard input when FILE is absent or '-', and writes to\n"
      "standard output or to OUT. The input may be at most 64 MiB.\n"
      "\n"
      "Forms:\n"
      "  (none)        UTF-8 text for the terminal, in colour when standard output\n"
      "                (or OUT) is a terminal\n"
      "  --ansi        an ANSI display file (.ANS) in CP437 with a SAUCE record\n"
      "  --html        a self-contained HTML page for the board's web site\n";
  // Both picture options are listed either way, so a user of a build without pictures learns why
  // they are refused. The limits and the blink time come from the constants, which keeps the
  // numbers here in step with them.
  if (pngAvailable()) {
    text +=
        "  --png         a PNG picture of the screen (to -o OUT or a redirected\n"
        "                standard output, never to a terminal), at most " +
        std::to_string(kPictureColumns) +
        "\n"
        "                columns wide and " +
        std::to_string(kPictureRows) +
        " rows of text tall\n"
        "  --apng        --png with the blink: an animated PNG (APNG) whose blinking\n"
        "                characters show and hide, " +
        std::to_string(kBlinkPhaseMilliseconds) +
        " ms each, for ever; a file\n"
        "                without blinking cells gives --png's still picture. No\n"
        "                picture in the static builds or on Windows\n";
  } else {
    text +=
        "  --png         a PNG picture of the screen: not available, this\n"
        "                kstnview was built without libansilove\n"
        "  --apng        an animated PNG picture with the blink: not available,\n"
        "                this kstnview was built without libansilove\n";
  }
  text +=
      "  --text        UTF-8 text without colour\n"
      "\n"
      "Options:\n"
      "  -o OUT        write to OUT (-oOUT is the same), through a temporary file\n"
      "                beside it that is renamed over OUT once complete; a symbolic\n"
      "                link is followed (its missing target is created), a device\n"
      "                or pipe is written directly, and the file standard output or\n"
      "                error is on is written through that stream; -o - is standard\n"
      "                output. Refused: an OUT or a standard output that is the\n"
      "                input (by any name: writing it would destroy it), and an OUT\n"
      "                you may not write. The file OUT's new one displaces is\n"
      "                judged as it goes, so no rename or link made meanwhile\n"
      "                replaces the input; on exFAT or FAT through FUSE, names\n"
      "                alike but for ASCII letter case count as one. Not seen: one\n"
      "                file by its overlayfs path and its layer's (see the README)\n"
      "  --colour WHEN colour in the terminal form: auto (the default: when the\n"
      "                output is a terminal, NO_COLOR is not set and TERM is not\n"
      "                dumb), always, never; --colour=WHEN, --color WHEN and\n"
      "                --color=WHEN are the same\n"
      "  --title TEXT  the title of the HTML page and of the SAUCE record (default:\n"
      "                the file's SAUCE title, else its first non-blank line);\n"
      "                --title=TEXT is the same\n"
      "  --lines FIRST-LAST\n"
      "                only lines FIRST to LAST (counted from 1; FIRST- runs to\n"
      "                the end), in every form: --lines 1-60 --png draws the\n"
      "                first screenfuls of a listing too long for one picture;\n"
      "                --lines=FIRST-LAST is the same\n";
  text += fromLines();
  text += pictureLines();
  // The sentence stops in the middle, and each branch below goes on with "through", so a change of
  // wording here has to fit all of them.
  text += "  --no-pager    print directly; without it the terminal and text forms go\n";
  // An ordinary `if`, so both branches have to compile on every system, whichever one runs.
  if (platform::kWindows) {
    // Windows has no pager of its own: only the user's, named as cmd names
    // a variable.
    text +=
        "                through %KSTNVIEW_PAGER% or %PAGER% when one is set; there is\n"
        "                no default pager. Only on a console; a variable of blanks\n"
        "                only is no pager; a pager that cannot be started leaves the\n"
        "                text printed directly, and one that ends with a status but 0\n"
        "                is an error\n";
  } else {
    const std::string systemPager = platform::systemPager();
    // Without a pager of the system's own the chain ends at $PAGER, and the remark about
    // TERM=dumb, which goes with the default pager, is dropped too. Both texts stop without a line
    // end because the shared ending below continues their line.
    if (systemPager.empty()) {
      text +=
          "                through $KSTNVIEW_PAGER, else $PAGER, when standard output is\n"
          "                a terminal";
    } else {
      text += "                through $KSTNVIEW_PAGER, else $PAGER, else " + systemPager +
              " (but not when\n"
              "                TERM=dumb), when standard output is a terminal";
    }
    text +=
        " (a variable\n"
        "                empty or of blanks only: no pager); a pager that cannot be\n"
        "                started leaves the text printed directly, and one that ends\n"
        "                with a status but 0 or by a signal is an error\n";
  }
  text +=
      "  -h, --help    show this text and exit\n"
      "  -V, --version show the version and exit\n"
      "\n"
      "Exit status:\n";
  for (const ExitStatusRow& row : kExitStatuses) {
    const std::string number = std::to_string(row.status);
    // Status 0 becomes two blanks, "0" and four blanks, then its meaning. A number of more than
    // five digits would make the count wrap, but a uint8_t has at most three.
    text += "  " + number + std::string(kStatusColumns - number.size(), ' ');
    text += row.meaning;
    text += '\n';
  }
  // Where to read more: the manual page, or on Windows the guide that comes
  // in the zip beside the program.
  text += platform::kWindows
              ? "\nThe full description: README.txt, beside kstnview.exe in the zip\n"
              : "\nThe full description: man kstnview\n";
  return text;
}

}  // namespace kstn::view
