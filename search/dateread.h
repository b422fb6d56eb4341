#pragma once

#include <optional>
#include <string_view>

#include "base/calendar.h"
#include "base/regional.h"

namespace quavora {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// The order in which the first d, m and y (either case) appear in a short date pattern.
DateOrder DateOrderOfPattern(std::string_view pattern);

// Reads a date text by the regional order and separator: spaces skipped, one to three digit
// groups, two-digit years completed into the window around today's year, Gregorian validity.
std::optional<CivilDate> ReadDate(std::string_view text, const RegionalSettings& settings,
                                  const CivilDate& today);

}  // namespace quavora
