// The command line: --help and --version, answered before anything else
// happens, and --format NAME, the user file's format; every other argument
// is ignored, since a board's event runner may pass node numbers and the
// like to whatever it starts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lister/userfile/user_format.h"

namespace kstn::driver {

enum class Request : uint8_t { run, help, version };

// What the arguments (without the program's name) ask for: the first
// "--help" or "-h" gives help, the first "--version" or "-V" the version,
// whichever comes first; anything else, or nothing, a run. Only whole
// arguments count: {"3", "-V"} gives version, {"--helpme"} and {"-hV"} a run.
Request readRequest(std::span<const std::string_view> arguments);

// The run's settings from the command line: the user file's format.
// "--format NAME" or "--format=NAME" (the first one given counts) names one
// of formatName's names; without it the file is the board's own. A name
// that is no format, a --format without a name, or a format this build does
// not read (enigma) leaves `refused` set, and the run is refused with
// status 1 before anything is opened.
struct RunSettings {
  userfile::Format format = userfile::Format::board;
  bool refused = false;
};
RunSettings readSettings(std::span<const std::string_view> arguments);

// The usage text of --help: what is read and written, the exit statuses and
// the two usual mistakes. Lines end in LF and fit 79 columns.
std::string helpText();

// "kstnlist X.Y.Z" and LF.
std::string versionText();

// The program's entry: answers --help and --version on standard output with
// status 0, touching no file, or else makes the whole run (runLister).
int runCommandLine(int argc, const char* const* argv);

}  // namespace kstn::driver
