// The kstnview program: the command line, the input, the chosen form and
// where it goes. Every failure is one line on standard error naming the
// file and the reason, and status 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kstn::view {

enum class Form { terminal, ansi, html, png, text };
enum class ColourChoice { automatic, always, never };

// The most input kstnview takes, in raw bytes (a SAUCE record included). The
// largest listing kstnlist writes (65,535 accounts, every handle and
// location 255 bytes long) is under 35 MiB.
inline constexpr std::size_t kMostInputBytes = std::size_t{64} << 20;

// The lines --lines selects, 1-based and inclusive.
struct LineRange {
  uint32_t first = 1;
  std::optional<uint32_t> last;  // none: to the end
  friend bool operator==(const LineRange&, const LineRange&) = default;
};

// The largest line number --lines takes; anything longer is refused, not
// wrapped.
inline constexpr uint32_t kLargestLineNumber = 999'999'999;

struct ViewerOptions {
  Form form = Form::terminal;
  ColourChoice colour = ColourChoice::automatic;
  std::optional<std::string> output;  // -o OUT; none (or -o -): standard output
  std::optional<std::string> title;   // --title, as typed (UTF-8)
  std::optional<std::string> input;   // FILE; none or "-": standard input
  bool noPager = false;               // --no-pager
  std::optional<LineRange> lines;     // --lines; none: every line
  bool help = false;
  bool version = false;
};

struct ParsedArguments {
  ViewerOptions options;
  std::string error;  // empty when the command line is usable
};

// Reads the arguments after the program name. "--help" or "--version"
// anywhere before "--" wins over everything else. Errors: an unknown
// option, a missing value, a bad --colour value, two forms, two FILEs,
// --png in a build without it, a --lines that is not FIRST-LAST or FIRST-
// with FIRST from 1 and LAST not before FIRST.
ParsedArguments parseArguments(const std::vector<std::string>& arguments);

// The text of --help.
std::string helpText();

// Runs kstnview; returns the exit status (0, or 1 after a failure). Running
// out of memory anywhere is a failure like any other: one line, status 1.
int runViewer(const std::vector<std::string>& arguments);

// The line for running out of memory, naming `what` (the input) when it is
// not empty; returns 1. It needs no memory of its own.
int failForMemory(std::string_view what);

}  // namespace kstn::view
