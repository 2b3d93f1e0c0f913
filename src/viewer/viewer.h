// The kstnview program: the command line, the input, the chosen form and
// where it goes. Every failure is one line on standard error naming the
// file and the reason, and status 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/display_file.h"
#include "viewer/help_text.h"
#include "viewer/messages.h"
#include "viewer/options.h"

namespace kstn::view {

// Runs kstnview; returns the exit status (0, or 1 after a failure). Running
// out of memory anywhere is a failure like any other: one line, status 1.
int runViewer(const std::vector<std::string>& arguments);

}  // namespace kstn::view
