/*
 * Turns a ViewError into one line on standard error. fail() gathers the lead and the words of
 * describe() in a string and writes it at once; describe() words a few kinds itself and offers the
 * others to three helpers in turn, one each for the command line, the input and the picture. A
 * helper answers with an empty string for a kind it does not word, which sends describe() on to
 * the next. failForMemory() shares the lead but goes round the string.
 */
#include "viewer/messages.h"

#include <string>

#include "base/control_bytes.h"
#include "viewer/display_file.h"
#include "viewer/input_kinds.h"
#include "viewer/options.h"
#include "viewer/picture_options.h"
#include "viewer/platform/view_files.h"
#include "viewer/png_form.h"

namespace kstn::view {

namespace {

// "kstnview: WHAT: " to `put`, piece by piece.
template <typename Put>
void putLead(std::string_view what, const Put& put) {
  // `put` decides where the pieces go: fail() collects them in a string, failForMemory() writes
  // each at once. An empty `what` drops its colon too, so the line never reads "kstnview: : ".
  base::putShown(kProgram, put);
  base::putShown(": ", put);
  if (!what.empty()) {
    base::putShown(what, put);
    base::putShown(": ", put);
  }
}

// A value as typed, in quotes.
std::string quoted(const std::string& value) { return "'" + value + "'"; }

// Why an option given last, without its value, is refused.
std::string missingValue(const std::string& option) {
  // `option` is the first name of its row in the option table, so "--color" given last is answered
  // with the sentence for "--colour".
  if (option == "-o") return "-o needs a file name";
  if (option == "--colour") {
    return "--colour takes a value: --colour=auto, --colour=always or --colour=never";
  }
  if (option == "--from") return "--from needs the input's kind (see kstnview --help)";
  if (option == "--to") return "--to needs the output's kind (see kstnview --help)";
  if (option == "--title") return "--title needs a text";
  if (option == "--lines") return "--lines needs a range: --lines FIRST-LAST or --lines FIRST-";
  if (option == "--cell-width") {
    return "--cell-width needs a width: --cell-width 8 or --cell-width 9";
  }
  if (option == "--scale") return "--scale needs a factor, 1 to " + std::to_string(kLargestScale);
  if (option == "--font") return "--font needs a font's name (see kstnview --help)";
  // Serves an option that takes a value but has no sentence of its own above, so a new row in the
  // option table is still answered.
  return option + " needs a value";
}

// The words of a failure of the command line.
std::string commandLineWords(const ViewError& error) {
  const std::string& value = error.value;
  // Which of the error's fields hold something depends on its kind: a case may read just those
  // that the code raising that kind fills in.
  switch (error.kind) {
    case ViewErrorKind::unknownOption:
      return "unknown option " + quoted(value) + " (see kstnview --help)";
    case ViewErrorKind::missingValue:
      return missingValue(error.option);
    case ViewErrorKind::emptyOutput:
      // An output name that was given but is empty, as in -o "", gets the same words as -o with
      // nothing after it.
      return missingValue("-o");
    case ViewErrorKind::badColour:
      return "--colour takes auto, always or never, not " + quoted(value);
    case ViewErrorKind::badKind:
      return error.option + " takes " + inputKindNames() + ", not " + quoted(value);
    case ViewErrorKind::badCellWidth:
      return "--cell-width takes 8 or 9 (pixels), not " + quoted(value);
    case ViewErrorKind::badScale:
      return "--scale takes 1 to " + std::to_string(kLargestScale) + ", not " + quoted(value);
    case ViewErrorKind::badFont:
      return "--font takes " + pictureFontNames() + ", not " + quoted(value);
    case ViewErrorKind::badLines:
      return "--lines takes FIRST-LAST or FIRST- (line numbers from 1, e.g. --lines 1-60), not " +
             quoted(value);
    case ViewErrorKind::lineNumberTooLarge:
      return "--lines " + quoted(value) + ": a line number is at most " +
             std::to_string(kLargestLineNumber);
    case ViewErrorKind::lineNumberZero:
      return "--lines " + quoted(value) + ": lines are numbered from 1";
    case ViewErrorKind::linesBackwards:
      return "--lines " + quoted(value) + ": the last line comes before the first";
    case ViewErrorKind::twoForms:
      return "choose one form: " + error.option + " and " + error.other + " were both given";
    case ViewErrorKind::twoBoardForms:
      // Here `value` and `other` are names of kinds, such as "pcboard" and "wildcat", while the
      // case of two forms above has whole options in `option` and `other`.
      return "choose one form: --to " + value + " and --to " + error.other + " were both given";
    case ViewErrorKind::twoInputs:
      return "only one FILE may be given (" + quoted(value) + " and " + quoted(error.other) + ")";
    case ViewErrorKind::pngUnavailable:
      return error.option + " is not available: this kstnview was built without libansilove";
    case ViewErrorKind::pngToTerminal:
      return error.option +
             " writes a picture, not to a terminal: give -o OUT.png or redirect standard output";
    // The empty string means "not one of mine" to describe(), so no case above may return one for
    // a kind it words.
    default:
      return {};
  }
}

// The words of a failure of the input, its form or its picture.
std::string inputWords(const ViewError& error) {
  // Appended to one string: g++ 12 for mingw and 32-bit ARM sees an
  // overlap that cannot happen (-Wrestrict) in "text" + std::to_string(...).
  std::string words;
  switch (error.kind) {
    case ViewErrorKind::inputTooLarge:
      words = "larger than ";
      // The limit is in bytes; the shift divides by 1,048,576 and drops any remainder, so
      // 16,777,216 is told as 16 MiB.
      words += std::to_string(error.limit >> 20);
      words += " MiB, too big for a display file";
      return words;
    case ViewErrorKind::writesBelow:
      words = "it writes below line ";
      words += std::to_string(error.limit);
      // The same kind serves two limits: the fixed one for all files, and another that depends on
      // the file's size. The words tell them apart by comparing the number, so the reader learns
      // whether a larger file could draw more lines.
      words += error.limit == kMostLines ? ", the most lines a display file may have"
                                         : ", more lines than a file of its size may draw";
      return words;
    case ViewErrorKind::linesPastEnd:
      return "--lines " + error.value + " starts past the end: it has " +
             std::to_string(error.number) + " lines";
    case ViewErrorKind::cursorMovesForBoard:
      words = "it is drawn with cursor moves, which --to ";
      words += error.value;
      words += " cannot write: write it with --ansi";
      return words;
    default:
      return {};
  }
}

// The words of a failure to draw the picture. `number` and `amount` change their meaning with the
// kind: for a line too tall they are the line and its rows, for a band of the wrong height the
// rows asked for and the pixels drawn.
std::string pictureWords(const ViewError& error) {
  // A part chosen with --lines helps only when no line is too tall by
  // itself.
  std::string most = "a picture is at most " + std::to_string(error.limit) + " rows of text";
  // A limit other than the usual one comes from the way this picture is drawn, and "so drawn" says
  // that it is not the general one. Just the two cases about height use the sentence.
  if (error.limit != kPictureRows) most += " so drawn";
  switch (error.kind) {
    case ViewErrorKind::noTextToDraw:
      return "no text to draw";
    case ViewErrorKind::pictureTooWide:
      return std::to_string(error.amount) + " columns wide: a picture is at most " +
             std::to_string(error.limit) + " columns wide";
    case ViewErrorKind::pictureWidth:
      return "a picture is 1 to " + std::to_string(error.limit) + " columns wide";
    case ViewErrorKind::lineTooTall:
      return "line " + std::to_string(error.number) + " alone is " + std::to_string(error.amount) +
             " rows tall: " + most + ", and no --lines range can draw it";
    case ViewErrorKind::pictureTooTall:
      return std::to_string(error.amount) + " rows tall: " + most +
             "; draw a part of it with --lines FIRST-LAST";
    case ViewErrorKind::pictureLibraryDown:
      return "the picture library could not start";
    case ViewErrorKind::pictureLibrarySaid:
      return error.value;
    case ViewErrorKind::pictureInterlaced:
      return "the picture library drew an interlaced picture";
    case ViewErrorKind::pngLibraryDown:
      return "the PNG library could not start";
    case ViewErrorKind::pngLibrarySaid:
      return "the PNG library failed: " + error.value;
    case ViewErrorKind::pictureDrewNothing:
      return "the picture library drew nothing";
    case ViewErrorKind::pictureBandHeight:
      return "the picture library drew a band " + std::to_string(error.amount) +
             " pixels tall for " + std::to_string(error.number) + " rows";
    case ViewErrorKind::pictureBandsUnlike:
      return "the picture library drew the bands of a picture unlike each other";
    case ViewErrorKind::frameNotPng:
      return "the picture library drew a frame that is no PNG picture";
    case ViewErrorKind::framesUnlike:
      return "the picture library drew the two frames of a blink unlike each other";
    case ViewErrorKind::pictureUnavailable:
      return "this kstnview was built without libansilove";
    default:
      return {};
  }
}

}  // namespace

std::string describe(const ViewError& error) {
  // Fetched before the switch because two cases use it: alone as the whole reason, and in brackets
  // after kstnview's own words.
  const std::string system = platform::reasonText(error.failure.system);
  switch (error.kind) {
    case ViewErrorKind::none:
      return {};
    case ViewErrorKind::system:
      return system;
    case ViewErrorKind::isDirectory:
      return "Is a directory";
    case ViewErrorKind::linkWithoutName:
      return "the file this link leads to has no name to replace (" + system + ")";
    case ViewErrorKind::isInput:
      return "is the input file; writing there would destroy it";
    case ViewErrorKind::inputRenamedHere:
      return "the input file was renamed to this name meanwhile, and has been replaced";
    case ViewErrorKind::pagerExited:
      return "pager '" + error.value + "' exited with status " + std::to_string(error.number);
    case ViewErrorKind::pagerSignalled:
      return "pager '" + error.value + "' was ended by signal " + std::to_string(error.number);
    default:
      break;
  }
  // The order of the three does not matter as long as each kind is worded in just one of them. A
  // new kind needs a case in one of the helpers or in the switch above; with none it would end as
  // an empty reason, and the line would stop after its lead.
  std::string words = commandLineWords(error);
  if (words.empty()) words = inputWords(error);
  if (words.empty()) words = pictureWords(error);
  return words;
}

int fail(std::string_view what, const ViewError& error) {
  // The whole line is built first and handed over in one call, unlike the line for lack of memory
  // below.
  std::string message;
  const auto put = [&message](std::string_view piece) { message += piece; };
  // `folder` is filled only when the failure is about a folder, and then it takes the place of the
  // file's name: the line names what failed, not what was asked for.
  putLead(error.folder.empty() ? what : std::string_view(error.folder), put);
  // The reason goes through putShown as well, since it can quote what was typed, a pager's command
  // or a library's message. The line end is added after it, being itself a control byte.
  base::putShown(describe(error), put);
  message += '\n';
  platform::writeStandardError(message);
  return 1;
}

// Kept apart from fail() because that one builds strings, and an allocation that failed here would
// throw again while the first failure is being told.
int failForMemory(std::string_view what) {
  // Written piece by piece: building the line could itself need memory.
  const auto put = [](std::string_view piece) { platform::writeStandardError(piece); };
  putLead(what, put);
  put("out of memory\n");
  return 1;
}

}  // namespace kstn::view
