#include "search/playtime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quavora {
namespace {

TEST(ReadPlayTime, TextsAndTheSpansTheyStandFor) {
  struct Row {
    const char* text;
    std::optional<PlayTimeSpan> span;
  };
  for (const Row& row : {
           Row{"4", PlayTimeSpan{240, 300}},
           Row{"0", PlayTimeSpan{0, 60}},
           Row{"90", PlayTimeSpan{5400, 5460}},
           Row{"04", PlayTimeSpan{240, 300}},
           Row{"3:30", PlayTimeSpan{210, 211}},
           Row{"0:45", PlayTimeSpan{45, 46}},
           Row{"3:00", PlayTimeSpan{180, 181}},
           Row{"61:59", PlayTimeSpan{3719, 3720}},
           Row{"1:02:00", PlayTimeSpan{3720, 3721}},
           Row{"0:00:00", PlayTimeSpan{0, 1}},
           Row{"10:59:59", PlayTimeSpan{39599, 39600}},
           Row{" 3:30 ", PlayTimeSpan{210, 211}},
           Row{"\t4", PlayTimeSpan{240, 300}},
           Row{"999999999", PlayTimeSpan{59999999940, 60000000000}},
           Row{"", std::nullopt},
           Row{" ", std::nullopt},
           Row{"3:5", std::nullopt},
           Row{"3:60", std::nullopt},
           Row{"3:300", std::nullopt},
           Row{"1:60:00", std::nullopt},
           Row{"1:2:00", std::nullopt},
           Row{"1:02:3", std::nullopt},
           Row{"1:02:03:04", std::nullopt},
           Row{":30", std::nullopt},
           Row{"3:", std::nullopt},
           Row{"3::30", std::nullopt},
           Row{"3 : 30", std::nullopt},
           Row{"3.5", std::nullopt},
           Row{"3:30.5", std::nullopt},
           Row{"-4", std::nullopt},
           Row{"+4", std::nullopt},
           Row{"4m", std::nullopt},
           Row{"\xD9\xA4", std::nullopt},  // an Arabic-Indic four
           Row{"1000000000", std::nullopt},
       }) {
    SCOPED_TRACE(std::string("'") + row.text + "'");
    EXPECT_EQ(ReadPlayTime(row.text), row.span);
  }
}

TEST(OrderPlayTimes, ByStartThenTheShorterFirst) {
  struct Row {
    const char* name;
    PlayTimeSpan first, second, low, high;
  };
  for (const Row& row : {
           Row{"in order", {120, 121}, {180, 181}, {120, 121}, {180, 181}},
           Row{"reversed", {180, 181}, {120, 180}, {120, 180}, {180, 181}},
           Row{"4:00 and 4", {240, 241}, {240, 300}, {240, 241}, {240, 300}},
           Row{"4 and 4:00", {240, 300}, {240, 241}, {240, 241}, {240, 300}},
           Row{"equal", {60, 61}, {60, 61}, {60, 61}, {60, 61}},
       }) {
    SCOPED_TRACE(row.name);
    PlayTimeSpan first = row.first, second = row.second;
    OrderPlayTimes(first, second);
    EXPECT_EQ(first, row.low);
    EXPECT_EQ(second, row.high);
  }
}

// Each typed value is an interval at its precision: "equal to" inside it, "longer than" from
// its end on, "shorter than" below its start, "between" from the first start to the second end.
TEST(MatchPlayTime, ComparisonsByIntervals) {
  const PlayTimeSpan four{240, 300};         // "4"
  const PlayTimeSpan threeThirty{210, 211};  // "3:30"
  const PlayTimeSpan two{120, 121};          // "2:00"
  const PlayTimeSpan three{180, 181};        // "3:00"
  struct Row {
    const char* name;
    int mode;
    double seconds;
    PlayTimeSpan first, second;
    bool match;
  };
  for (const Row& row : {
           Row{"equal to 4 at 4:00.0", kRangeEqual, 240.0, four, {}, true},
           Row{"equal to 4 at 4:59.999", kRangeEqual, 299.999, four, {}, true},
           Row{"equal to 4 not at 5:00", kRangeEqual, 300.0, four, {}, false},
           Row{"equal to 4 not at 3:59.999", kRangeEqual, 239.999, four, {}, false},
           Row{"equal to 3:30 at 3:30.999", kRangeEqual, 210.999, threeThirty, {}, true},
           Row{"equal to 3:30 not at 3:31", kRangeEqual, 211.0, threeThirty, {}, false},
           Row{"longer than 4 from 5:00", kRangeAbove, 300.0, four, {}, true},
           Row{"longer than 4 not at 4:59.999", kRangeAbove, 299.999, four, {}, false},
           Row{"longer than 3:30 at 3:31", kRangeAbove, 211.0, threeThirty, {}, true},
           Row{"longer than 3:30 not at 3:30.5", kRangeAbove, 210.5, threeThirty, {}, false},
           Row{"shorter than 4 below 4:00", kRangeBelow, 239.999, four, {}, true},
           Row{"shorter than 4 not at 4:00", kRangeBelow, 240.0, four, {}, false},
           Row{"shorter than 3:30 at 3:29.9", kRangeBelow, 209.9, threeThirty, {}, true},
           Row{"between 2:00 and 3:00 at 2:00", kRangeBetween, 120.0, two, three, true},
           Row{"between 2:00 and 3:00 at 3:00.4", kRangeBetween, 180.4, two, three, true},
           Row{"between 2:00 and 3:00 not at 3:01", kRangeBetween, 181.0, two, three, false},
           Row{"between 2:00 and 3:00 not at 1:59.5", kRangeBetween, 119.5, two, three, false},
           Row{"between 2 and 3 to 3:59.999", kRangeBetween, 239.999, {120, 180}, {180, 240}, true},
           Row{"no comparison", -1, 240.0, four, four, false},
           Row{"an unknown comparison", 4, 240.0, four, four, false},
       }) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MatchPlayTime(row.mode, row.seconds, row.first, row.second), row.match);
  }
}

TEST(MatchPlayTime, AnUnknownOrUnreadStreamMeetsNoCriterion) {
  PlayTimeCriterion shorter{true, kRangeBelow, {600, 660}, {}};
  EXPECT_TRUE(MatchPlayTime(shorter, AudioProperties{true, 1.0, 128, 44100}));
  EXPECT_FALSE(MatchPlayTime(shorter, AudioProperties{}));
  EXPECT_FALSE(MatchPlayTime(shorter, std::nullopt));
}

}  // namespace
}  // namespace quavora
