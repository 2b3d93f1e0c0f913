// kstnview's one way to tell of a failure: one line on standard error,
// "kstnview: WHAT: REASON", every name in it shown without a control byte
// (base::putShown), and status 1. The only place a ViewError is worded.
#pragma once

#include <string>
#include <string_view>

#include "viewer/platform/view_error.h"

namespace kstn::view {

inline constexpr std::string_view kProgram = "kstnview";

// Writes "kstnview: WHAT: REASON" and a line end to standard error, WHAT
// being `what` (the file the failure is about; "kstnview: REASON" for an
// empty one), or the folder when the failure is about a folder; returns 1,
// the exit status.
int fail(std::string_view what, const ViewError& error);

// The words for a failure (REASON): the system's own ("No such file or
// directory") with what kstnview has to add, or kstnview's own.
std::string describe(const ViewError& error);

// The line for running out of memory, naming `what` (the input) when it is
// not empty; returns 1. It needs no memory of its own.
int failForMemory(std::string_view what);

}  // namespace kstn::view
