/*
 * Writes the closing banner and the two counts to the console as one fixed sequence of colour
 * changes and pieces of text.
 */
#include "console/console_summary.h"

#include "console/console.h"
#include "base/product_text.h"
#include "numbers/int_field.h"

namespace kstn::console {

namespace {

// PC text colours, on black.
constexpr uint8_t kLightBlue = 9;
constexpr uint8_t kLightGreen = 10;
constexpr uint8_t kLightCyan = 11;
constexpr uint8_t kLightRed = 12;
constexpr uint8_t kYellow = 14;
constexpr uint8_t kWhite = 15;

// White is set again after the number, so the second count line begins in the same white that
// writeConsoleSummary sets before the first.
void writeCount(int16_t count, std::string_view what) {
  write("Wrote ");
  setColour(kLightRed);
  write(numbers::intField(count, 1));
  setColour(kWhite);
  write(what);
  endLine();
}

}  // namespace

void writeConsoleSummary(int16_t validated, int16_t purged) {
  setColour(kLightBlue);
  endLine();
  write("    ");
  write(base::kProductName);
  setColour(kLightCyan);
  write(" ");
  write(base::kProductTitle);
  endLine();
  setColour(kYellow);
  write(base::kNoticeFirstPart);
  setColour(kLightGreen);
  write(base::kNoticeSecondPart);
  endLine();
  endLine();
  setColour(kWhite);
  writeCount(validated, " Validated Users.");
  writeCount(purged, " Purged Users.");
  endLine();
}

}  // namespace kstn::console
