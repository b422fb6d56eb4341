#pragma once

#include <cstdint>

namespace quavora {

// A calendar date as year * 10000 + month * 100 + day, so later dates have larger keys.
using DateKey = std::int32_t;

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The date a file gets when its time cannot be held in the DOS date-and-time form.
inline constexpr CivilDate kDosFallbackDate{1899, 12, 30};

constexpr DateKey DateKeyOf(const CivilDate& d) { return d.year * 10000 + d.month * 100 + d.day; }

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Years 1 to 9999, months 1 to 12, days within the Gregorian month.
bool IsValidDate(const CivilDate& date);
// The date that lies `days` calendar days after `date` (before it when negative).
CivilDate MoveDays(const CivilDate& date, std::int64_t days);

}  // namespace quavora
