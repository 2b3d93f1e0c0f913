// A day of the local calendar, as the system tells it and as the SAUCE
// record and the listings' dates write it.
#pragma once

#include <cstdint>

namespace kstn::base {

struct CalendarDate {
  uint16_t year = 0;  // e.g. 1996
  uint8_t month = 0;  // 1 to 12
  uint8_t day = 0;    // 1 to 31
};

}  // namespace kstn::base
