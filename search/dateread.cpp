#include "search/dateread.h"

#include <array>
#include <cstdint>
#include <limits>

namespace quavora {
namespace {

inline constexpr int kMaxDateGroups = 3;
// Two-digit years fall from this many years before today's year ...
inline constexpr int kYearWindowBefore = 50;
// ... to this many after it.
inline constexpr int kYearWindowAfter = 49;

bool IsTrailingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\b';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int FloorMod(int value, int divisor) {
  const int r = value % divisor;
  return r < 0 ? r + divisor : r;
}

// The year with the last two digits `twoDigits` that lies in the window around `todayYear`.
int CompleteYear(int twoDigits, int todayYear) {
  const int first = todayYear - kYearWindowBefore;
  int year = first - FloorMod(first, 100) + twoDigits;
  if (year < first) year += 100;
  static_assert(kYearWindowBefore + kYearWindowAfter + 1 == 100);
  return year;
}

struct DateGroup {
  std::int64_t value = 0;
  int digits = 0;
};

}  // namespace

DateOrder DateOrderOfPattern(std::string_view pattern) {
  // The first of d, m and y decides; the remaining two keep their usual order after it.
  for (const char c : pattern) {
    switch (c) {
      case 'd':
      case 'D':
        return DateOrder::DayMonthYear;
      case 'm':
      case 'M':
        return DateOrder::MonthDayYear;
      case 'y':
      case 'Y':
        return DateOrder::YearMonthDay;
      default:
        break;
    }
  }
  return DateOrder::DayMonthYear;
}

std::optional<CivilDate> ReadDate(std::string_view text, const RegionalSettings& settings,
                                  const CivilDate& today) {
  while (!text.empty() && IsTrailingBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;

  const char separator = settings.dateSeparator;
  std::array<DateGroup, kMaxDateGroups> groups{};
  int count = 0;
  DateGroup current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = IsDigit(c);
    if (digit) {
      current.value = current.value * 10 + (c - '0');
      ++current.digits;
      // Too large for a signed 32-bit group; stop counting before the value can grow further.
      if (current.value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    } else if (c == ' ' && separator != ' ') {
      continue;
    } else if (c != separator) {
      return std::nullopt;
    }
    // A separator ends the current group, and so does a digit that ends the text.
    if (c == separator || (digit && i + 1 == text.size())) {
      if (current.digits == 0) return std::nullopt;
      groups[count++] = current;
      current = DateGroup{};
      // A separator after the third group would begin a fourth.
      if (c == separator && count == kMaxDateGroups) return std::nullopt;
    }
  }
  if (count == 0) return std::nullopt;

  const DateOrder order = DateOrderOfPattern(settings.shortDatePattern);
  const auto value = [&](int k) { return static_cast<int>(groups[k].value); };
  CivilDate date{today.year, today.month, 0};
  if (count == 1) {
    date.day = value(0);
  } else if (count == 2) {
    const bool dayFirst = order == DateOrder::DayMonthYear;
    date.day = value(dayFirst ? 0 : 1);
    date.month = value(dayFirst ? 1 : 0);
  } else {
    int yearIndex = 2;
    switch (order) {
      case DateOrder::DayMonthYear:
        date = {value(2), value(1), value(0)};
        break;
      case DateOrder::MonthDayYear:
        date = {value(2), value(0), value(1)};
        break;
      case DateOrder::YearMonthDay:
        date = {value(0), value(1), value(2)};
        yearIndex = 0;
        break;
    }
    if (groups[yearIndex].digits <= 2) date.year = CompleteYear(date.year, today.year);
  }
  if (!IsValidDate(date)) return std::nullopt;
  return date;
}

}  // namespace quavora
