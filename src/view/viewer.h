// The kstnview program: the command line, the input, the chosen form and
// where it goes. Every failure is one line on standard error naming the
// file and the reason, and status 1.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kstn::view {

enum class Form { kTerminal, kAnsi, kHtml, kPng, kText };
enum class ColourChoice { kAuto, kAlways, kNever };

struct ViewerOptions {
  Form form = Form::kTerminal;
  ColourChoice colour = ColourChoice::kAuto;
  std::optional<std::string> output;  // -o OUT; none (or -o -): standard output
  std::optional<std::string> title;   // --title, as typed (UTF-8)
  std::optional<std::string> input;   // FILE; none or "-": standard input
  bool noPager = false;               // --no-pager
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
// --png in a build without it.
ParsedArguments parseArguments(const std::vector<std::string>& arguments);

// The text of --help.
std::string helpText();

// Runs kstnview; returns the exit status (0, or 1 after a failure).
int runViewer(const std::vector<std::string>& arguments);

}  // namespace kstn::view
