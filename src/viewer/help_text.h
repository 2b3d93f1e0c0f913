// The text of kstnview --help: the usage, the forms, the options and the
// exit statuses, from the tables and constants they describe (the picture
// limits, the system's pager).
#pragma once

#include <string>

namespace kstn::view {

std::string helpText();

}  // namespace kstn::view
