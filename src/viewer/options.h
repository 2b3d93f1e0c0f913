// kstnview's command line: the options it takes and what each one sets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/picture_options.h"
#include "viewer/platform/view_error.h"

namespace kstn::view {

struct InputKind;

enum class Form { terminal, ansi, html, png, apng, text, board };
enum class ColourChoice { automatic, always, never };

// The lines --lines selects, 1-based and inclusive.
struct LineRange {
  uint32_t first = 1;
  std::optional<uint32_t> last;  // none: to the end
  friend bool operator==(const LineRange&, const LineRange&) = default;
};

// The largest line number --lines takes; anything longer is refused, not
// wrapped.
inline constexpr uint32_t kLargestLineNumber = 999'999'999;

// "FIRST-LAST", or "FIRST-" for a range to the end.
std::string rangeText(const LineRange& range);

struct ViewerOptions {
  Form form = Form::terminal;
  ColourChoice colour = ColourChoice::automatic;
  std::optional<std::string> output;  // -o OUT; none (or -o -): standard output
  std::optional<std::string> title;   // --title, as typed (UTF-8)
  std::optional<std::string> input;   // FILE; none or "-": standard input
  const InputKind* from = nullptr;    // --from NAME; none: by FILE's name and content
  const InputKind* to = nullptr;      // --to NAME (Form::board; --to ansi is Form::ansi)
  bool noPager = false;               // --no-pager
  std::optional<LineRange> lines;     // --lines; none: every line
  PictureOptions picture;             // --cell-width, --dos-aspect, --scale, --font
  bool help = false;
  bool version = false;
};

struct ParsedArguments {
  ViewerOptions options;
  ViewError error;  // none when the command line is usable
};

// Reads the arguments after the program name, as getopt does: the argument
// after an option that takes a value is that value, whatever it looks like
// ({"-o", "-h"} writes to a file named -h), and after "--" every argument
// is a FILE. --help (-h) or --version (-V) given as an option wins over
// everything else, errors included. Errors, the first one told: an unknown
// option, a missing value, a bad --colour, --from or --to value, two forms, two FILEs,
// --png or --apng in a build without it, a --lines that is not FIRST-LAST or FIRST-
// with FIRST from 1 and LAST not before FIRST.
ParsedArguments parseArguments(const std::vector<std::string>& arguments);

}  // namespace kstn::view
