// The PNG form of a kstnview built without libansilove.
#include "viewer/png_form.h"

namespace kstn::view {

bool pngAvailable() { return false; }

PngResult pngForm(std::string, uint16_t, bool, const PictureOptions&) {
  return PngResult{{}, "this kstnview was built without libansilove"};
}

}  // namespace kstn::view
