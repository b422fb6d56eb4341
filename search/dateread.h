#pragma once

#include <optional>
#include <string_view>

#include "base/calendar.h"
#include "base/regional.h"

namespace quavora {

enum class DateOrder {
  DayMonthYear,
  DayYearMonth,
  MonthDayYear,
  MonthYearDay,
  YearMonthDay,
  YearDayMonth
};

// The order in which d, m and y (either case) first appear in a short date pattern. A letter
// the pattern lacks follows the ones it holds, in the usual order after the first one (d-m-y,
// m-d-y, y-m-d); a pattern without any of them reads day, month, year.
DateOrder DateOrderOfPattern(std::string_view pattern);

// Reads a date text by the regional order and separator: spaces skipped, one to three digit
// groups, two-digit years completed into the window around today's year, Gregorian validity.
std::optional<CivilDate> ReadDate(std::string_view text, const RegionalSettings& settings,
                                  const CivilDate& today);

}  // namespace quavora
