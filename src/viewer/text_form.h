// The text without colour, in UTF-8, for mail or a forum post.
#pragma once

#include <string>

#include "viewer/display_file.h"

namespace kstn::view {

// Each line's characters through the CP437 table, then LF; every line,
// the last one included, ends with LF. No control byte but those LFs.
std::string textForm(const DisplayFile& file);

}  // namespace kstn::view
