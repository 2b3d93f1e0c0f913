// The command line: --help and --version, answered before anything else
// happens, and --check, which predicts the run instead of making it; a
// misspelt option is refused, and every other argument is ignored, since a
// board's event runner may pass node numbers and the like to whatever it
// starts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kstn::driver {

enum class Request : uint8_t { run, help, version, check, unknownOption };

// What the arguments (without the program's name) ask for: the first
// "--help" or "-h" gives help, the first "--version" or "-V" the version,
// the first "--check" the check, whichever comes first; "--" ends the
// options, and every argument after it is ignored. Before "--", an
// argument that reads as an option and is none of these (a dash and an
// ASCII letter, or two dashes and one: "-v", "--vers", "-Vh") asks for
// nothing but its refusal, whatever follows it; bare words, "-", and a
// dash before a digit ("-1", a node number) are ignored. Nothing, or only
// ignored arguments, gives a run: {"3", "-V"} gives version, {"--helpme"}
// and {"-hV"} an unknown option, {"--", "-V"} and {"-1"} a run.
struct ReadRequest {
  Request request = Request::run;
  std::string_view argument;  // the unknown option
};
ReadRequest readRequest(std::span<const std::string_view> arguments);

// The one line and the usage of an unknown option, for standard error:
// "kstnlist: unknown option '-v' (see kstnlist --help)", the usage line,
// each ended by LF; a control byte of the argument is shown as "?".
std::string unknownOptionText(std::string_view argument);

// The usage text of --help: what is read and written, the exit statuses and
// the two usual mistakes. Lines end in LF and fit 79 columns.
std::string helpText();

// "kstnlist X.Y.Z" and LF.
std::string versionText();

// The program's entry: answers --help and --version on standard output with
// status 0, touching no file, refuses an unknown option on standard error
// with kUnknownOption, touching no file, makes the check of --check
// (runCheck), or else makes the whole run (runLister).
int runCommandLine(int argc, const char* const* argv);

}  // namespace kstn::driver
