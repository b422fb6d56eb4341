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

enum class DateField { Day, Month, Year };

constexpr std::array kAllOrders{DateOrder::DayMonthYear, DateOrder::DayYearMonth,
                                DateOrder::MonthDayYear, DateOrder::MonthYearDay,
                                DateOrder::YearMonthDay, DateOrder::YearDayMonth};

// The fields of an order as they stand in a date text.
constexpr std::array<DateField, kMaxDateGroups> Fields(DateOrder order) {
  using F = DateField;
  switch (order) {
    case DateOrder::DayMonthYear:
      return {F::Day, F::Month, F::Year};
    case DateOrder::DayYearMonth:
      return {F::Day, F::Year, F::Month};
    case DateOrder::MonthDayYear:
      return {F::Month, F::Day, F::Year};
    case DateOrder::MonthYearDay:
      return {F::Month, F::Year, F::Day};
    case DateOrder::YearMonthDay:
      return {F::Year, F::Month, F::Day};
    case DateOrder::YearDayMonth:
      return {F::Year, F::Day, F::Month};
  }
  return {F::Day, F::Month, F::Year};
}

DateOrder UsualOrderAfter(DateField first) {
  switch (first) {
    case DateField::Day:
      return DateOrder::DayMonthYear;
    case DateField::Month:
      return DateOrder::MonthDayYear;
    case DateField::Year:
      return DateOrder::YearMonthDay;
  }
  return DateOrder::DayMonthYear;
}

std::optional<DateField> FieldOfLetter(char c) {
  switch (c) {
    case 'd':
    case 'D':
      return DateField::Day;
    case 'm':
    case 'M':
      return DateField::Month;
    case 'y':
    case 'Y':
      return DateField::Year;
    default:
      return std::nullopt;
  }
}

// The position of a field in a date text of that order.
int PositionOf(DateOrder order, DateField field) {
  const std::array<DateField, kMaxDateGroups> fields = Fields(order);
  for (int k = 0; k < kMaxDateGroups; ++k)
    if (fields[k] == field) return k;
  return 0;
}

}  // namespace

DateOrder DateOrderOfPattern(std::string_view pattern) {
  std::array<DateField, kMaxDateGroups> seen{};
  int count = 0;
  const auto note = [&](DateField field) {
    for (int k = 0; k < count; ++k)
      if (seen[k] == field) return;
    seen[count++] = field;
  };
  for (const char c : pattern) {
    if (count == kMaxDateGroups) break;
    if (const std::optional<DateField> field = FieldOfLetter(c)) note(*field);
  }
  if (count == 0) return DateOrder::DayMonthYear;
  for (const DateField field : Fields(UsualOrderAfter(seen[0]))) note(field);
  for (const DateOrder order : kAllOrders)
    if (Fields(order) == seen) return order;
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
    // Day and month in the order they have in the pattern; the year is this year.
    const bool dayFirst = PositionOf(order, DateField::Day) < PositionOf(order, DateField::Month);
    date.day = value(dayFirst ? 0 : 1);
    date.month = value(dayFirst ? 1 : 0);
  } else {
    const int yearIndex = PositionOf(order, DateField::Year);
    date = {value(yearIndex), value(PositionOf(order, DateField::Month)),
            value(PositionOf(order, DateField::Day))};
    if (groups[yearIndex].digits <= 2) date.year = CompleteYear(date.year, today.year);
  }
  if (!IsValidDate(date)) return std::nullopt;
  return date;
}

}  // namespace quavora
