#pragma once

#include <optional>

#include "base/calendar.h"
#include "platform/filesystem.h"

namespace quavora {

// A moment in local time, with the local time's distance from UTC at that moment.
struct LocalDateTime {
  CivilDate date;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int offsetMinutes = 0;  // local time less UTC: +120 for 14:00 local at 12:00 UTC
};

// The file time in local time, as DosDateOf takes it (on Windows by the bias in force now);
// none when the system cannot convert it.
std::optional<LocalDateTime> LocalDateTimeOf(FileTime time);

}  // namespace quavora
