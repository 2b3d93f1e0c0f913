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
#include "viewer/messages.h"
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

// A failure, with what its message names: the input, OUT, "standard
// output", or nothing.
struct Failed {
  ViewError error;
  std::string what;
  bool failed() const { return error.failed(); }
};

Failed writingStandardOutput(const platform::Failure& failure) {
  return {ViewError(failure), "standard output"};
}

// Writes `text` to standard output: --help and --version.
Failed answer(const std::string& text) {
  return writingStandardOutput(platform::writeAllToStandardOutput(text));
}

// The input read, as cells, or why not; the input stays open until the
// output is in place, so that the replacement can tell it apart from the
// file it displaces.
struct ReadInput {
  DisplayFile file;
  base::CalendarDate modified;
  platform::ViewInput opened;
  Failed failed;
};

ReadInput readInput(const ViewerOptions& options, const std::string& inputName) {
  ReadInput read;
  read.opened = options.input && *options.input != "-" ? platform::openInput(*options.input)
                                                       : platform::standardInput();
  const platform::ViewInput& input = read.opened;
  if (input.error.failed()) {
    read.failed = {input.error, inputName};
    return read;
  }
  // Writing the input would destroy it (the rename of -o breaks a hard
  // link, but that is the input named as the output all the same). Told
  // before anything is read, so that a pipe that is both is not waited on.
  if (const std::string clash = outputOnInput(options, input); !clash.empty()) {
    read.failed = {ViewError(ViewErrorKind::isInput), clash};
    return read;
  }
  std::string bytes;
  // One byte past the limit is enough to tell: an endless input is never
  // read to its end.
  const platform::Failure unread = platform::readInput(input, bytes, kMostInputBytes + 1);
  if (unread.error != 0) {
    read.failed = {ViewError(unread), inputName};
  } else if (bytes.size() > kMostInputBytes) {
    ViewError tooLarge(ViewErrorKind::inputTooLarge);
    tooLarge.limit = kMostInputBytes;
    read.failed = {tooLarge, inputName};
  } else {
    const std::string_view fileName =
        options.input && *options.input != "-" ? std::string_view(*options.input) : "";
    ReadResult result = chooseInputKind(options.from, fileName, bytes).read(bytes);
    if (result.error.failed()) {
      read.failed = {std::move(result.error), inputName};
    } else {
      read.file = std::move(result.file);
      read.modified = input.modified;
    }
  }
  return read;
}

// The output in the chosen form, or why it cannot be made.
struct Made {
  std::string bytes;
  ViewError error;
};

Made makeForm(const ViewerOptions& options, DisplayFile& file, const Titles& title,
              const base::CalendarDate& modified) {
  switch (options.form) {
    case Form::terminal:
      return {terminalForm(file, colourWanted(options)), {}};
    case Form::text:
      return {textForm(file), {}};
    case Form::ansi:
      return {ansiForm(file, title.cp437, modified, options.picture), {}};
    case Form::html:
      return {htmlForm(file, title.utf8, options.picture), {}};
    case Form::board:
      if (file.cursorMoved) {
        ViewError refusal(ViewErrorKind::cursorMovesForBoard);
        refusal.value = options.to->name;
        return {{}, refusal};
      }
      return {boardForm(file, options.to->dialect), {}};
    case Form::png:
    case Form::apng:
      break;
  }
  ViewError refusal =
      pictureRefusal(file, options.lines ? options.lines->first : uint32_t{1}, options.picture);
  if (refusal.failed()) return {{}, std::move(refusal)};
  PictureDrawing drawing;
  drawing.columns = file.columns;
  drawing.iceColours = usesIceColours(file);
  drawing.picture = options.picture;
  PngResult drawn = options.form == Form::apng
                        ? animatedPictureForm(file, drawing, title.cp437, modified)
                        : pictureForm(file, drawing, title.cp437, modified);
  return {std::move(drawn.bytes), std::move(drawn.error)};
}

// Puts the output where it goes: OUT, the pager, or standard output.
Failed deliver(const ViewerOptions& options, const std::string& bytes,
               const platform::File& input) {
  if (options.output)
    return {platform::replaceFile(*options.output, bytes, input), *options.output};
  if (const std::optional<std::string> pager = pagerFor(options)) {
    Paging paging = showThroughPager(*pager, bytes);
    if (paging.started) return {std::move(paging.failure), {}};
  }
  return writingStandardOutput(platform::writeAllToStandardOutput(bytes));
}

// The run; `inputName` is set as soon as the input is known, so that
// running out of memory later can name it.
Failed runViewerNaming(const std::vector<std::string>& arguments, std::string& inputName) {
  ParsedArguments parsed = parseArguments(arguments);
  if (parsed.error.failed()) return {std::move(parsed.error), {}};
  const ViewerOptions& options = parsed.options;
  if (options.help) return answer(helpText());
  if (options.version)
    return answer(std::string(kProgram) + " " + std::string(base::kVersion) + "\n");
  const bool picture = options.form == Form::png || options.form == Form::apng;
  if (picture && (options.output ? platform::namesTerminal(*options.output)
                                 : platform::standardOutputIsTerminal())) {
    ViewError refusal(ViewErrorKind::pngToTerminal);
    refusal.option = options.form == Form::png ? "--png" : "--apng";
    return {std::move(refusal), {}};
  }

  inputName = options.input && *options.input != "-" ? *options.input : "standard input";
  ReadInput read = readInput(options, inputName);
  if (read.failed.failed()) return std::move(read.failed);
  DisplayFile& file = read.file;
  // The title comes from the whole file; everything else from the lines
  // chosen.
  const Titles title = chooseTitles(options.title, file);
  if (options.lines && !keepLines(file, options.lines->first, options.lines->last)) {
    ViewError pastEnd(ViewErrorKind::linesPastEnd);
    pastEnd.value = rangeText(*options.lines);
    pastEnd.number = file.lines.size();
    return {std::move(pastEnd), inputName};
  }
  Made made = makeForm(options, file, title, read.modified);
  if (made.error.failed()) return {std::move(made.error), inputName};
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
    const Failed failed = runViewerNaming(arguments, inputName);
    return failed.failed() ? fail(failed.what, failed.error) : 0;
  } catch (const std::bad_alloc&) {
    // Everything the run held has been freed on the way here. No output
    // file is open: the bytes are made in full before one is created.
    return failForMemory(inputName);
  }
}

}  // namespace kstn::view
