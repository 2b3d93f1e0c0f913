// The ansilove CLI (Debian's ansilove), the outside reader that judges
// kstnview's readers: its picture of a file, for comparing with its picture
// of kstnview's own ANSI form of the same file.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kstn::testing {

inline constexpr const char* kAnsilove = "/usr/bin/ansilove";

// Whether the CLI is installed.
bool haveAnsilove();

// The CLI's picture of `file` in `dir`, drawn with `flags` (-i, -S, -t pcb,
// ...), or "" with a failure of the test.
std::string drawnByAnsilove(const TempDir& dir, const std::string& file,
                            const std::vector<std::string>& flags);

}  // namespace kstn::testing
