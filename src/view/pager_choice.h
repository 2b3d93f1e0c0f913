// Whether kstnview's output goes through a pager, and which: as git and man
// do it, only text meant for a person at a terminal is paged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "view/options.h"

namespace kstn::view {

// The pager command for this run, or none to print directly. None unless
// the form is the terminal or the text form, the output is standard output
// (no -o), standard output is a terminal and --no-pager was not given.
// The command is $KSTNVIEW_PAGER when set, else $PAGER when set, else the
// system's pager (less; none on Windows); a variable set to the empty text
// means no pager.
std::optional<std::string> pagerFor(const ViewerOptions& options);

// Shows `bytes` through `pager`. Returns false when the pager could not be
// started, so that the caller prints them itself; true once the pager has
// ended, however it ended (a pager quit early is no error). LESS=FRX and
// LESSCHARSET=utf-8 are set for it when unset: a listing that fits one
// screen is simply printed, with its colours and box characters.
bool showThroughPager(const std::string& pager, std::string_view bytes);

}  // namespace kstn::view
