#include "search/filematch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quavora {
namespace {

// Size criteria count in these units while FileFacts holds bytes, so 5.5 MB appears below as
// 5767168.
constexpr std::uint64_t kMegabyte = 1048576;

TEST(MatchFileName, ComparesTheNameWithoutItsFirstMp3) {
  struct Row {
    const char* name;
    TextCriterion criterion;
    const char* namePart;
    bool ignoreCase;
    bool hit;
  };
  const Row rows[] = {
      {"off: any name", {false, kTextEqual, ""}, "Other.mp3", false, true},
      {"'Song' equal to 'Song.mp3'", {true, kTextEqual, "Song"}, "Song.mp3", false, true},
      {"'Song' equal to 'Song.MP3'", {true, kTextEqual, "Song"}, "Song.MP3", false, true},
      {"'a.mp3' equal to 'a.mp3.mp3'", {true, kTextEqual, "a.mp3"}, "a.mp3.mp3", false, true},
      {"'My Mix.mp3' equal to 'My.mp3 Mix.mp3'",
       {true, kTextEqual, "My Mix.mp3"},
       "My.mp3 Mix.mp3",
       false,
       true},
      {"'song' equal to 'Song.mp3' keeping case",
       {true, kTextEqual, "song"},
       "Song.mp3",
       false,
       false},
      {"'song' equal to 'Song.mp3' ignoring case",
       {true, kTextEqual, "song"},
       "Song.mp3",
       true,
       true},
      {"'Live' ends the word of 'At Home Live.mp3'",
       {true, kTextEndsWithWord, "Live"},
       "At Home Live.mp3",
       false,
       true},
      {"'mp3' is not found once the extension is gone",
       {true, kTextContains, "mp3"},
       "Song.mp3",
       false,
       false},
      {"no comparison selected", {true, -1, "Song"}, "Song.mp3", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MatchFileName(row.criterion, row.namePart, {.ignoreCase = row.ignoreCase}), row.hit);
  }
}

// A name criterion alone needs no facts. Date and size are then switched on one at a time, so a
// check that looked at just one of them would be caught.
TEST(NeedsFileFacts, OnlyForTheDateOrTheSize) {
  FileCriteria criteria;
  criteria.fileName = {true, kTextEqual, "Song"};
  EXPECT_FALSE(NeedsFileFacts(criteria));
  criteria.date.on = true;
  EXPECT_TRUE(NeedsFileFacts(criteria));
  criteria.date.on = false;
  criteria.size.on = true;
  EXPECT_TRUE(NeedsFileFacts(criteria));
}

// The facts are the date key followed by the size in bytes. Sizes are not rounded to whole
// megabytes: 5767168 bytes is above 5, not equal to 5 and not above 6, and a single byte over 5 MB
// already counts as bigger. Between includes its ends, whereas Below excludes its bound, so
// exactly 1 MB is not below 1. The fallback date needs no special case, as 18991230 is simply a
// small key.
TEST(MatchFileFacts, TheDateThenTheSize) {
  const RangeCriterion off;
  struct Row {
    const char* name;
    RangeCriterion date;
    RangeCriterion size;
    FileFacts facts;
    bool hit;
  };
  const Row rows[] = {
      {"nothing on", off, off, {}, true},
      {"5.5 MB bigger than 5", off, {true, kRangeAbove, 5, 0}, {0, 5767168}, true},
      {"5.5 MB not equal to 5", off, {true, kRangeEqual, 5, 0}, {0, 5767168}, false},
      {"5.5 MB not bigger than 6", off, {true, kRangeAbove, 6, 0}, {0, 5767168}, false},
      {"exactly 5 MB equal to 5", off, {true, kRangeEqual, 5, 0}, {0, 5 * kMegabyte}, true},
      {"one byte over 5 MB bigger than 5",
       off,
       {true, kRangeAbove, 5, 0},
       {0, 5 * kMegabyte + 1},
       true},
      {"5.5 MB between 5 and 6", off, {true, kRangeBetween, 5, 6}, {0, 5767168}, true},
      {"31.05.2018 after 01.01.2018", {true, kRangeAbove, 20180101, 0}, off, {20180531, 0}, true},
      {"31.05.2018 not before 01.01.2018",
       {true, kRangeBelow, 20180101, 0},
       off,
       {20180531, 0},
       false},
      {"31.05.2018 within 2018, both ends included",
       {true, kRangeBetween, 20180531, 20181231},
       off,
       {20180531, 0},
       true},
      {"the fallback date 30.12.1899 before any later date",
       {true, kRangeBelow, 19800101, 0},
       off,
       {18991230, 0},
       true},
      {"a date that fails is not saved by the size",
       {true, kRangeEqual, 20180101, 0},
       {true, kRangeAbove, 0, 0},
       {20180531, kMegabyte},
       false},
      {"a date that holds and a size that fails",
       {true, kRangeEqual, 20180531, 0},
       {true, kRangeBelow, 1, 0},
       {20180531, kMegabyte},
       false},
      {"no comparison selected for the size", off, {true, -1, 5, 0}, {0, 5 * kMegabyte}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FileCriteria criteria;
    criteria.date = row.date;
    criteria.size = row.size;
    EXPECT_EQ(MatchFileFacts(criteria, row.facts), row.hit);
  }
}

}  // namespace
}  // namespace quavora
