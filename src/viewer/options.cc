#include "viewer/options.h"

#include <array>
#include <string_view>
#include <utility>

#include "viewer/input_kinds.h"
#include "viewer/png_form.h"

namespace kstn::view {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string formOption(Form form) {
  switch (form) {
    case Form::terminal:
      return "the terminal form";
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
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint32_t>(c - '0');
    if (value > (kLargestLineNumber - digit) / 10) {
      tooLarge = true;
      return std::nullopt;
    }
    value = value * 10 + digit;
  }
  return value;
}

// FIRST-LAST or FIRST-; the reason it is refused, else empty.
std::string readLineRange(std::string_view text, LineRange& range) {
  std::string quoted(1, '\'');
  quoted.append(text).append(1, '\'');
  const std::string usage =
      "--lines takes FIRST-LAST or FIRST- (line numbers from 1, e.g. --lines 1-60), not " + quoted;
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return usage;
  bool tooLarge = false;
  const std::optional<uint32_t> first = lineNumber(text.substr(0, dash), tooLarge);
  const std::string_view lastText = text.substr(dash + 1);
  const std::optional<uint32_t> last = lineNumber(lastText, tooLarge);
  if (tooLarge) {
    return "--lines " + quoted + ": a line number is at most " + std::to_string(kLargestLineNumber);
  }
  if (!first || (!last && !lastText.empty())) return usage;
  if (*first == 0 || (last && *last == 0)) {
    return "--lines " + quoted + ": lines are numbered from 1";
  }
  if (last && *last < *first) {
    return "--lines " + quoted + ": the last line comes before the first";
  }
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
// one); returns the reason the value is refused, else empty.
using Setter = std::string (*)(Parse& parse, std::string_view value);

std::string setForm(Parse& parse, Form wanted) {
  if (parse.form && *parse.form != wanted) {
    return "choose one form: " + formOption(*parse.form) + " and " + formOption(wanted) +
           " were both given";
  }
  parse.form = wanted;
  return {};
}

template <Form form>
std::string setFormOf(Parse& parse, std::string_view) {
  return setForm(parse, form);
}

std::string setOutput(Parse& parse, std::string_view value) {
  parse.options.output = std::string(value);
  return {};
}

std::string setColour(Parse& parse, std::string_view value) {
  if (value == "auto") {
    parse.options.colour = ColourChoice::automatic;
  } else if (value == "always") {
    parse.options.colour = ColourChoice::always;
  } else if (value == "never") {
    parse.options.colour = ColourChoice::never;
  } else {
    return "--colour takes auto, always or never, not '" + std::string(value) + "'";
  }
  return {};
}

std::string setFrom(Parse& parse, std::string_view value) {
  parse.options.from = inputKindNamed(value);
  if (parse.options.from != nullptr) return {};
  std::string refusal = "--from takes ";
  refusal += inputKindNames();
  refusal += ", not '";
  refusal += value;
  refusal += '\'';
  return refusal;
}

std::string setTo(Parse& parse, std::string_view value) {
  const InputKind* to = inputKindNamed(value);
  if (to == nullptr) {
    std::string refusal = "--to takes ";
    refusal += inputKindNames();
    refusal += ", not '";
    refusal += value;
    refusal += '\'';
    return refusal;
  }
  if (to->dialect == Dialect::ansi) return setForm(parse, Form::ansi);
  if (parse.options.to != nullptr && parse.options.to != to) {
    std::string refusal = "choose one form: --to ";
    refusal += parse.options.to->name;
    refusal += " and --to ";
    refusal += to->name;
    refusal += " were both given";
    return refusal;
  }
  parse.options.to = to;
  return setForm(parse, Form::board);
}

std::string setNoPager(Parse& parse, std::string_view) {
  parse.options.noPager = true;
  return {};
}

std::string setTitle(Parse& parse, std::string_view value) {
  parse.options.title = std::string(value);
  return {};
}

std::string setCellWidth(Parse& parse, std::string_view value) {
  if (value != "8" && value != "9") {
    return "--cell-width takes 8 or 9 (pixels), not '" + std::string(value) + "'";
  }
  parse.options.picture.cellWidth = static_cast<uint8_t>(value[0] - '0');
  return {};
}

std::string setDosAspect(Parse& parse, std::string_view) {
  parse.options.picture.dosAspect = true;
  return {};
}

std::string setScale(Parse& parse, std::string_view value) {
  if (value.size() != 1 || value[0] < '1' || value[0] > '0' + kLargestScale) {
    return "--scale takes 1 to " + std::to_string(kLargestScale) + ", not '" + std::string(value) +
           "'";
  }
  parse.options.picture.scale = static_cast<uint8_t>(value[0] - '0');
  return {};
}

std::string setFont(Parse& parse, std::string_view value) {
  parse.options.picture.font = pictureFontNamed(value);
  if (parse.options.picture.font != nullptr) return {};
  return "--font takes " + pictureFontNames() + ", not '" + std::string(value) + "'";
}

std::string setHelp(Parse& parse, std::string_view) {
  parse.options.help = true;
  return {};
}

std::string setVersion(Parse& parse, std::string_view) {
  parse.options.version = true;
  return {};
}

std::string setLines(Parse& parse, std::string_view value) {
  LineRange range;
  std::string error = readLineRange(value, range);
  parse.options.lines = range;
  return error;
}

// How an option is given its value.
enum class Value : uint8_t {
  none,          // --ansi
  nextOrEquals,  // --title TEXT or --title=TEXT
  nextOrJoined,  // -o OUT or -oOUT
};

struct Option {
  std::array<std::string_view, 2> names;  // the second may be empty
  Value value;
  Setter set;
  // Why the option given alone is refused (its value missing).
  std::string_view missing;
};

constexpr std::array<Option, 18> kOptions = {{
    {{"--ansi", ""}, Value::none, setFormOf<Form::ansi>, ""},
    {{"--html", ""}, Value::none, setFormOf<Form::html>, ""},
    {{"--png", ""}, Value::none, setFormOf<Form::png>, ""},
    {{"--apng", ""}, Value::none, setFormOf<Form::apng>, ""},
    {{"--text", ""}, Value::none, setFormOf<Form::text>, ""},
    {{"-o", ""}, Value::nextOrJoined, setOutput, "-o needs a file name"},
    {{"--colour", "--color"},
     Value::nextOrEquals,
     setColour,
     "--colour takes a value: --colour=auto, --colour=always or --colour=never"},
    {{"--from", ""},
     Value::nextOrEquals,
     setFrom,
     "--from needs the input's kind (see kstnview --help)"},
    {{"--to", ""},
     Value::nextOrEquals,
     setTo,
     "--to needs the output's kind (see kstnview --help)"},
    {{"--no-pager", ""}, Value::none, setNoPager, ""},
    {{"--title", ""}, Value::nextOrEquals, setTitle, "--title needs a text"},
    {{"--lines", ""},
     Value::nextOrEquals,
     setLines,
     "--lines needs a range: --lines FIRST-LAST or --lines FIRST-"},
    {{"--cell-width", ""},
     Value::nextOrEquals,
     setCellWidth,
     "--cell-width needs a width: --cell-width 8 or --cell-width 9"},
    {{"--dos-aspect", ""}, Value::none, setDosAspect, ""},
    {{"--scale", ""}, Value::nextOrEquals, setScale, "--scale needs a factor, 1 to 4"},
    {{"--font", ""},
     Value::nextOrEquals,
     setFont,
     "--font needs a font's name (see kstnview --help)"},
    {{"--help", "-h"}, Value::none, setHelp, ""},
    {{"--version", "-V"}, Value::none, setVersion, ""},
}};

// The option `argument` is, and the value it carries in itself (after "="
// or, for -o, joined to the name); none when it is no option of the table.
struct Match {
  const Option* option = nullptr;
  std::optional<std::string_view> joinedValue;
};

Match findOption(std::string_view argument) {
  for (const Option& option : kOptions) {
    for (const std::string_view name : option.names) {
      if (name.empty()) continue;
      if (argument == name) return {&option, std::nullopt};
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
  std::string firstError;
  const auto refuse = [&firstError](std::string error) {
    if (firstError.empty()) firstError = std::move(error);
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!onlyFiles && argument == "--") {
      onlyFiles = true;
      continue;
    }
    if (onlyFiles || argument == "-" || !startsWith(argument, "-")) {
      if (options.input) {
        refuse("only one FILE may be given ('" + *options.input + "' and '" + argument + "')");
      } else {
        options.input = argument;
      }
      continue;
    }
    const Match match = findOption(argument);
    if (match.option == nullptr) {
      refuse("unknown option '" + argument + "' (see kstnview --help)");
      continue;
    }
    const Option& option = *match.option;
    std::string_view value;
    if (match.joinedValue) {
      value = *match.joinedValue;
    } else if (option.value != Value::none) {
      if (i + 1 >= arguments.size()) {
        refuse(std::string(option.missing));
        continue;
      }
      value = arguments[++i];
    }
    refuse(option.set(parse, value));
  }
  parsed.options = std::move(parse.options);
  if (parsed.options.help || parsed.options.version) return parsed;
  parsed.error = std::move(firstError);
  if (!parsed.error.empty()) return parsed;
  ViewerOptions& result = parsed.options;
  if (parse.form) result.form = *parse.form;
  if (result.output && result.output->empty()) {
    parsed.error = "-o needs a file name";
  } else if ((result.form == Form::png || result.form == Form::apng) && !pngAvailable()) {
    parsed.error =
        formOption(result.form) + " is not available: this kstnview was built without libansilove";
  }
  if (result.output == "-") result.output.reset();  // -o - is standard output
  return parsed;
}

}  // namespace kstn::view
