// kstnview's one way to tell of a failure: one line on standard error,
// "kstnview: WHAT: REASON", every name in it shown without a control byte
// (base::putShown), and status 1.
#pragma once

#include <string>
#include <string_view>

#include "viewer/platform/view_files.h"

namespace kstn::view {

inline constexpr std::string_view kProgram = "kstnview";
// Why an output that is the input is refused, wherever that is found out.
inline constexpr std::string_view kOutputIsInput =
    "is the input file; writing there would destroy it";

// Writes "kstnview: WHAT: REASON" (or "kstnview: REASON" for an empty
// `what`) and a line end to standard error; returns 1, the exit status.
int fail(std::string_view what, std::string_view reason);

// The same for a failure of kstnview's files, in the system's words and
// what more there is to say of it; a failure that is about a folder names
// the folder instead of `what`.
int fail(std::string_view what, const platform::ViewFailure& failure);
int fail(std::string_view what, const platform::Failure& failure);

// The words for a failure: the system's own ("No such file or directory"),
// and what kstnview has to add.
std::string describe(const platform::ViewFailure& failure);

// The line for running out of memory, naming `what` (the input) when it is
// not empty; returns 1. It needs no memory of its own.
int failForMemory(std::string_view what);

}  // namespace kstn::view
