/*
 * Reads the command line in one walk from left to right. Each argument is a file name or is looked
 * up in a table whose row says how a value is given and which setter stores it in a Parse. A
 * refused argument does not stop the walk; the first refusal is kept, and is dropped if help or
 * the version was asked for. Checks that need the finished options, such as an empty output name,
 * come after the walk. Refusals leave here as kinds and values, without words.
 */
#include "viewer/options.h"

#include <array>
#include <string_view>
#include <utility>

#include "viewer/input_kinds.h"
#include "viewer/png_form.h"

namespace kstn::view {

namespace {

// substr stops at the end of the text, so a text shorter than the prefix compares unequal and
// needs no test of its own.
bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The option that chose `form` (none chooses the terminal form).
std::string formOption(Form form) {
  // Gives refusals the name of a form. The result need not be what was typed: "--to ansi" sets the
  // ANSI form and is named "--ansi".
  switch (form) {
    case Form::terminal:
      return {};
    case Form::ansi:
      return "--ansi";
    case Form::html:
      return "--html";
    case Form::png:
      return "--png";
    case Form::apng:
      return "--apng";
    case Form::text:
      return "--text";
    case Form::board:
      return "--to";
  }
  return {};
}

// A line number of --lines: digits only, at most kLargestLineNumber.
std::optional<uint32_t> lineNumber(std::string_view digits, bool& tooLarge) {
  // No digits is not an error by itself: the caller accepts it after the dash, where it means an
  // open end, and refuses it before.
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint32_t>(c - '0');
    // Tested before multiplying, so that `value` can't overflow. Were the largest number 999, then
    // 99 followed by 9 passes, as (999 - 9) / 10 is 99, while 100 followed by 0 is refused.
    if (value > (kLargestLineNumber - digit) / 10) {
      tooLarge = true;
      return std::nullopt;
    }
    value = value * 10 + digit;
  }
  return value;
}

// A refusal of `kind` with the value as typed.
ViewError refusedValue(ViewErrorKind kind, std::string_view value) {
  ViewError error(kind);
  error.value = std::string(value);
  return error;
}

// FIRST-LAST or FIRST-; the reason it is refused, else none.
ViewError readLineRange(std::string_view text, LineRange& range) {
  const ViewError usage = refusedValue(ViewErrorKind::badLines, text);
  // The split is at the first dash, so "1-2-3" leaves "2-3" as the last number, which is refused
  // for its dash, and "-5" has an empty first number.
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return usage;
  bool tooLarge = false;
  const std::optional<uint32_t> first = lineNumber(text.substr(0, dash), tooLarge);
  const std::string_view lastText = text.substr(dash + 1);
  const std::optional<uint32_t> last = lineNumber(lastText, tooLarge);
  // Must come before the test for missing numbers: a number that is too large also comes back as
  // none, and would be told as bad usage.
  if (tooLarge) return refusedValue(ViewErrorKind::lineNumberTooLarge, text);
  // A missing last number is right only when nothing follows the dash: "5-" passes, "5-x" does
  // not.
  if (!first || (!last && !lastText.empty())) return usage;
  if (*first == 0 || (last && *last == 0)) {
    return refusedValue(ViewErrorKind::lineNumberZero, text);
  }
  // Equal ends are allowed: "7-7" is one line. `range` is written only past this point, so a
  // refused text leaves it as it was.
  if (last && *last < *first) return refusedValue(ViewErrorKind::linesBackwards, text);
  range.first = *first;
  range.last = last;
  return {};
}

// What the options have set so far; the form is kept apart until the end,
// so that a second, different one is told from the default.
struct Parse {
  ViewerOptions options;
  std::optional<Form> form;
};

// Sets what an option sets, from its value ("" for an option without
// one); returns the reason the value is refused, else none.
using Setter = ViewError (*)(Parse& parse, std::string_view value);

// The same form given twice is accepted; a different one is refused and the first stays.
ViewError setForm(Parse& parse, Form wanted) {
  if (parse.form && *parse.form != wanted) {
    ViewError error(ViewErrorKind::twoForms);
    error.option = formOption(*parse.form);
    error.other = formOption(wanted);
    return error;
  }
  parse.form = wanted;
  return {};
}

// Makes a plain function of each form, so that a table row can hold it as a Setter, which has no
// room for the form.
template <Form form>
ViewError setFormOf(Parse& parse, std::string_view) {
  return setForm(parse, form);
}

// A repeated -o replaces the earlier one. An empty name is stored as it is and refused after the
// walk.
ViewError setOutput(Parse& parse, std::string_view value) {
  parse.options.output = std::string(value);
  return {};
}

ViewError setColour(Parse& parse, std::string_view value) {
  if (value == "auto") {
    parse.options.colour = ColourChoice::automatic;
  } else if (value == "always") {
    parse.options.colour = ColourChoice::always;
  } else if (value == "never") {
    parse.options.colour = ColourChoice::never;
  } else {
    return refusedValue(ViewErrorKind::badColour, value);
  }
  return {};
}

ViewError setFrom(Parse& parse, std::string_view value) {
  parse.options.from = inputKindNamed(value);
  if (parse.options.from != nullptr) return {};
  ViewError error = refusedValue(ViewErrorKind::badKind, value);
  error.option = "--from";
  return error;
}

ViewError setTo(Parse& parse, std::string_view value) {
  const InputKind* to = inputKindNamed(value);
  if (to == nullptr) {
    ViewError error = refusedValue(ViewErrorKind::badKind, value);
    error.option = "--to";
    return error;
  }
  // ANSI has a form of its own, so "--to ansi" and "--ansi" together agree, and `options.to` stays
  // unset for it.
  if (to->dialect == Dialect::ansi) return setForm(parse, Form::ansi);
  // Two kinds of board codes share Form::board, so setForm could not tell them apart. Both
  // pointers lead into the same table, so comparing addresses compares kinds.
  if (parse.options.to != nullptr && parse.options.to != to) {
    ViewError error = refusedValue(ViewErrorKind::twoBoardForms, parse.options.to->name);
    error.other = std::string(to->name);
    return error;
  }
  parse.options.to = to;
  return setForm(parse, Form::board);
}

ViewError setNoPager(Parse& parse, std::string_view) {
  parse.options.noPager = true;
  return {};
}

ViewError setTitle(Parse& parse, std::string_view value) {
  parse.options.title = std::string(value);
  return {};
}

ViewError setCellWidth(Parse& parse, std::string_view value) {
  if (value != "8" && value != "9") {
    return refusedValue(ViewErrorKind::badCellWidth, value);
  }
  parse.options.picture.cellWidth = static_cast<uint8_t>(value[0] - '0');
  return {};
}

ViewError setDosAspect(Parse& parse, std::string_view) {
  parse.options.picture.dosAspect = true;
  return {};
}

ViewError setScale(Parse& parse, std::string_view value) {
  // The size is tested first, so value[0] is not read from an empty value. One digit is enough
  // only while kLargestScale is at most 9.
  if (value.size() != 1 || value[0] < '1' || value[0] > '0' + kLargestScale) {
    return refusedValue(ViewErrorKind::badScale, value);
  }
  parse.options.picture.scale = static_cast<uint8_t>(value[0] - '0');
  return {};
}

ViewError setFont(Parse& parse, std::string_view value) {
  parse.options.picture.font = pictureFontNamed(value);
  if (parse.options.picture.font != nullptr) return {};
  return refusedValue(ViewErrorKind::badFont, value);
}

ViewError setHelp(Parse& parse, std::string_view) {
  parse.options.help = true;
  return {};
}

ViewError setVersion(Parse& parse, std::string_view) {
  parse.options.version = true;
  return {};
}

ViewError setLines(Parse& parse, std::string_view value) {
  LineRange range;
  ViewError error = readLineRange(value, range);
  parse.options.lines = range;
  return error;
}

// How an option is given its value.
enum class Value : uint8_t {
  none,          // --ansi
  nextOrEquals,  // --title TEXT or --title=TEXT
  nextOrJoined,  // -o OUT or -oOUT
};

// The first name is the one used when a missing value is refused, so it should be the spelling
// that the messages know.
struct Option {
  std::array<std::string_view, 2> names;  // the second may be empty
  Value value;
  Setter set;
};

// The count is written out: a row beyond it does not compile, and a count too large adds rows
// without names, which findOption passes over.
constexpr std::array<Option, 18> kOptions = {{
    {{"--ansi", ""}, Value::none, setFormOf<Form::ansi>},
    {{"--html", ""}, Value::none, setFormOf<Form::html>},
    {{"--png", ""}, Value::none, setFormOf<Form::png>},
    {{"--apng", ""}, Value::none, setFormOf<Form::apng>},
    {{"--text", ""}, Value::none, setFormOf<Form::text>},
    {{"-o", ""}, Value::nextOrJoined, setOutput},
    {{"--colour", "--color"}, Value::nextOrEquals, setColour},
    {{"--from", ""}, Value::nextOrEquals, setFrom},
    {{"--to", ""}, Value::nextOrEquals, setTo},
    {{"--no-pager", ""}, Value::none, setNoPager},
    {{"--title", ""}, Value::nextOrEquals, setTitle},
    {{"--lines", ""}, Value::nextOrEquals, setLines},
    {{"--cell-width", ""}, Value::nextOrEquals, setCellWidth},
    {{"--dos-aspect", ""}, Value::none, setDosAspect},
    {{"--scale", ""}, Value::nextOrEquals, setScale},
    {{"--font", ""}, Value::nextOrEquals, setFont},
    {{"--help", "-h"}, Value::none, setHelp},
    {{"--version", "-V"}, Value::none, setVersion},
}};

// The option `argument` is, and the value it carries in itself (after "="
// or, for -o, joined to the name); none when it is no option of the table.
struct Match {
  // An empty joined value differs from none: "--title=" sets an empty title, while "--title" takes
  // the next argument. The view points into the argument and lives no longer than it.
  const Option* option = nullptr;
  std::optional<std::string_view> joinedValue;
};

Match findOption(std::string_view argument) {
  for (const Option& option : kOptions) {
    for (const std::string_view name : option.names) {
      // Without this, the empty second name of -o would be a prefix of every argument and claim
      // it.
      if (name.empty()) continue;
      if (argument == name) return {&option, std::nullopt};
      // The "=" must follow the name at once: "--lines=1-60" carries "1-60", while "--linesx" goes
      // on to be unknown. An option without a value never gets here, so "--ansi=x" is unknown too.
      if (option.value == Value::nextOrEquals && startsWith(argument, name) &&
          argument.size() > name.size() && argument[name.size()] == '=') {
        return {&option, argument.substr(name.size() + 1)};
      }
      if (option.value == Value::nextOrJoined && startsWith(argument, name)) {
        return {&option, argument.substr(name.size())};
      }
    }
  }
  return {};
}

}  // namespace

// Writes the range as --lines takes it: "5-" when it has no last line, "5-9" when it has.
std::string rangeText(const LineRange& range) {
  return std::to_string(range.first) + "-" +
         (range.last ? std::to_string(*range.last) : std::string());
}

ParsedArguments parseArguments(const std::vector<std::string>& arguments) {
  ParsedArguments parsed;
  Parse parse;
  ViewerOptions& options = parse.options;
  bool onlyFiles = false;
  // Past a refused argument the rest is still read, only for --help and
  // --version, which answer whatever else was given.
  ViewError firstError;
  const auto refuse = [&firstError](ViewError error) {
    // Setters report success through the same type, so their results are all passed here and those
    // that did not fail are ignored.
    if (!firstError.failed()) firstError = std::move(error);
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!onlyFiles && argument == "--") {
      onlyFiles = true;
      continue;
    }
    // A lone "-" counts as an input, and so does an empty argument. After "--" everything does,
    // even a second "--".
    if (onlyFiles || argument == "-" || !startsWith(argument, "-")) {
      if (options.input) {
        ViewError error = refusedValue(ViewErrorKind::twoInputs, *options.input);
        error.other = argument;
        refuse(std::move(error));
      } else {
        options.input = argument;
      }
      continue;
    }
    const Match match = findOption(argument);
    if (match.option == nullptr) {
      refuse(refusedValue(ViewErrorKind::unknownOption, argument));
      continue;
    }
    const Option& option = *match.option;
    std::string_view value;
    if (match.joinedValue) {
      value = *match.joinedValue;
    } else if (option.value != Value::none) {
      if (i + 1 >= arguments.size()) {
        ViewError error(ViewErrorKind::missingValue);
        error.option = std::string(option.names[0]);
        refuse(std::move(error));
        continue;
      }
      // The next argument is taken whatever it looks like: "--title --png" sets the title "--png"
      // and chooses no form.
      value = arguments[++i];
    }
    refuse(option.set(parse, value));
  }
  // From here on `options` refers to a moved-from object; `parse.form` was not moved and is still
  // read below.
  parsed.options = std::move(parse.options);
  // Leaves before any refusal is copied, so "--bogus --help" still gives the help. The form is not
  // set on this path.
  if (parsed.options.help || parsed.options.version) return parsed;
  parsed.error = std::move(firstError);
  if (parsed.error.failed()) return parsed;
  ViewerOptions& result = parsed.options;
  if (parse.form) result.form = *parse.form;
  if (result.output && result.output->empty()) {
    parsed.error = ViewError(ViewErrorKind::emptyOutput);
  } else if ((result.form == Form::png || result.form == Form::apng) && !pngAvailable()) {
    parsed.error = ViewError(ViewErrorKind::pngUnavailable);
    parsed.error.option = formOption(result.form);
  }
  if (result.output == "-") result.output.reset();  // -o - is standard output
  return parsed;
}

}  // namespace kstn::view
