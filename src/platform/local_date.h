// The one conversion of each platform's time to a day of the local
// calendar, the time zone's rules for that day applied: today's date
// (process.h) and a file's date of change (kstnview) both take it. Written
// in process_posix.cc and process_win32.cc.
#pragma once

#include "base/calendar_date.h"

#ifdef _WIN32
#include "platform/windows_preamble.h"
#else
#include <ctime>
#endif

namespace kstn::platform {

#ifdef _WIN32
// A file time (UTC); the empty date when the system cannot convert it.
base::CalendarDate localDateOf(const FILETIME& universal);
// A time already local, as GetLocalTime gives it.
base::CalendarDate dateOf(const SYSTEMTIME& local);
#else
// Seconds since 1970 (UTC); the empty date when the system cannot convert them.
base::CalendarDate localDateOf(std::time_t seconds);
#endif

}  // namespace kstn::platform
