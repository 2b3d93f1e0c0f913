#include "viewer/ansi_form.h"

#include <string_view>

#include "viewer/sauce.h"

namespace kstn::view {

namespace {

void appendSgr(std::string& out, const Cell& cell) {
  out += "\x1b[0";
  if (base::isBright(cell.foreground)) out += ";1";
  // A bright background is shown so with the record's iCE flag, which it
  // sets; a blinking cell comes only from a file without it.
  if (base::isBright(cell.background) || cell.blink) out += ";5";
  out += ";3";
  out += static_cast<char>('0' + base::ansiNumber(cell.foreground));
  out += ";4";
  out += static_cast<char>('0' + base::ansiNumber(cell.background));
  out += 'm';
}

// What of a CP437 byte may reach the file, for the text and the SAUCE title
// alike: a viewer that shows the record (or `cat` on the file) must meet no
// control byte in either.
char shownByte(uint8_t character) {
  if (base::isControlByte(character)) return kShownForControl;
  return static_cast<char>(character);
}

}  // namespace

std::string ansiForm(const DisplayFile& file, const std::string& title,
                     const base::CalendarDate& date, const PictureOptions& picture) {
  std::string out;
  bool started = false;
  Cell shown;
  for (const Line& line : file.lines) {
    for (const Cell& cell : line) {
      if (!started || shown.foreground != cell.foreground || shown.background != cell.background ||
          shown.blink != cell.blink) {
        appendSgr(out, cell);
        shown = cell;
        started = true;
      }
      out += shownByte(cell.character);
    }
    const bool wrapped = file.columns > 0 && !line.empty() && line.size() % file.columns == 0;
    if (!wrapped) out += "\r\n";
  }
  out += "\x1b[0m";

  SauceFields fields;
  for (const char c : std::string_view(title).substr(0, kSauceTitleBytes)) {
    fields.title += shownByte(static_cast<uint8_t>(c));
  }
  fields.date = date;
  fields.fileBytes = out.size();
  fields.columns = file.columns;
  fields.lines = file.lines.size();
  fields.iceColours = usesIceColours(file);
  // What the picture options say, only when given: without them the record
  // is as it always was (legacy spacing and aspect, IBM VGA).
  if (picture.cellWidth != 0) {
    fields.letterSpacing = picture.cellWidth == 9 ? kNinePixelSpacing : kEightPixelSpacing;
  }
  if (picture.dosAspect) fields.aspectRatio = kLegacyDeviceAspect;
  fields.font = picture.fontOrDefault().sauceName;
  out += kCtrlZ;
  out += sauceRecord(fields);
  return out;
}

}  // namespace kstn::view
