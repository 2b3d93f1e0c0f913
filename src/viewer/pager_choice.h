// Whether kstnview's output goes through a pager, and which: as git and man
// do it, only text meant for a person at a terminal is paged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "viewer/options.h"

namespace kstn::view {

// The pager command for this run, or none to print directly. None unless
// the form is the terminal or the text form, the output is standard output
// (no -o), standard output is a terminal and --no-pager was not given.
// The command is $KSTNVIEW_PAGER when set, else $PAGER when set, else the
// system's pager (less; none on Windows), which a dumb terminal (TERM=dumb)
// cannot run: there it is none. A command of blanks only, the empty text
// included, means no pager.
std::optional<std::string> pagerFor(const ViewerOptions& options);

struct Paging {
  // False when the pager could not be started: nothing was shown, and the
  // caller prints the bytes itself.
  bool started = false;
  // Why the run fails although the bytes went to the pager, for a pager
  // that ended with a status but 0 or by a signal ("pager 'false' exited
  // with status 1", "pager 'less' was ended by signal 9"). None when it
  // ended with 0, quitting before the end included.
  ViewError failure;
};

// Shows `bytes` through `pager`. LESS=FRX and LESSCHARSET=utf-8 are set
// for it when unset: a listing that fits one screen is simply printed, with
// its colours and box characters.
Paging showThroughPager(const std::string& pager, std::string_view bytes);

}  // namespace kstn::view
