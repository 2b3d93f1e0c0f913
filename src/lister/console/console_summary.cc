/*
 * Shows the banner and the two counts by alternating setColour and write in a fixed order.
 */
#include "lister/console/console_summary.h"

#include "base/product_text.h"
#include "lister/console/console.h"
#include "lister/numbers/int_field.h"

namespace kstn::console {

namespace {

using enum base::PcColour;  // the summary's colours, on black

// Sets white again after the light red number; writeConsoleSummary is in white when it calls this,
// so both count lines look alike.
void writeCount(int16_t count, std::string_view what) {
  write("Wrote ");
  setColour(lightRed);
  write(numbers::intField(count, 1));
  setColour(white);
  write(what);
  endLine();
}

}  // namespace

void writeConsoleSummary(int16_t validated, int16_t purged) {
  setColour(lightBlue);
  endLine();
  write("    ");
  write(base::kProductName);
  setColour(lightCyan);
  write(" ");
  write(base::kProductTitle);
  endLine();
  setColour(yellow);
  write(base::kNoticeFirstPart);
  setColour(lightGreen);
  write(base::kNoticeSecondPart);
  endLine();
  endLine();
  setColour(white);
  writeCount(validated, " Validated Users.");
  writeCount(purged, " Purged Users.");
  endLine();
}

}  // namespace kstn::console
