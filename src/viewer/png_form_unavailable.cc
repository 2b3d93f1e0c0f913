// The PNG form of a kstnview built without libansilove.
#include "viewer/png_form.h"

namespace kstn::view {

bool pngAvailable() { return false; }

namespace {

// The bytes stay empty and only the error is set, so a caller that checks the error handles this
// like any failed drawing.
PngResult unavailable() { return PngResult{{}, ViewError(ViewErrorKind::pictureUnavailable)}; }

}  // namespace

PngResult pngForm(std::string, const PictureDrawing&) { return unavailable(); }

PngResult bandedPngForm(const DisplayFile&, const PictureDrawing&, const BandPlan&) {
  return unavailable();
}

// Leaves the file's lines in place, whereas the libansilove build empties them when drawing whole.
PngResult pictureForm(DisplayFile&, const PictureDrawing&, const std::string&,
                      const base::CalendarDate&) {
  return unavailable();
}

// Fails even without a blinking cell, and hides no characters in the file.
PngResult animatedPictureForm(DisplayFile&, const PictureDrawing&, const std::string&,
                              const base::CalendarDate&) {
  return unavailable();
}

}  // namespace kstn::view
