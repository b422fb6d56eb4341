/*
 * Reads typed dates with ReadDate and checks the resulting CivilDate or the refusal. The short
 * date pattern gives the order of day, month and year, the separator is a setting of its own, and
 * today's date supplies whatever the text leaves out. A table of named cases runs as one
 * parameterised test, while separate tests fix the window for two-digit years and the order that
 * DateOrderOfPattern derives from a pattern.
 */
#include "search/dateread.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quavora {
namespace {

// June has 30 days, so a lone '31' fails today.
constexpr CivilDate kToday{2025, 6, 15};

// Pattern and separator are set independently, and the separators inside the pattern do not count:
// with "dd/mm/yyyy" and a dot, 31.05.2018 is read and 31/05/2018 fails.
RegionalSettings Settings(std::string pattern, char separator) {
  RegionalSettings s;
  s.shortDatePattern = std::move(pattern);
  s.dateSeparator = separator;
  return s;
}

struct DateCase {
  const char* name;
  std::string pattern;
  char separator;
  // Spaces are skipped anywhere unless the space is itself the separator; then two in a row
  // enclose an empty group and the date fails. Tabs and other controls are tolerated at the end
  // but not inside.
  std::string text;
  // An empty optional means that the text must be refused.
  std::optional<CivilDate> expected;
};

class DateReadTable : public ::testing::TestWithParam<DateCase> {};

// Fewer groups are completed from today: two groups are day and month in the order of the pattern,
// one group is a day of the current month. So "05-31" with a year-first pattern gives 31 May 2025.
// A trailing separator is accepted after two groups, yet not after the year.
TEST_P(DateReadTable, ReadsAsListed) {
  const DateCase& c = GetParam();
  const std::optional<CivilDate> date = ReadDate(c.text, Settings(c.pattern, c.separator), kToday);
  // Stopping here when only one side has a value keeps the comparison below from dereferencing an
  // empty expectation.
  ASSERT_EQ(date.has_value(), c.expected.has_value()) << "'" << c.text << "'";
  if (date) {
    EXPECT_EQ(*date, *c.expected) << date->year << "-" << date->month << "-" << date->day;
  }
}

using std::nullopt;
const char* const kDmy = "dd/mm/yyyy";

// With today in 2025, one- and two-digit years fall in the window from 1975 to 2074: 74 becomes
// 2074, 75 becomes 1975 and 0 becomes 2000. Longer years are taken literally, so 0018 is the year
// 18 and 000 is year 0, which is invalid. The upper limit is 9999. Rows such as yyyy-dd-MM use a
// day of 12 or less, so a swap of day and month would still give a real date and only the expected
// value reveals it.
const DateCase kCases[] = {
    {"full_date", kDmy, '.', "31.05.2018", CivilDate{2018, 5, 31}},
    {"other_separator_fails", kDmy, '.', "31/05/2018", nullopt},
    {"spaces_anywhere_skipped", kDmy, '.', " 31. 05 .2018 ", CivilDate{2018, 5, 31}},
    {"trailing_controls_ignored", kDmy, '.', "31.05.2018 \t\n\f\r\b", CivilDate{2018, 5, 31}},
    {"tab_inside_fails", kDmy, '.', "31.\t05.2018", nullopt},
    {"two_digit_year_18", kDmy, '.', "31.05.18", CivilDate{2018, 5, 31}},
    {"two_digit_year_74_ahead", kDmy, '.', "1.1.74", CivilDate{2074, 1, 1}},
    {"two_digit_year_75_back", kDmy, '.', "1.1.75", CivilDate{1975, 1, 1}},
    {"one_digit_year_0", kDmy, '.', "1.1.0", CivilDate{2000, 1, 1}},
    {"four_digit_year_0018_unchanged", kDmy, '.', "1.1.0018", CivilDate{18, 1, 1}},
    {"three_digit_year_000_invalid", kDmy, '.', "1.1.000", nullopt},
    {"day_and_month_this_year", kDmy, '.', "31.05", CivilDate{2025, 5, 31}},
    {"day_month_and_trailing_separator", kDmy, '.', "31.05.", CivilDate{2025, 5, 31}},
    {"day_this_month", kDmy, '.', "15", CivilDate{2025, 6, 15}},
    {"day_31_in_june_fails", kDmy, '.', "31", nullopt},
    {"separator_after_year_fails", kDmy, '.', "31.05.2018.", nullopt},
    {"empty_group_fails", kDmy, '.', "31..2018", nullopt},
    {"separator_at_start_fails", kDmy, '.', ".05.2018", nullopt},
    {"letter_after_year_fails", kDmy, '.', "31.05.2018x", nullopt},
    {"time_after_date_fails", kDmy, '.', "31.05.2018 10:00", nullopt},
    {"no_leap_day_2019", kDmy, '.', "29.02.2019", nullopt},
    {"leap_day_2020", kDmy, '.', "29.02.2020", CivilDate{2020, 2, 29}},
    {"month_13_fails", kDmy, '.', "1.13.2018", nullopt},
    {"day_0_fails", kDmy, '.', "0.1.2018", nullopt},
    {"year_10000_fails", kDmy, '.', "1.1.10000", nullopt},
    {"year_9999_fits", kDmy, '.', "31.12.9999", CivilDate{9999, 12, 31}},
    {"group_beyond_32_bits_fails", kDmy, '.', "1.1.99999999999", nullopt},
    {"empty_fails", kDmy, '.', "", nullopt},
    {"blanks_only_fail", kDmy, '.', " \t ", nullopt},
    {"month_first_full", "M/d/yyyy", '/', "05/31/2018", CivilDate{2018, 5, 31}},
    {"month_first_two_groups", "M/d/yyyy", '/', "5/31", CivilDate{2025, 5, 31}},
    {"month_first_rejects_day_first", "M/d/yyyy", '/', "31/05/2018", nullopt},
    {"month_first_two_digit_year", "M/d/yy", '/', "12/24/99", CivilDate{1999, 12, 24}},
    {"year_first_full", "yyyy-MM-dd", '-', "2018-05-31", CivilDate{2018, 5, 31}},
    {"year_first_two_digit_year", "yyyy-MM-dd", '-', "18-05-31", CivilDate{2018, 5, 31}},
    {"year_first_two_groups_month_day", "yyyy-MM-dd", '-', "05-31", CivilDate{2025, 5, 31}},
    {"space_separator", "dd mm yyyy", ' ', "31 05 2018", CivilDate{2018, 5, 31}},
    {"space_separator_twice_fails", "dd mm yyyy", ' ', "31  05 2018", nullopt},
    {"year_day_month_full", "yyyy-dd-MM", '-', "2018-05-12", CivilDate{2018, 12, 5}},
    {"year_day_month_two_digit_year", "yy-dd-MM", '-', "18-05-12", CivilDate{2018, 12, 5}},
    {"year_day_month_two_groups_day_month", "yyyy-dd-MM", '-', "05-12", CivilDate{2025, 12, 5}},
    {"year_day_month_rejects_month_13", "yyyy-dd-MM", '-', "2018-12-13", nullopt},
    {"day_year_month_full", "dd.yyyy.MM", '.', "05.2018.12", CivilDate{2018, 12, 5}},
    {"day_year_month_two_groups", "dd.yyyy.MM", '.', "05.12", CivilDate{2025, 12, 5}},
    {"month_year_day_full", "MM/yyyy/dd", '/', "12/2018/05", CivilDate{2018, 12, 5}},
    {"month_year_day_two_digit_year", "MM/yy/dd", '/', "12/18/05", CivilDate{2018, 12, 5}},
    {"month_year_day_two_groups", "MM/yyyy/dd", '/', "12/05", CivilDate{2025, 12, 5}},
};

// GoogleTest builds test names from this string, so each case name must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DateReadTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The window runs from 50 years before today's year to 49 after it. For 2000 that is 1950 to 2049,
// so 50 goes back and 49 goes ahead; for 2150 it is 2100 to 2199, so the century must not be
// hard-coded.
TEST(DateRead, TwoDigitYearWindowFollowsTodaysYear) {
  const RegionalSettings s = Settings(kDmy, '.');
  EXPECT_EQ(ReadDate("1.1.50", s, {2000, 3, 1})->year, 1950);
  EXPECT_EQ(ReadDate("1.1.49", s, {2000, 3, 1})->year, 2049);
  EXPECT_EQ(ReadDate("1.1.99", s, {2150, 3, 1})->year, 2199);
  EXPECT_EQ(ReadDate("1.1.00", s, {2150, 3, 1})->year, 2100);
}

// Capital and small letters count alike, and a pattern without letters falls back to day, month,
// year.
TEST(DateRead, OrderComesFromTheFirstLetterOfThePattern) {
  EXPECT_EQ(DateOrderOfPattern("dd/mm/yyyy"), DateOrder::DayMonthYear);
  EXPECT_EQ(DateOrderOfPattern("M/d/yyyy"), DateOrder::MonthDayYear);
  EXPECT_EQ(DateOrderOfPattern("yyyy-MM-dd"), DateOrder::YearMonthDay);
  EXPECT_EQ(DateOrderOfPattern("Y.M.D"), DateOrder::YearMonthDay);
  EXPECT_EQ(DateOrderOfPattern(""), DateOrder::DayMonthYear);
}

// The second letter matters as much as the first: yyyy-dd-MM must not be taken for the more common
// year, month, day.
TEST(DateRead, OrderTakesEveryLetterAsItStandsInThePattern) {
  EXPECT_EQ(DateOrderOfPattern("yyyy-dd-MM"), DateOrder::YearDayMonth);
  EXPECT_EQ(DateOrderOfPattern("dd.yyyy.MM"), DateOrder::DayYearMonth);
  EXPECT_EQ(DateOrderOfPattern("MM/yyyy/dd"), DateOrder::MonthYearDay);
  // Missing letters follow in the usual order after the first one.
  EXPECT_EQ(DateOrderOfPattern("M/d"), DateOrder::MonthDayYear);
  EXPECT_EQ(DateOrderOfPattern("yyyy"), DateOrder::YearMonthDay);
  // The day is placed by the pattern, which leaves the last place to the month.
  EXPECT_EQ(DateOrderOfPattern("yyyy dd"), DateOrder::YearDayMonth);
}

}  // namespace
}  // namespace quavora
