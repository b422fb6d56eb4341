/*
 * Checks how a short date pattern and a separator turn a date into text, from the default settings
 * through to unusual patterns.
 */
#include "base/regional.h"

#include <gtest/gtest.h>

#include <string>

namespace quavora {
namespace {

// Sets just the pattern and the separator; other settings keep their defaults.
std::string Format(const CivilDate& date, std::string pattern, char separator) {
  RegionalSettings s;
  s.shortDatePattern = std::move(pattern);
  s.dateSeparator = separator;
  return FormatShortDate(date, s);
}

TEST(FormatShortDate, DefaultSettingsGiveDayMonthYearWithDots) {
  EXPECT_EQ(FormatShortDate({2018, 5, 31}, RegionalSettings{}), "31.05.2018");
  EXPECT_EQ(FormatShortDate({2018, 1, 2}, RegionalSettings{}), "02.01.2018");
}

TEST(FormatShortDate, YearsBelowOneThousandArePaddedToFourDigits) {
  EXPECT_EQ(FormatShortDate(kDosFallbackDate, RegionalSettings{}), "30.12.1899");
  EXPECT_EQ(FormatShortDate({18, 1, 1}, RegionalSettings{}), "01.01.0018");
}

TEST(FormatShortDate, SingleLettersDropLeadingZeros) {
  EXPECT_EQ(Format({2018, 5, 3}, "M/d/yyyy", '/'), "5/3/2018");
  EXPECT_EQ(Format({2018, 11, 23}, "M/d/yyyy", '/'), "11/23/2018");
}

// One or two year letters give the year modulo 100, still padded to two digits: 2005 becomes "05"
// even for a single "y".
TEST(FormatShortDate, ShortYearRunsGiveTwoDigits) {
  EXPECT_EQ(Format({2005, 5, 3}, "dd/mm/yy", '-'), "03-05-05");
  EXPECT_EQ(Format({2005, 5, 3}, "d/m/y", '.'), "3.5.05");
  EXPECT_EQ(Format({1899, 12, 30}, "yy/mm/dd", '/'), "99/12/30");
}

// Three year letters already give four digits, and month or day runs longer than two still give
// two. Letter case is ignored. In the first row "-" survives although the separator is "/".
TEST(FormatShortDate, LongRunsAndOtherCharacters) {
  EXPECT_EQ(Format({2018, 5, 3}, "yyy-MMMM-DDD", '/'), "2018-05-03");
  EXPECT_EQ(Format({2018, 5, 3}, "YYYY/MM/DD", '-'), "2018-05-03");
  // Only "/" stands for the separator; other characters are kept as written.
  EXPECT_EQ(Format({2018, 5, 3}, "dd.mm yyyy", '/'), "03.05 2018");
}

}  // namespace
}  // namespace quavora
