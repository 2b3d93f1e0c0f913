// kstnview's one failure: what went wrong, as a kind, and the few values
// its message needs. Made wherever a failure is found, from the command
// line to the files; worded only by kstnview's message code (messages.cc),
// which names the file or folder it is about.
#pragma once

#include <cstdint>
#include <string>

#include "platform/result.h"

namespace kstn::view {

enum class ViewErrorKind : uint8_t {
  none,
  // Of the system: `failure` in the system's words, and what more there is
  // to say of it.
  system,
  isDirectory,       // a directory where a file is wanted
  linkWithoutName,   // a link whose file has no name to be replaced
  isInput,           // the output is the input: writing there would destroy it
  inputRenamedHere,  // the input was renamed to the output's name while that was
                     // replaced, too late to be told apart (no exchange of names)
  // Of the command line: `option` (the option as the message names it),
  // `value` (as typed) and `other`.
  unknownOption,       // `value`: the argument
  missingValue,        // `option` given last, without its value
  emptyOutput,         // -o with an empty name
  badColour,           // --colour `value`
  badKind,             // --from or --to (`option`) `value`
  badCellWidth,        // --cell-width `value`
  badScale,            // --scale `value`
  badFont,             // --font `value`
  badLines,            // --lines `value`, not FIRST-LAST or FIRST-
  lineNumberTooLarge,  // --lines `value`
  lineNumberZero,      // --lines `value`
  linesBackwards,      // --lines `value`
  twoForms,            // the options of two forms: `option` and `other`
  twoBoardForms,       // --to `value` and --to `other`
  twoInputs,           // two FILEs: `value` and `other`
  pngUnavailable,      // --png or --apng (`option`) in a build without libansilove
  pngToTerminal,       // --png or --apng (`option`) with a terminal for its output
  // Of the input and its form.
  inputTooLarge,        // past `limit` bytes
  writesBelow,          // a reader's: below line `limit`, the most lines of a
                        // display file or of a file of its size
  linesPastEnd,         // --lines `value` starts past the end of `number` lines
  cursorMovesForBoard,  // --to `value` cannot write a file drawn with cursor moves
  // Of the picture.
  noTextToDraw,
  pictureTooWide,      // `amount` columns: `limit` at most
  pictureWidth,        // asked for a width outside 1 to `limit` columns
  lineTooTall,         // line `number` alone is `amount` rows: `limit` at most
  pictureTooTall,      // `amount` rows: `limit` at most
                       // (fewer than a plain picture's when so drawn)
  pictureLibraryDown,  // the picture library could not start
  pictureLibrarySaid,  // `value`: the picture library's own words
  pictureDrewNothing,
  pictureBandHeight,   // a band `amount` pixels tall for `number` rows
  pictureBandsUnlike,  // bands of one picture drawn unlike each other
  pictureInterlaced,   // the picture library drew an interlaced picture
  frameNotPng,         // a frame of the blink that is no PNG picture
  framesUnlike,        // the two frames of a blink drawn unlike each other
  pngLibraryDown,      // the PNG library could not start
  pngLibrarySaid,      // `value`: the PNG library's own words
  pictureUnavailable,  // a build without libansilove
  // Of the pager (`value`, the command).
  pagerExited,     // with status `number`
  pagerSignalled,  // by signal `number`
};

struct ViewError {
  ViewError() = default;
  // The system's failure; none when `system` is none.
  ViewError(platform::Failure system,  // NOLINT: implicit, a system failure is one
            ViewErrorKind what = ViewErrorKind::system)
      : kind(system.error != 0 ? what : ViewErrorKind::none), failure(system) {}
  explicit ViewError(ViewErrorKind what) : kind(what) {}

  ViewErrorKind kind = ViewErrorKind::none;
  platform::Failure failure;  // the system's, for the kinds of the system
  // The folder the failure is about, when it is not about the file named
  // (a folder the user may not write in).
  std::string folder;
  std::string option;
  std::string value;
  std::string other;
  uint64_t number = 0;
  uint64_t amount = 0;
  uint64_t limit = 0;

  bool failed() const { return kind != ViewErrorKind::none; }
};

}  // namespace kstn::view
