/*
 * Tests NO_COLOR and TERM values passed in as pointers; only environmentRefusesColour reads the
 * process's environment, and getenv's null for an unset variable passes straight through.
 */
#include "base/colour_environment.h"

#include <cstdlib>
#include <string_view>

namespace kstn::base {

bool isDumbTerminal(const char* term) {
  return term != nullptr && std::string_view(term) == "dumb";
}

bool colourRefused(const char* noColour, const char* term) {
  if (noColour != nullptr && noColour[0] != '\0') return true;
  return isDumbTerminal(term);
}

bool environmentRefusesColour() {
  return colourRefused(std::getenv("NO_COLOR"), std::getenv("TERM"));
}

}  // namespace kstn::base
