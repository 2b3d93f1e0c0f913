/*
 * Turns the program's arguments into one of five outcomes and returns the exit status.
 * runCommandLine first secures the standard streams, then has readCommandLine reduce the arguments
 * to a CommandLine value, and switches on its request. Help and version text goes to standard
 * output, a refusal to standard error, and a check or a run is handed on with the chosen format.
 * Parsing opens and prints nothing, so a refusal is settled before any file is touched. The texts
 * are built from the constants at the top, which the help and the refusal partly share.
 */
#include "lister/driver/command_line.h"

#include <vector>

#include "base/control_bytes.h"
#include "base/error_numbers.h"
#include "base/version.h"
#include "lister/driver/check.h"
#include "lister/driver/run.h"
#include "platform/file_system.h"
#include "platform/system_kind.h"

namespace kstn::driver {

namespace {

// Shared by helpText and refusalText; it carries its own line end, so neither adds one.
constexpr std::string_view kUsage =
    "Usage: kstnlist [--check] [--format NAME] [-h | --help | -V | --version]\n";

// Opens with an empty line to part it from the usage line and ends with the heading of the table
// that helpText appends next. The statuses 5, 241 and 242 are written here as digits, while the
// table takes them from the base constants, so a changed constant needs this text changed too. The
// format names are likewise only text: formatByName decides what is accepted.
constexpr std::string_view kDescription =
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
    "other (both on standard output, or on one device, are fine). A listing\n"
    "is judged as the file it opens, before it is emptied, so no rename or\n"
    "link made meanwhile gets past this; on exFAT or FAT through FUSE, names\n"
    "alike but for ASCII letter case count as one. Not seen: one file by its\n"
    "overlayfs path and by its layer's path (see the README).\n"
    "\n"
    "Two things to watch:\n"
    "  - kstn.cfg is read from the current directory, so a cron line or a\n"
    "    scheduled task must first cd to the board's directory.\n"
    "  - A kstn.cfg saved with LF-only line ends is read as one single line:\n"
    "    the user file is then read from standard input and both listings go\n"
    "    to standard output. Save it with CR LF line ends.\n"
    "kstnlist --check tells both, and whatever else would stop the run.\n"
    "\n"
    "Options:\n"
    "  --check        will tonight's run work? Reads kstn.cfg as the run does\n"
    "                 and looks at the files it names, changing nothing: one\n"
    "                 line per problem, saying what to do, then whether the run\n"
    "                 would complete; the status the run would stop with, 0, or\n"
    "                 241 when it would complete but not as meant\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --format NAME  line 3 names another board package's user base:\n"
    "                 synchronet      Synchronet 3.20 and later, user/user.tab\n"
    "                 synchronet-dat  Synchronet 3.00-3.19, user/user.dat\n"
    "                 mystic          Mystic BBS 1.10, users.dat\n"
    "                 wwiv            WWIV 5.x, user.lst\n"
    "                 enigma          ENiGMA 1/2, db/user.sqlite3 and its WAL\n"
    "  --             end of the options: what follows is ignored\n"
    "Another argument that reads as an option (-v, --vers) is refused with\n"
    "status 242, before any file is opened. Any other argument is ignored: a\n"
    "board's event runner may pass node numbers and the like. NO_COLOR (not\n"
    "empty) or TERM=dumb show the summary without colours.\n"
    "\n"
    "Exit status:\n";

// The exit statuses, each number with what it means; a row is "  ", the
// number in five columns and the text.
struct ExitStatusRow {
  // Sixteen bits, so at most 65535: five digits, which is what the padding in helpText relies on.
  uint16_t status;
  std::string_view meaning;
};
// Printed in this order. Taking the numbers from the constants keeps the help in step with the
// statuses returned.
constexpr ExitStatusRow kExitStatuses[] = {
    {0, "the listings are complete (--check: the run would complete)"},
    {base::kFileNotFound, "a file to be opened does not exist (kstn.cfg, the user file)"},
    {base::kPathNotFound, "a directory in a path does not exist"},
    {base::kTooManyOpenFiles, "too many open files"},
    {base::kAccessDenied, "access denied, or a listing would write over a file of the run"},
    {base::kShortRead, "the user file ends inside a record, or a record is not its format"},
    {base::kDiskFull, "the disk is full"},
    {base::kBadNumber, "line 2 of kstn.cfg is not a number"},
    {base::kWriteProtected, "the file system is read-only"},
    {base::kGeneralFailure, "an input/output error"},
    {base::kCheckNotAsMeant, "--check: the run would complete, but not as meant"},
    {base::kUnknownOption, "an unknown option or --format name: nothing was opened"},
    {base::kBreak, "stopped with Ctrl-C"},
};
// Must not be less than the digits of the longest status: helpText subtracts the digit count from
// it in an unsigned type, and a smaller value would wrap to a huge padding.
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

// Plain ranges rather than std::isalpha, whose answer depends on the locale and which is undefined
// for a negative char.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "-v", "--vers", "-Vh": a dash, or two, and a letter.
bool readsAsOption(std::string_view argument) {
  // The size test comes first so that a lone "-" is not indexed past its end. "-1" fails here, as
  // '1' is no letter, and fails below for want of a second dash, so a node number passes.
  if (argument.size() >= 2 && argument[0] == '-' && isAsciiLetter(argument[1])) return true;
  return argument.size() >= 3 && argument.starts_with("--") && isAsciiLetter(argument[2]);
}

}  // namespace

// One pass from left to right. Help, version and a refusal return from inside the loop; a check or
// a run is known only at its end, because a later argument can still be refused. The result's
// refused member is a view into the caller's argument, so that text must outlive it.
CommandLine readCommandLine(std::span<const std::string_view> arguments) {
  constexpr std::string_view kFormat = "--format";
  CommandLine line;
  bool formatGiven = false;
  // Overwrites a request already set, so {"--check", "-x"} is refused and not checked.
  const auto refuse = [&line](Refusal refusal, std::string_view argument) {
    line.request = Request::refused;
    line.refusal = refusal;
    line.refused = argument;
    return line;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Reached only for an argument in option position: in {"--format", "--"} the "--" is taken as
    // the format's name and does not end the options.
    if (argument == "--") break;
    // The first of --help, --version and --check counts.
    const bool first = line.request == Request::run;
    if (argument == "--help" || argument == "-h") {
      // Returns at once, so nothing after it is judged, not even a misspelt option.
      if (first) return {Request::help, line.format, {}, {}};
      // After --check a --help is passed over, yet the loop goes on: {"--check", "-h", "-x"} is
      // still refused.
      continue;
    }
    if (argument == "--version" || argument == "-V") {
      if (first) return {Request::version, line.format, {}, {}};
      continue;
    }
    if (argument == "--check") {
      // Needs no test of first: help, version and refusals have already returned, so the request
      // is run or check here.
      line.request = Request::check;
      continue;
    }
    std::string_view name;
    if (argument == kFormat) {
      if (i + 1 == arguments.size()) return refuse(Refusal::noFormatName, argument);
      // Steps past the name so that the loop does not judge it as an argument of its own;
      // "--format -V" asks for a format called "-V", not for the version.
      name = arguments[++i];
    } else if (argument.starts_with(kFormat) && argument.size() > kFormat.size() &&
               argument[kFormat.size()] == '=') {
      // "--format=mystic" gives "mystic", and "--format=" an empty name, which is still looked up.
      // "--formats" has no '=' at that place and falls to the branch below, where it is refused.
      name = argument.substr(kFormat.size() + 1);
    } else {
      if (readsAsOption(argument)) return refuse(Refusal::unknownOption, argument);
      continue;
    }
    // Looked up even when an earlier --format has settled the matter, so a bad second name is
    // refused although a good one would be ignored.
    const std::optional<userfile::Format> format = userfile::formatByName(name);
    if (!format) return refuse(Refusal::unknownFormat, name);
    if (!formatGiven) line.format = *format;
    formatGiven = true;
  }
  return line;
}

std::string refusalText(const CommandLine& commandLine) {
  std::string text = "kstnlist: ";
  // The argument comes from outside, so its control bytes are replaced before it reaches a
  // terminal.
  const std::string shown = base::shownText(commandLine.refused);
  switch (commandLine.refusal) {
    case Refusal::none:
    case Refusal::unknownOption:
      text += "unknown option '" + shown + "'";
      break;
    case Refusal::unknownFormat:
      text += "unknown format '" + shown + "' for --format";
      break;
    case Refusal::noFormatName:
      text += "--format needs the name of a format";
      break;
  }
  text += " (see kstnlist --help)\n";
  text += kUsage;
  return text;
}

std::string helpText() {
  std::string text(kUsage);
  text += kDescription;
  for (const ExitStatusRow& row : kExitStatuses) {
    const std::string number = std::to_string(row.status);
    text += "  ";
    text += number;
    // Fills the number up to five columns: "0" gets four spaces, "241" two.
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
  // Starts past the program's name; with argc 0 or 1 the list stays empty and the request is a
  // plain run. The views point into argv and copy nothing.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

  const CommandLine line = readCommandLine(arguments);
  switch (line.request) {
    case Request::refused: {
      // Its own failure, not a run's: there is no run to stop. A standard
      // error that cannot be written changes nothing of the status.
      const platform::File error = platform::File::standardError();
      (void)platform::writeAll(error, refusalText(line));
      // Returned whether or not the message could be written.
      return base::kUnknownOption;
    }
    case Request::help:
      return answer(helpText());
    case Request::version:
      return answer(versionText());
    case Request::check:
      return runCheck(line.format);
    case Request::run:
      // Leaves the switch for the run below.
      break;
  }
  return runLister(line.format);
}

}  // namespace kstn::driver
