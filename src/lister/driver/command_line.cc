#include "lister/driver/command_line.h"

#include <vector>

#include "base/error_numbers.h"
#include "base/version.h"
#include "lister/driver/run.h"
#include "lister/failure/stop.h"
#include "platform/file_system.h"
#include "platform/system_kind.h"

namespace kstn::driver {

namespace {

constexpr std::string_view kHelp =
    "Usage: kstnlist [--format NAME] [-h | --help | -V | --version]\n"
    "\n"
    "Writes the complete user listing of a BBS from its user file: a plain\n"
    "listing and a colour listing in pipe colour codes, both created anew on\n"
    "every run, then a short coloured summary on the terminal. It asks nothing:\n"
    "the settings are the five lines of kstn.cfg in the current directory,\n"
    "each ended by CR LF:\n"
    "  1  the board's name, for the title of the listings\n"
    "  2  the list mode: 0 for the Sex and Age columns, any other number for\n"
    "     a Last Call Date column\n"
    "  3  the user file, only ever read (empty: standard input)\n"
    "  4  the plain listing to write (empty: standard output)\n"
    "  5  the colour listing to write (empty: standard output)\n"
    "kstn.cfg and the user file are never changed: a listing path, or a\n"
    "standard output, that is one of them by any name is refused (status 5),\n"
    "and so are two listings on one disk file, which would write over each\n"
    "other (both on standard output, or on one device, are fine).\n"
    "\n"
    "Two things to watch:\n"
    "  - kstn.cfg is read from the current directory, so a cron line or a\n"
    "    scheduled task must first cd to the board's directory.\n"
    "  - A kstn.cfg saved with LF-only line ends is read as one single line:\n"
    "    the user file is then read from standard input and both listings go\n"
    "    to standard output. Save it with CR LF line ends.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --format NAME  line 3 names another board package's user base:\n"
    "                 synchronet      Synchronet 3.20 and later, user/user.tab\n"
    "                 synchronet-dat  Synchronet 3.00-3.19, user/user.dat\n"
    "                 mystic          Mystic BBS 1.10, users.dat\n"
    "                 wwiv            WWIV 5.x, user.lst\n"
    "                 enigma          ENiGMA 1/2, db/user.sqlite3 (not read by\n"
    "                                 this build: status 1)\n"
    "Any other argument is ignored: a board's event runner may pass node\n"
    "numbers and the like. NO_COLOR (not empty) or TERM=dumb show the summary\n"
    "without colours.\n"
    "\n"
    "Exit status:\n";

// The exit statuses, each number with what it means; a row is "  ", the
// number in five columns and the text.
struct ExitStatusRow {
  uint16_t status;
  std::string_view meaning;
};
constexpr ExitStatusRow kExitStatuses[] = {
    {0, "the listings are complete"},
    {base::kInvalidFunction, "--format names no format this build reads"},
    {base::kFileNotFound, "a file to be opened does not exist (kstn.cfg, the user file)"},
    {base::kPathNotFound, "a directory in a path does not exist"},
    {base::kTooManyOpenFiles, "too many open files"},
    {base::kAccessDenied, "access denied, or a listing would write over a file of the run"},
    {base::kShortRead, "the user file ends inside a record, or a record is not its format"},
    {base::kDiskFull, "the disk is full"},
    {base::kBadNumber, "line 2 of kstn.cfg is not a number"},
    {base::kWriteProtected, "the file system is read-only"},
    {base::kGeneralFailure, "an input/output error"},
    {base::kBreak, "stopped with Ctrl-C"},
};
constexpr std::size_t kStatusColumns = 5;

constexpr std::string_view kHelpEnd =
    "  other: the operating system's error number\n"
    "A failure prints one line on standard output, such as\n"
    "\"Runtime error 002 at 0001:0024.\", and leaves kstn.cfg and the user file\n"
    "as they were.\n"
    "\n";

// Where to read more: the manual page, or on Windows the guide that comes
// in the zip beside the program.
constexpr std::string_view kFullDescription =
    platform::kWindows ? "The full description: README.txt, beside kstnlist.exe in the zip\n"
                       : "The full description: man kstnlist\n";

// Writes the answer to --help or --version. A write that fails (a full disk,
// a closed standard output) gives its error number as the exit status, as a
// failed run does; the text itself had nowhere to go.
int answer(std::string_view text) {
  const platform::File output = platform::File::standardOutput();
  return platform::writeAll(output, text).error;
}

}  // namespace

Request readRequest(std::span<const std::string_view> arguments) {
  for (const std::string_view argument : arguments) {
    if (argument == "--help" || argument == "-h") return Request::help;
    if (argument == "--version" || argument == "-V") return Request::version;
  }
  return Request::run;
}

RunSettings readSettings(std::span<const std::string_view> arguments) {
  constexpr std::string_view kOption = "--format";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    std::string_view name;
    if (argument == kOption) {
      if (i + 1 == arguments.size()) return {userfile::Format::board, true};
      name = arguments[i + 1];
    } else if (argument.starts_with(kOption) && argument[kOption.size()] == '=') {
      name = argument.substr(kOption.size() + 1);
    } else {
      continue;
    }
    const std::optional<userfile::Format> format = userfile::formatByName(name);
    if (!format || !userfile::formatReadable(*format)) return {userfile::Format::board, true};
    return {*format, false};
  }
  return {};
}

std::string helpText() {
  std::string text(kHelp);
  for (const ExitStatusRow& row : kExitStatuses) {
    const std::string number = std::to_string(row.status);
    text += "  ";
    text += number;
    text.append(kStatusColumns - number.size(), ' ');
    text += row.meaning;
    text += '\n';
  }
  text += kHelpEnd;
  text += kFullDescription;
  return text;
}

// Appended piece by piece into one string: g++ 12 on 32-bit ARM sees an
// overlap that cannot happen (-Wrestrict) in the chain of temporaries that
// "kstnlist " + std::string(...) + "\n" makes.
std::string versionText() {
  std::string text = "kstnlist ";
  text += base::kVersion;
  text += '\n';
  return text;
}

int runCommandLine(int argc, const char* const* argv) {
  // Before anything is written or opened, on either path.
  platform::holdClosedStandardStreams();
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

  switch (readRequest(arguments)) {
    case Request::help:
      return answer(helpText());
    case Request::version:
      return answer(versionText());
    case Request::run:
      break;
  }
  const RunSettings settings = readSettings(arguments);
  if (settings.refused) failure::stopRun(base::kInvalidFunction, failure::Step::formatChoice);
  return runLister(settings.format);
}

}  // namespace kstn::driver
