// The command line: --help and --version, answered before anything else
// happens, --check, which predicts the run instead of making it, and
// --format NAME, the user file's format; a misspelt option is refused, and
// every other argument is ignored, since a board's event runner may pass
// node numbers and the like to whatever it starts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lister/userfile/user_format.h"

namespace kstn::driver {

enum class Request : uint8_t { run, help, version, check, refused };

// Why the command line was refused.
enum class Refusal : uint8_t { none, unknownOption, unknownFormat, noFormatName };

// What the arguments (without the program's name) ask for, read in order
// up to "--", which ends the options (every argument after it is ignored):
// - "--help" or "-h" gives help, "--version" or "-V" the version, at once,
//   "--check" the check; the first of the three counts;
// - "--format NAME" or "--format=NAME" gives the user file's format, for
//   the run or the check (the first --format counts);
// - an argument that reads as an option and is none of these (a dash and
//   an ASCII letter, or two dashes and one: "-v", "--vers", "-Vh"), a
//   format name that is none, or a --format without a name, is refused,
//   whatever follows it;
// - bare words, "-", and a dash before a digit ("-1", a node number) are
//   ignored.
// So {"3", "-V"} gives version, {"-V", "-x"} version, {"-x", "-V"} and
// {"--helpme"} a refusal, {"--", "-V"} and {"-1"} a run.
struct CommandLine {
  Request request = Request::run;
  userfile::Format format = userfile::Format::board;
  Refusal refusal = Refusal::none;
  std::string_view refused;  // the argument refused (the option or the name)
};
CommandLine readCommandLine(std::span<const std::string_view> arguments);

// The one line and the usage of a refused command line, for standard
// error, each ended by LF: "kstnlist: unknown option '-v' (see kstnlist
// --help)", then the usage line; a control byte of the argument is shown
// as "?".
std::string refusalText(const CommandLine& commandLine);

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
