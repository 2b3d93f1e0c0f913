// The command line: --help and --version, answered before anything else
// happens, and --check, which predicts the run instead of making it; every
// other argument is ignored, since a board's event runner
// may pass node numbers and the like to whatever it starts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kstn::driver {

enum class Request : uint8_t { run, help, version, check };

// What the arguments (without the program's name) ask for: the first
// "--help" or "-h" gives help, the first "--version" or "-V" the version,
// the first "--check" the check, whichever comes first; anything else, or
// nothing, a run. Only whole arguments count: {"3", "-V"} gives version,
// {"--helpme"}, {"-hV"} and {"--checks"} a run.
Request readRequest(std::span<const std::string_view> arguments);

// The usage text of --help: what is read and written, the exit statuses and
// the two usual mistakes. Lines end in LF and fit 79 columns.
std::string helpText();

// "kstnlist X.Y.Z" and LF.
std::string versionText();

// The program's entry: answers --help and --version on standard output with
// status 0, touching no file, makes the check of --check (runCheck), or else
// makes the whole run (runLister).
int runCommandLine(int argc, const char* const* argv);

}  // namespace kstn::driver
