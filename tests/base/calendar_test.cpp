/*
 * Checks the calendar arithmetic on fixed dates: ordering keys, validity and moves by days.
 */
#include "base/calendar.h"

#include <gtest/gtest.h>

namespace quavora {
namespace {

// The expected key is year * 10000 + month * 100 + day, so comparing keys as integers compares
// dates.
TEST(Calendar, DateKeyOrdersLaterDatesHigher) {
  EXPECT_EQ(DateKeyOf({2018, 5, 31}), 20180531);
  EXPECT_LT(DateKeyOf({2018, 12, 31}), DateKeyOf({2019, 1, 1}));
  EXPECT_EQ(DateKeyOf(kDosFallbackDate), 18991230);
}

// 1900 is divisible by 100 but not by 400 and has no 29 February; 2000 has one.
TEST(Calendar, ValidityFollowsTheGregorianCalendar) {
  EXPECT_TRUE(IsValidDate({2020, 2, 29}));
  EXPECT_FALSE(IsValidDate({2019, 2, 29}));
  EXPECT_FALSE(IsValidDate({1900, 2, 29}));
  EXPECT_TRUE(IsValidDate({2000, 2, 29}));
  EXPECT_FALSE(IsValidDate({2025, 4, 31}));
  EXPECT_FALSE(IsValidDate({0, 1, 1}));
  EXPECT_TRUE(IsValidDate({9999, 12, 31}));
  EXPECT_FALSE(IsValidDate({10000, 1, 1}));
  EXPECT_FALSE(IsValidDate({2025, 13, 1}));
}

TEST(Calendar, MoveDaysCrossesMonthsYearsAndLeapDays) {
  EXPECT_EQ(MoveDays({2025, 3, 1}, -1), (CivilDate{2025, 2, 28}));
  EXPECT_EQ(MoveDays({2024, 3, 1}, -1), (CivilDate{2024, 2, 29}));
  EXPECT_EQ(MoveDays({2025, 1, 10}, -10), (CivilDate{2024, 12, 31}));
  EXPECT_EQ(MoveDays({2025, 6, 15}, 0), (CivilDate{2025, 6, 15}));
  EXPECT_EQ(MoveDays({1999, 12, 31}, 1), (CivilDate{2000, 1, 1}));
  // 400 Gregorian years hold 97 leap days, so going back 146097 days lands on the same day and
  // month.
  EXPECT_EQ(MoveDays({2025, 1, 1}, -365 * 400 - 97), (CivilDate{1625, 1, 1}));
}

}  // namespace
}  // namespace quavora
