// kstnview's command line read into its options, and the reasons a
// command line is refused.
#include "viewer/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/view_run.h"
#include "viewer/messages.h"

namespace kstn::test {
namespace {

// Runs the parser inside the test and compares the text describe() makes of its error. The
// "kstnview: " in front and the line end are not part of that text.
TEST(ViewerArguments, RefusedCommandLines) {
  struct RefusedCase {
    std::vector<std::string> arguments;
    std::string error;
    const char* why;
  };
  // Values are judged as they are spelled, not by their number: 09 is refused though it equals 9.
  // An empty name after -o counts as a missing one. An option that takes no value is unknown once
  // "=" is attached to it. The list of fonts is asked of the program, so adding a font does not
  // break its row.
  const RefusedCase cases[] = {
      {{"--ansi", "--html"}, "choose one form: --ansi and --html were both given", "two forms"},
      {{"--png", "--apng"},
       "choose one form: --png and --apng were both given",
       "the still and the animated picture"},
      {{"a", "b"}, "only one FILE may be given ('a' and 'b')", "two files"},
      {{"--bold"}, "unknown option '--bold' (see kstnview --help)", "unknown option"},
      {{"-x"}, "unknown option '-x' (see kstnview --help)", "unknown short option"},
      {{"-o"}, "-o needs a file name", "-o at the end"},
      {{"-o", ""}, "-o needs a file name", "-o with an empty name"},
      {{"--title"}, "--title needs a text", "--title at the end"},
      {{"--colour=sometimes"},
       "--colour takes auto, always or never, not 'sometimes'",
       "bad colour"},
      {{"--colour"},
       "--colour takes a value: --colour=auto, --colour=always or --colour=never",
       "colour without a value"},
      {{"--cell-width", "7"}, "--cell-width takes 8 or 9 (pixels), not '7'", "a cell 7 wide"},
      {{"--cell-width=09"}, "--cell-width takes 8 or 9 (pixels), not '09'", "a leading zero"},
      {{"--cell-width"},
       "--cell-width needs a width: --cell-width 8 or --cell-width 9",
       "--cell-width at the end"},
      {{"--scale", "0"}, "--scale takes 1 to 4, not '0'", "no scale"},
      {{"--scale=5"}, "--scale takes 1 to 4, not '5'", "too large a scale"},
      {{"--scale", "12"}, "--scale takes 1 to 4, not '12'", "two digits"},
      {{"--scale"}, "--scale needs a factor, 1 to 4", "--scale at the end"},
      {{"--font", "CP437"},
       "--font takes " + view::pictureFontNames() + ", not 'CP437'",
       "a font's name is lower case"},
      {{"--font"}, "--font needs a font's name (see kstnview --help)", "--font at the end"},
      {{"--dos-aspect=1"}, "unknown option '--dos-aspect=1' (see kstnview --help)", "no value"},
  };
  for (const RefusedCase& row : cases) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(view::describe(view::parseArguments(row.arguments).error), row.error);
  }
}

TEST(ViewerArguments, AcceptedCommandLines) {
  // Mixes the ways to give a value: attached to -o, after "=", and under the other spelling of
  // --colour. The "--" then ends the options, without which "-f" would be read as one.
  const view::ParsedArguments parsed =
      view::parseArguments({"--html", "-oweb.html", "--title=Board", "--color=never", "--", "-f"});
  // ASSERT stops here because the options of a refused command line say nothing useful, and each
  // check below would only repeat the failure.
  ASSERT_FALSE(parsed.error.failed()) << view::describe(parsed.error);
  EXPECT_EQ(parsed.options.form, view::Form::html);
  EXPECT_EQ(parsed.options.output, "web.html");
  EXPECT_EQ(parsed.options.title, "Board");
  EXPECT_EQ(parsed.options.colour, view::ColourChoice::never);
  EXPECT_EQ(parsed.options.input, "-f") << "after -- a name is a FILE";
  // Giving the same form twice is no conflict. The "-" stays in input as it was typed, unlike the
  // "-" of -o, which leaves output unset.
  EXPECT_EQ(view::parseArguments({"--text", "--text", "-"}).options.input, "-");
  // An error found earlier does not end the search for --help. It counts only as an argument of
  // its own, though: as the value of -o it is a file name.
  EXPECT_TRUE(view::parseArguments({"--bogus", "--help"}).options.help) << "help wins";
}

// Each option in each of its spellings, and what it sets.
TEST(ViewerArguments, EveryOptionInEverySpelling) {
  using view::ColourChoice;
  using view::Form;
  using view::LineRange;
  using view::ViewerOptions;
  struct AcceptedCase {
    std::vector<std::string> arguments;
    // A plain function pointer is enough because the lambdas capture nothing. Each looks only at
    // the fields its row is about, so a row does not notice a change in any other option.
    bool (*holds)(const ViewerOptions&);
    const char* why;
  };
  // An option that needs a value takes the next argument whatever it looks like, so "-o --title"
  // names a file and sets no title. Rows of this kind also check that the field of the swallowed
  // option stayed unset. "--title=" gives an empty title, which differs from no title at all.
  const AcceptedCase cases[] = {
      {{},
       [](const ViewerOptions& o) { return o.form == Form::terminal && !o.output; },
       "nothing: the terminal form to standard output"},
      {{"--ansi"}, [](const ViewerOptions& o) { return o.form == Form::ansi; }, "--ansi"},
      {{"--text"}, [](const ViewerOptions& o) { return o.form == Form::text; }, "--text"},
      {{"-o", "out.txt"}, [](const ViewerOptions& o) { return o.output == "out.txt"; }, "-o OUT"},
      {{"-o=x"},
       [](const ViewerOptions& o) { return o.output == "=x"; },
       "-oOUT takes all after -o"},
      {{"-o", "-"}, [](const ViewerOptions& o) { return !o.output; }, "-o - is standard output"},
      {{"-o", "--title"},
       [](const ViewerOptions& o) { return o.output == "--title" && !o.title; },
       "a value that looks like an option"},
      {{"--colour=always"},
       [](const ViewerOptions& o) { return o.colour == ColourChoice::always; },
       "--colour=always"},
      {{"--color=never", "--colour=auto"},
       [](const ViewerOptions& o) { return o.colour == ColourChoice::automatic; },
       "the last colour wins"},
      {{"--no-pager"}, [](const ViewerOptions& o) { return o.noPager; }, "--no-pager"},
      {{"--title", "A B"}, [](const ViewerOptions& o) { return o.title == "A B"; }, "--title TEXT"},
      {{"--title="}, [](const ViewerOptions& o) { return o.title == ""; }, "an empty --title="},
      {{"--lines", "2-3"},
       [](const ViewerOptions& o) {
         // Both ends belong to the range, so this is two lines.
         return o.lines == (LineRange{2, 3});
       },
       "--lines FIRST-LAST"},
      {{"--lines=4-"},
       [](const ViewerOptions& o) {
         // No LAST means to the end of the file, however long that turns out to be.
         return o.lines == (LineRange{4, std::nullopt});
       },
       "--lines=FIRST-"},
      {{"-", "--ansi"}, [](const ViewerOptions& o) { return o.input == "-"; }, "- is a FILE"},
      {{"--", "--help"},
       [](const ViewerOptions& o) { return o.input == "--help" && !o.help; },
       "after -- even --help is a FILE"},
      {{"--colour", "never"},
       [](const ViewerOptions& o) { return o.colour == ColourChoice::never; },
       "--colour WHEN, the value in the next argument"},
      {{"--color", "always"},
       [](const ViewerOptions& o) { return o.colour == ColourChoice::always; },
       "--color WHEN"},
      {{"-o", "-h"},
       [](const ViewerOptions& o) { return o.output == "-h" && !o.help; },
       "the value of -o, though it looks like -h"},
      {{"-o", "--version"},
       [](const ViewerOptions& o) { return o.output == "--version" && !o.version; },
       "the value of -o, though it looks like --version"},
      {{"--title", "--help"},
       [](const ViewerOptions& o) { return o.title == "--help" && !o.help; },
       "the value of --title"},
      {{"--title", "-V"},
       [](const ViewerOptions& o) { return o.title == "-V" && !o.version; },
       "the value of --title, though it looks like -V"},
      {{"-h"}, [](const ViewerOptions& o) { return o.help; }, "-h"},
      {{"--help"}, [](const ViewerOptions& o) { return o.help; }, "--help"},
      {{"-V"}, [](const ViewerOptions& o) { return o.version && !o.help; }, "-V"},
      {{"--version"}, [](const ViewerOptions& o) { return o.version; }, "--version"},
      {{"--ansi", "--html", "-V"},
       [](const ViewerOptions& o) { return o.version; },
       "--version wins over an error before it"},
      {{"--colour", "sometimes", "-V"},
       [](const ViewerOptions& o) { return o.version; },
       "a bad --colour value, then --version"},
  };
  for (const AcceptedCase& row : cases) {
    SCOPED_TRACE(row.why);
    const view::ParsedArguments parsed = view::parseArguments(row.arguments);
    // This holds for the help and version rows too: the request has to clear the error found
    // before it, or the command line would still be refused.
    EXPECT_FALSE(parsed.error.failed()) << view::describe(parsed.error);
    EXPECT_TRUE(row.holds(parsed.options));
  }
  // The near misses of the rows above. "--colour --help" is refused because --help is taken as the
  // colour, while "--colour sometimes -V" passes because -V stands by itself. Names must match in
  // full, short options cannot be joined as in -hV, and "--color" is reported under the name
  // --colour.
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"--colourful"}, "unknown option '--colourful' (see kstnview --help)"},
      {{"--ansi=1"}, "unknown option '--ansi=1' (see kstnview --help)"},
      {{"--titled"}, "unknown option '--titled' (see kstnview --help)"},
      {{"--color"}, "--colour takes a value: --colour=auto, --colour=always or --colour=never"},
      {{"--colour", "sometimes"}, "--colour takes auto, always or never, not 'sometimes'"},
      {{"--colour", "--help"}, "--colour takes auto, always or never, not '--help'"},
      {{"--colour", "-V"}, "--colour takes auto, always or never, not '-V'"},
      {{"--lines", "--version"},
       "--lines takes FIRST-LAST or FIRST- (line numbers from 1, e.g. --lines 1-60), not "
       "'--version'"},
      {{"--bogus", "-o", "--help"}, "unknown option '--bogus' (see kstnview --help)"},
      {{"-hV"}, "unknown option '-hV' (see kstnview --help)"},
      {{"--text", "--text", "--html"}, "choose one form: --text and --html were both given"},
  };
  for (const auto& [arguments, error] : refused) {
    // Only the first argument names the row, and three rows begin with --colour, so a failure
    // among them is told apart by its text. A row without arguments would break front().
    SCOPED_TRACE(arguments.front());
    EXPECT_EQ(view::describe(view::parseArguments(arguments).error), error);
  }
}

TEST(LineRange, RefusedRanges) {
  // The general complaint, for a value that is not of the form FIRST-LAST or FIRST-. Each row adds
  // the value in quotes, just as it was typed, blanks and signs included.
  const std::string usage =
      "--lines takes FIRST-LAST or FIRST- (line numbers from 1, e.g. "
      "--lines 1-60), not ";
  struct RefusedCase {
    std::vector<std::string> arguments;
    std::string error;
    const char* why;
  };
  const RefusedCase cases[] = {
      {{"--lines"}, "--lines needs a range: --lines FIRST-LAST or --lines FIRST-", "no range"},
      {{"--lines", ""}, usage + "''", "an empty range"},
      {{"--lines="}, usage + "''", "an empty range after ="},
      {{"--lines", "5"}, usage + "'5'", "a lone number"},
      {{"--lines", "-5"}, usage + "'-5'", "no FIRST"},
      {{"--lines", "1-2-3"}, usage + "'1-2-3'", "two dashes"},
      {{"--lines", " 1-2"}, usage + "' 1-2'", "a blank"},
      {{"--lines", "+1-2"}, usage + "'+1-2'", "a sign"},
      {{"--lines", "1-x"}, usage + "'1-x'", "not a number"},
      {{"--lines", "0-5"}, "--lines '0-5': lines are numbered from 1", "line 0"},
      {{"--lines", "0-"}, "--lines '0-': lines are numbered from 1", "line 0 to the end"},
      {{"--lines", "1-0"}, "--lines '1-0': lines are numbered from 1", "a LAST of 0"},
      {{"--lines", "9-3"}, "--lines '9-3': the last line comes before the first", "reversed"},
      {{"--lines=5-4"}, "--lines '5-4': the last line comes before the first", "empty"},
      {{"--lines", "1000000000-"},
       "--lines '1000000000-': a line number is at most 999999999",
       "one past the largest"},
      {{"--lines", "1-18446744073709551617"},
       "--lines '1-18446744073709551617': a line number is at most 999999999",
       "past 64 bits, where a wrap would make it 1"},
  };
  for (const RefusedCase& row : cases) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(view::describe(view::parseArguments(row.arguments).error), row.error);
  }
  using view::LineRange;
  // The largest number that is taken, one below the refused 1000000000.
  EXPECT_EQ(view::parseArguments({"--lines", "999999999-"}).options.lines,
            (LineRange{999999999, std::nullopt}));
  // Leading zeros are allowed here, unlike in --cell-width, and the number stays decimal: 0012 is
  // 12 and not the octal 10.
  EXPECT_EQ(view::parseArguments({"--lines=007-0012"}).options.lines, (LineRange{7, 12}));
  // Without --lines there is no range at all, which is not the same as 1-: on an empty input, 1-
  // is an error.
  EXPECT_EQ(view::parseArguments({"--text"}).options.lines, std::nullopt);
}

// The real kstnview: a value that looks like --help or --version is the
// option's value, and does what that value does.
TEST(ViewerArguments, AValueThatLooksLikeARequestIsTheValue) {
  TempDir dir;
  dir.write("L.COL", "|14Board\r\n");
  struct ValueCase {
    std::vector<std::string> arguments;
    int status;
    std::string file;      // the file made in the directory, if any
    std::string contains;  // in that file, or in standard error
    const char* why;
  };
  // In the first four rows the lookalike is a value the option can use, so it ends up as a file
  // name or a title. For --lines it is no range, so the run fails with the complaint about the
  // range and prints no version.
  const ValueCase cases[] = {
      {{"--text", "-o", "-h", "L.COL"}, 0, "-h", "Board\n", "-o -h writes a file named -h"},
      {{"--text", "-o", "--version", "L.COL"}, 0, "--version", "Board\n", "-o --version"},
      {{"--html", "-oout.html", "--title", "--help", "L.COL"},
       0,
       "out.html",
       "<title>--help</title>",
       "--title --help"},
      {{"--html", "-o", "out.html", "--title=-V", "L.COL"},
       0,
       "out.html",
       "<title>-V</title>",
       "--title=-V"},
      {{"--text", "--lines", "--version", "L.COL"},
       1,
       "",
       "kstnview: --lines takes FIRST-LAST or FIRST- (line numbers from 1, e.g. --lines 1-60), "
       "not '--version'\n",
       "--lines --version"},
  };
  for (const ValueCase& row : cases) {
    SCOPED_TRACE(row.why);
    ViewRun run;
    run.directory = dir.path();
    run.arguments = row.arguments;
    const ViewResult result = runView(run);
    EXPECT_EQ(result.exitStatus, row.status) << result.standardError;
    // Every row either writes to a file or is refused, so whatever appears here would come from a
    // request that was wrongly obeyed.
    EXPECT_EQ(result.standardOutput, "") << "neither the usage nor the version";
    // A row without a file expects a refusal, and its text must be the whole of standard error.
    // The checks of the file are then skipped, as there is none to read.
    if (row.file.empty()) {
      EXPECT_EQ(result.standardError, row.contains);
      continue;
    }
    // ASSERT, because the next lines read the file and would have nothing to work on.
    ASSERT_TRUE(dir.exists(row.file));
    EXPECT_NE(dir.read(row.file).find(row.contains), std::string::npos) << dir.read(row.file);
    // The directory serves all the rows and two of them write out.html. Without the removal, the
    // later one would find the earlier one's file and could not show that it had made its own.
    std::remove(dir.file(row.file).c_str());
  }
}

}  // namespace
}  // namespace kstn::test
