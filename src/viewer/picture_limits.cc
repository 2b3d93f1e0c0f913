// The limits of a picture, checked before the picture library is asked: the
// same for a kstnview with the library and one without.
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

std::string pictureRefusal(const DisplayFile& file, uint32_t firstLine) {
  if (!hasCharacters(file)) return "no text to draw";
  const uint16_t columns = pictureColumns(file);
  if (!pictureWidthFits(columns)) {
    return std::to_string(columns) + " columns wide: a picture is at most " +
           std::to_string(kPictureColumns) + " columns wide";
  }
  const uint64_t rows = screenRows(file, columns);
  if (rows <= kPictureRows) return {};
  // A part chosen with --lines helps only when no line is too tall by
  // itself.
  const std::string most = "a picture is at most " + std::to_string(kPictureRows) + " rows of text";
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const uint64_t alone = lineRows(file.lines[i], columns);
    if (alone > kPictureRows) {
      return "line " + std::to_string(firstLine + i) + " alone is " + std::to_string(alone) +
             " rows tall: " + most + ", and no --lines range can draw it";
    }
  }
  return std::to_string(rows) + " rows tall: " + most +
         "; draw a part of it with --lines FIRST-LAST";
}

}  // namespace kstn::view
