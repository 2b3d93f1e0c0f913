// The limits of a picture, checked before the picture library is asked: the
// same for a kstnview with the library and one without.
#include <algorithm>
#include <string>

#include "viewer/png_form.h"

namespace kstn::view {

namespace {

bool hasCharacters(const DisplayFile& file) {
  for (const Line& line : file.lines) {
    if (!line.empty()) return true;
  }
  return false;
}

// The columns a picture is drawn in: the file's width, or the width its
// SAUCE record gives when that is too wide to be used at all.
uint16_t pictureColumns(const DisplayFile& file) {
  return file.sauceColumns > file.columns ? file.sauceColumns : file.columns;
}

}  // namespace

bool pictureWidthFits(uint16_t columns) { return columns >= 1 && columns <= kPictureColumns; }

uint32_t mostPictureRows(uint16_t columns, const PictureOptions& picture) {
  // Pixels a row of text, and a column, in the finished picture: the DOS
  // aspect stretches the rows by 1.35 (rounded up here), the scale both.
  uint64_t rowPixels = uint64_t{picture.fontOrDefault().cellHeight} * picture.scale;
  if (picture.dosAspect) rowPixels = (rowPixels * 135 + 99) / 100;
  const uint64_t widthPixels = uint64_t{columns} * picture.pixelsWide() * picture.scale;
  uint64_t rows = kPicturePixelRows / rowPixels;
  // A stretched or scaled picture is made again in full colour, four bytes
  // a pixel: it is held to a quarter of the largest plain picture's area.
  if (picture.dosAspect || picture.scale > 1) {
    const uint64_t area = uint64_t{kPictureColumns} * 8 * kPicturePixelRows / 4;
    rows = std::min<uint64_t>(rows, area / (widthPixels * rowPixels));
  }
  return static_cast<uint32_t>(rows);
}

ViewError pictureRefusal(const DisplayFile& file, uint32_t firstLine,
                         const PictureOptions& picture) {
  if (!hasCharacters(file)) return ViewError(ViewErrorKind::noTextToDraw);
  const uint16_t columns = pictureColumns(file);
  if (!pictureWidthFits(columns)) {
    ViewError error(ViewErrorKind::pictureTooWide);
    error.amount = columns;
    error.limit = kPictureColumns;
    return error;
  }
  const uint64_t rows = screenRows(file, columns);
  const uint32_t mostRows = mostPictureRows(columns, picture);
  if (rows <= mostRows) return {};
  // A part chosen with --lines helps only when no line is too tall by
  // itself.
  ViewError error(ViewErrorKind::pictureTooTall);
  error.amount = rows;
  error.limit = mostRows;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const uint64_t alone = lineRows(file.lines[i], columns);
    if (alone > mostRows) {
      error.kind = ViewErrorKind::lineTooTall;
      error.number = firstLine + i;
      error.amount = alone;
      break;
    }
  }
  return error;
}

}  // namespace kstn::view
