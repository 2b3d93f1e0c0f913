#include "base/colour_environment.h"

#include <cstdlib>
#include <string_view>

namespace kstn::base {

bool colourRefused(const char* noColour, const char* term) {
  if (noColour != nullptr && noColour[0] != '\0') return true;
  return term != nullptr && std::string_view(term) == "dumb";
}

bool environmentRefusesColour() {
  return colourRefused(std::getenv("NO_COLOR"), std::getenv("TERM"));
}

}  // namespace kstn::base
