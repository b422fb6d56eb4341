// The audio stream in a search run: read for a play-time or bitrate criterion on the readers,
// kept with the hits' values, read for the hits of a sink that takes it, and never read
// otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/mpegbuilder.h"
#include "support/searchrunfixture.h"
#include "support/tagbuilder.h"

namespace quavora {
namespace {

using testing::Id3v23;
using testing::TimedStream;
using List = std::vector<std::string>;

class AudioRunTest : public testing::SearchRunFixture {
 protected:
  AudioRunTest() {
    tmp_.WriteBytes("Music/a-short.mp3", Id3v23({{"TPE1", "Abba"}}) + TimedStream(95000));
    tmp_.WriteBytes("Music/b-long.mp3", Id3v23({{"TPE1", "Abba"}}) + TimedStream(250500));
    tmp_.WriteBytes("Music/c-silent.mp3", Id3v23({{"TPE1", "Bach"}}) + std::string(900, '\0'));
    tmp_.WriteBytes("Music/d-bare.mp3", TimedStream(180000));
  }

  SearchRequest Tags() const {
    SearchRequest request = Request(Music());
    request.group = SearchGroup::Tags;
    request.options.showFileInfo = false;
    return request;
  }

  std::vector<std::string> HitNames(const SearchOutcome& outcome) const {
    std::vector<std::string> names;
    for (const std::string& path : Hits(outcome))
      names.emplace_back(FileNamePart(path, NativePathStyle()));
    std::sort(names.begin(), names.end());
    return names;
  }

  // The values the last hand-over gives the file of that name.
  const TagValues& ValuesOf(const std::string& name) const {
    const ResultsHandOver& last = sink_.Last();
    for (std::size_t k = 0; k < last.paths.size() && k < last.tags.size(); ++k)
      if (FileNamePart(last.paths[k], NativePathStyle()) == name) return last.tags[k];
    static const TagValues none;
    ADD_FAILURE() << "no values for " << name;
    return none;
  }
};

TEST_F(AudioRunTest, PlayTimeCombinesWithTheOtherTagCriteria) {
  SearchRequest request = Tags();
  request.tags.playTime = {true, kRangeAbove, "1:35", ""};
  EXPECT_EQ(HitNames(Run(request)), (List{"b-long.mp3", "d-bare.mp3"}));
  request.tags.artist = TextCriterion{true, kTextEqual, "Abba"};
  EXPECT_EQ(HitNames(Run(request)), (List{"b-long.mp3"}));
  // Up to the end of 4:10, so 4:10.5 too; to the end of 4:09 leaves it out.
  request.tags.playTime = {true, kRangeBetween, "1", "4:10"};
  EXPECT_EQ(HitNames(Run(request)), (List{"a-short.mp3", "b-long.mp3"}));
  request.tags.playTime = {true, kRangeBetween, "1", "4:09"};
  EXPECT_EQ(HitNames(Run(request)), (List{"a-short.mp3"}));
  // A stream without a valid frame meets no play-time criterion, whatever the comparison.
  request.tags.artist = TextCriterion{true, kTextEqual, "Bach"};
  for (const int mode : {kRangeEqual, kRangeAbove, kRangeBelow, kRangeBetween}) {
    request.tags.playTime = {true, mode, "0", "1000"};
    EXPECT_EQ(Run(request).kind, OutcomeKind::NoHits) << mode;
  }
}

TEST_F(AudioRunTest, TheHitsKeepTheStreamTheCriterionRead) {
  sink_.takesTagValues = true;
  SearchRequest request = Tags();
  request.tags.bitrate = {true, kRangeEqual, "128", ""};
  ASSERT_EQ(HitNames(Run(request)), (List{"a-short.mp3", "b-long.mp3", "d-bare.mp3"}));
  ASSERT_EQ(sink_.Last().tags.size(), 3u);
  for (const TagValues& values : sink_.Last().tags) ASSERT_TRUE(values.audio.has_value());
  EXPECT_DOUBLE_EQ(ValuesOf("a-short.mp3").audio->seconds, 95.0);
  EXPECT_DOUBLE_EQ(ValuesOf("b-long.mp3").audio->seconds, 250.5);
  EXPECT_EQ(ValuesOf("b-long.mp3").audio->sampleRate, 48000);
  EXPECT_EQ(ValuesOf("d-bare.mp3").audio->bitrate, 128);
}

TEST_F(AudioRunTest, ASinkThatTakesTheStreamGetsItForEveryHit) {
  sink_.takesTagValues = true;
  sink_.takesAudio = true;
  // A tag search without a stream criterion reads the stream of its hits only.
  SearchRequest request = Tags();
  request.tags.artist = TextCriterion{true, kTextEqual, "Abba"};
  ASSERT_EQ(HitNames(Run(request)), (List{"a-short.mp3", "b-long.mp3"}));
  ASSERT_EQ(sink_.Last().tags.size(), 2u);
  EXPECT_EQ(ValuesOf("b-long.mp3").artist, "Abba");
  ASSERT_TRUE(ValuesOf("b-long.mp3").audio.has_value());
  EXPECT_DOUBLE_EQ(ValuesOf("b-long.mp3").audio->seconds, 250.5);
  EXPECT_DOUBLE_EQ(ValuesOf("a-short.mp3").audio->seconds, 95.0);
  // A file-data search reads it with each hit's tag for the album/track lines.
  SearchRequest files = Request(Music());
  files.options.showFileInfo = false;
  files.file.name = TextCriterion{true, kTextStartsWith, "c"};
  ASSERT_EQ(HitNames(Run(files)), (List{"c-silent.mp3"}));
  ASSERT_EQ(sink_.Last().tags.size(), 1u);
  EXPECT_EQ(sink_.Last().tags[0].artist, "Bach");
  EXPECT_EQ(sink_.Last().tags[0].audio, AudioProperties{});
}

TEST_F(AudioRunTest, NothingElseReadsTheStream) {
  sink_.takesTagValues = true;
  SearchRequest request = Tags();
  request.tags.artist = TextCriterion{true, kTextEqual, "Abba"};
  ASSERT_EQ(Run(request).kind, OutcomeKind::Hits);
  for (const TagValues& values : sink_.Last().tags) EXPECT_FALSE(values.audio.has_value());
  SearchRequest files = Request(Music());
  files.options.showFileInfo = false;
  ASSERT_EQ(Run(files).kind, OutcomeKind::Hits);
  for (const TagValues& values : sink_.Last().tags) EXPECT_FALSE(values.audio.has_value());
}

TEST_F(AudioRunTest, InvalidPlayTimesEndTheRunBeforeAnyFileIsRead) {
  SearchRequest request = Tags();
  request.tags.playTime = {true, kRangeBetween, "2:00", "3:5"};
  const SearchOutcome outcome = Run(request);
  EXPECT_EQ(outcome.kind, OutcomeKind::CriteriaInvalid);
  EXPECT_EQ(outcome.title, "Invalid input data");
  EXPECT_EQ(outcome.text, "The end play time's format is different from m:ss!");
  EXPECT_EQ(state_->cache.listedDir, "");
}

}  // namespace
}  // namespace quavora
