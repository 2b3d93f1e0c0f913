#include "viewer/viewer.h"

#include <new>
#include <string>
#include <string_view>

#include "base/colour_environment.h"
#include "base/version.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "viewer/ansi_form.h"
#include "viewer/board_forms.h"
#include "viewer/html_form.h"
#include "viewer/input_kinds.h"
#include "viewer/pager_choice.h"
#include "viewer/platform/pager.h"
#include "viewer/platform/view_files.h"
#include "viewer/png_form.h"
#include "viewer/terminal_form.h"
#include "viewer/text_form.h"

namespace kstn::view {

namespace {

bool colourWanted(const ViewerOptions& options) {
  switch (options.colour) {
    case ColourChoice::always:
      return true;
    case ColourChoice::never:
      return false;
    case ColourChoice::automatic:
      break;
  }
  if (base::environmentRefusesColour()) return false;
  if (options.output) return platform::namesTerminal(*options.output);
  return platform::standardOutputIsTerminal();
}

// The name of the output when it is the input itself, in any spelling (a
// link, a hard link, /dev/stdin, /proc/self/fd/0); else empty. Standard
// output counts when it is on the input (1<>L.COL). A pipe counts too:
// what is written to it would come back as the input.
// The output is opened only to be identified; the replacement judges the
// file it displaces once more, whatever is renamed in between.
std::string outputOnInput(const ViewerOptions& options, const platform::ViewInput& input) {
  using platform::SameFileRule;
  if (options.output) {
    const platform::Result<platform::File> named = platform::openToIdentify(*options.output);
    const bool same =
        named.ok() && platform::isSameFile(named.value(), input.file, SameFileRule::anyFile);
    return same ? *options.output : std::string();
  }
  const bool same =
      platform::isSameFile(platform::File::standardOutput(), input.file, SameFileRule::anyFile);
  return same ? "standard output" : std::string();
}

// Writes `text` to standard output: --help and --version.
int answer(const std::string& text) {
  const platform::Failure failure = platform::writeAllToStandardOutput(text);
  return failure.error == 0 ? 0 : fail("standard output", failure);
}

// The input read, as cells, or the status of the failure already told;
// the input stays open until the output is in place, so that the
// replacement can tell it apart from the file it displaces.
struct ReadInput {
  DisplayFile file;
  base::CalendarDate modified;
  platform::ViewInput opened;
  int status = 0;
};

ReadInput readInput(const ViewerOptions& options, const std::string& inputName) {
  ReadInput read;
  read.opened = options.input && *options.input != "-" ? platform::openInput(*options.input)
                                                       : platform::standardInput();
  const platform::ViewInput& input = read.opened;
  if (input.failure.failed()) {
    read.status = fail(inputName, input.failure);
    return read;
  }
  // Writing the input would destroy it (the rename of -o breaks a hard
  // link, but that is the input named as the output all the same). Told
  // before anything is read, so that a pipe that is both is not waited on.
  if (const std::string clash = outputOnInput(options, input); !clash.empty()) {
    read.status = fail(clash, kOutputIsInput);
    return read;
  }
  std::string bytes;
  // One byte past the limit is enough to tell: an endless input is never
  // read to its end.
  const platform::Failure unread = platform::readInput(input, bytes, kMostInputBytes + 1);
  if (unread.error != 0) {
    read.status = fail(inputName, unread);
  } else if (bytes.size() > kMostInputBytes) {
    // Appended to one string: g++ 12 on 32-bit ARM sees an overlap that
    // cannot happen (-Wrestrict) in "text" + std::to_string(...).
    std::string tooLarge = "larger than ";
    tooLarge += std::to_string(kMostInputBytes >> 20);
    tooLarge += " MiB, too big for a display file";
    read.status = fail(inputName, tooLarge);
  } else {
    const std::string_view fileName =
        options.input && *options.input != "-" ? std::string_view(*options.input) : "";
    ReadResult result = chooseInputKind(options.from, fileName, bytes).read(bytes);
    if (!result.refusal.empty()) {
      read.status = fail(inputName, result.refusal);
    } else {
      read.file = std::move(result.file);
      read.modified = input.modified;
    }
  }
  return read;
}

// The output in the chosen form, or the status of the failure already told.
struct Made {
  std::string bytes;
  int status = 0;
};

Made makeForm(const ViewerOptions& options, DisplayFile& file, const Titles& title,
              const base::CalendarDate& modified, const std::string& inputName) {
  switch (options.form) {
    case Form::terminal:
      return {terminalForm(file, colourWanted(options))};
    case Form::text:
      return {textForm(file)};
    case Form::ansi:
      return {ansiForm(file, title.cp437, modified, options.picture)};
    case Form::html:
      return {htmlForm(file, title.utf8, options.picture)};
    case Form::board:
      if (file.cursorMoved) {
        std::string refusal = "it is drawn with cursor moves, which --to ";
        refusal += options.to->name;
        refusal += " cannot write: write it with --ansi";
        return {{}, fail(inputName, refusal)};
      }
      return {boardForm(file, options.to->dialect)};
    case Form::png:
    case Form::apng:
      break;
  }
  const std::string refusal =
      pictureRefusal(file, options.lines ? options.lines->first : uint32_t{1}, options.picture);
  if (!refusal.empty()) return {{}, fail(inputName, refusal)};
  PictureDrawing drawing;
  drawing.columns = file.columns;
  drawing.iceColours = usesIceColours(file);
  drawing.picture = options.picture;
  PngResult drawn = options.form == Form::apng
                        ? animatedPictureForm(file, drawing, title.cp437, modified)
                        : pictureForm(file, drawing, title.cp437, modified);
  if (!drawn.error.empty()) return {{}, fail(inputName, drawn.error)};
  return {std::move(drawn.bytes)};
}

// Puts the output where it goes: OUT, the pager, or standard output.
int deliver(const ViewerOptions& options, const std::string& bytes, const platform::File& input) {
  if (options.output) {
    const platform::ViewFailure failure = platform::replaceFile(*options.output, bytes, input);
    return failure.failed() ? fail(*options.output, failure) : 0;
  }
  if (const std::optional<std::string> pager = pagerFor(options)) {
    const Paging paging = showThroughPager(*pager, bytes);
    if (paging.started) return paging.failure.empty() ? 0 : fail("", paging.failure);
  }
  const platform::Failure failure = platform::writeAllToStandardOutput(bytes);
  return failure.error == 0 ? 0 : fail("standard output", failure);
}

// The run; `inputName` is set as soon as the input is known, so that
// running out of memory later can name it.
int runViewerNaming(const std::vector<std::string>& arguments, std::string& inputName) {
  const ParsedArguments parsed = parseArguments(arguments);
  if (!parsed.error.empty()) return fail("", parsed.error);
  const ViewerOptions& options = parsed.options;
  if (options.help) return answer(helpText());
  if (options.version)
    return answer(std::string(kProgram) + " " + std::string(base::kVersion) + "\n");
  const bool picture = options.form == Form::png || options.form == Form::apng;
  if (picture && (options.output ? platform::namesTerminal(*options.output)
                                 : platform::standardOutputIsTerminal())) {
    std::string refusal = options.form == Form::png ? "--png" : "--apng";
    refusal += " writes a picture, not to a terminal: give -o OUT.png or redirect standard output";
    return fail("", refusal);
  }

  inputName = options.input && *options.input != "-" ? *options.input : "standard input";
  ReadInput read = readInput(options, inputName);
  if (read.status != 0) return read.status;
  DisplayFile& file = read.file;
  // The title comes from the whole file; everything else from the lines
  // chosen.
  const Titles title = chooseTitles(options.title, file);
  if (options.lines && !keepLines(file, options.lines->first, options.lines->last)) {
    return fail(inputName, "--lines " + rangeText(*options.lines) +
                               " starts past the end: it has " + std::to_string(file.lines.size()) +
                               " lines");
  }
  const Made made = makeForm(options, file, title, read.modified, inputName);
  if (made.status != 0) return made.status;
  return deliver(options, made.bytes, read.opened.file);
}

}  // namespace

int runViewer(const std::vector<std::string>& arguments) {
  // A standard stream the caller closed is held first, as the lister does,
  // so that neither the input, the temporary nor the pager's pipe can be
  // given its number and have a message or the output written into it.
  platform::holdClosedStandardStreams();
  platform::failWritesPastSizeLimit();
  std::string inputName;
  try {
    return runViewerNaming(arguments, inputName);
  } catch (const std::bad_alloc&) {
    // Everything the run held has been freed on the way here. No output
    // file is open: the bytes are made in full before one is created.
    return failForMemory(inputName);
  }
}

}  // namespace kstn::view
