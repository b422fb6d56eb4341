#include "search/tagmatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::Latin1Data;
using testing::TagBuilder;
using testing::TempDir;

const std::string kAudio(32, '\xEE');

// A small collection of files, one per kind of tag, for deciding tag criteria.
class MatchTagCriteriaTest : public ::testing::Test {
 protected:
  MatchTagCriteriaTest() {
    opera_ = dir_.WriteBytes("opera.mp3", TagBuilder(3)
                                                  .Frame("TPE1", Latin1Data("Queen"))
                                                  .Frame("TALB", Latin1Data("A Night at the Opera"))
                                                  .Frame("TIT2", Latin1Data("Love of My Life"))
                                                  .Frame("TRCK", Latin1Data("9/12"))
                                                  .Frame("TCON", Latin1Data("(17)"))
                                                  .Frame("TYER", Latin1Data("1975"))
                                                  .Bytes() +
                                              kAudio)
                 .string();
    noTrack_ =
        dir_.WriteBytes("notrack.mp3", TagBuilder(4)
                                               .Frame("TPE1", Latin1Data("Queen"))
                                               .Frame("TALB", Latin1Data("Innuendo"))
                                               .Frame("TIT2", Latin1Data("The Show Must Go On"))
                                               .Frame("TCON", Latin1Data("R\xD6"
                                                                         "CK"))
                                               .Frame("TDRC", Latin1Data("1991-02-04"))
                                               .Bytes() +
                                           kAudio)
            .string();
    noYear_ = dir_.WriteBytes("noyear.mp3", TagBuilder(2)
                                                    .Frame("TP1", Latin1Data("Abba"))
                                                    .Frame("TAL", Latin1Data("Arrival"))
                                                    .Frame("TT2", Latin1Data("Dancing Queen"))
                                                    .Frame("TRK", Latin1Data("2"))
                                                    .Frame("TCO", Latin1Data("Pop"))
                                                    .Bytes() +
                                                kAudio)
                  .string();
    wordYear_ = dir_.WriteBytes("wordyear.mp3", TagBuilder(3)
                                                        .Frame("TPE1", Latin1Data("Abba"))
                                                        .Frame("TYER", Latin1Data("nineteen"))
                                                        .Bytes() +
                                                    kAudio)
                    .string();
    untagged_ = dir_.WriteBytes("untagged.mp3", "no tag" + kAudio).string();
  }

  // The names of the files that are hits, in the order above.
  std::string Hits(const TagCriteria& criteria, const TagCriteriaInput& input, bool titleOr,
                   bool ignoreCase = false) {
    std::string hits;
    for (const auto& [name, path] :
         {std::pair{"opera", opera_}, std::pair{"notrack", noTrack_}, std::pair{"noyear", noYear_},
          std::pair{"wordyear", wordYear_}, std::pair{"untagged", untagged_}}) {
      LazyTagValues tags(path);
      if (MatchTagCriteria(tags, criteria, input, titleOr, ignoreCase)) {
        hits += hits.empty() ? "" : " ";
        hits += name;
      }
    }
    return hits;
  }

  static void Text(TextCriterionInput& input, std::string& criterion, int mode,
                   const std::string& text) {
    input.on = true;
    input.mode = mode;
    input.text = text;
    criterion = text;
  }

  static void Year(TagCriteriaInput& input, TagCriteria& criteria, int mode, std::int32_t low,
                   std::int32_t high = 0) {
    input.year.on = true;
    input.year.mode = mode;
    criteria.yearLow = low;
    criteria.yearHigh = high;
  }

  TempDir dir_;
  std::string opera_, noTrack_, noYear_, wordYear_, untagged_;
};

TEST_F(MatchTagCriteriaTest, WithNoCriterionOnEveryFileIsAHit) {
  EXPECT_EQ(Hits({}, {}, true), "opera notrack noyear wordyear untagged");
}

TEST_F(MatchTagCriteriaTest, TheArtistIsComparedInItsMode) {
  TagCriteria criteria;
  TagCriteriaInput input;
  Text(input.artist, criteria.artist, kTextEqual, "queen");
  EXPECT_EQ(Hits(criteria, input, true, false), "");
  EXPECT_EQ(Hits(criteria, input, true, true), "opera notrack");
  Text(input.artist, criteria.artist, kTextStartsWith, "Ab");
  EXPECT_EQ(Hits(criteria, input, false), "noyear wordyear");
}

TEST_F(MatchTagCriteriaTest, WithTitleOrEitherTitleCriterionIsEnough) {
  TagCriteria criteria;
  TagCriteriaInput input;
  Text(input.album, criteria.album, kTextContainsWord, "Opera");
  Text(input.title, criteria.title, kTextContains, "Queen");
  EXPECT_EQ(Hits(criteria, input, true), "opera noyear");
}

TEST_F(MatchTagCriteriaTest, WithoutTitleOrBothTitleCriteriaMustHold) {
  TagCriteria criteria;
  TagCriteriaInput input;
  Text(input.album, criteria.album, kTextContains, "a");
  Text(input.title, criteria.title, kTextContainsWord, "Love");
  EXPECT_EQ(Hits(criteria, input, false), "opera");
  Text(input.title, criteria.title, kTextContains, "Queen");
  EXPECT_EQ(Hits(criteria, input, false), "noyear");
}

TEST_F(MatchTagCriteriaTest, AFileWithoutTrackNumberNeverMeetsTheTrackTitle) {
  TagCriteria criteria;
  TagCriteriaInput input;
  Text(input.title, criteria.title, kTextContains, "Show");
  EXPECT_EQ(Hits(criteria, input, true), "");
  EXPECT_EQ(Hits(criteria, input, false), "");
  // Through the album title it can still match, with titleOr.
  Text(input.album, criteria.album, kTextEqual, "Innuendo");
  EXPECT_EQ(Hits(criteria, input, true), "notrack");
  EXPECT_EQ(Hits(criteria, input, false), "");
}

TEST_F(MatchTagCriteriaTest, AFailedArtistIsNotRescuedByTheTitlesUnderTitleOr) {
  TagCriteria criteria;
  TagCriteriaInput input;
  Text(input.artist, criteria.artist, kTextEqual, "Abba");
  Text(input.album, criteria.album, kTextContains, "Opera");
  Text(input.title, criteria.title, kTextContains, "Love");
  EXPECT_EQ(Hits(criteria, input, true), "");
}

TEST_F(MatchTagCriteriaTest, TheGenreIsEqualAfterFoldingAsciiLettersOnly) {
  TagCriteria criteria;
  TagCriteriaInput input;
  input.genreOn = true;
  struct Row {
    const char* genre;
    bool ignoreCase;
    const char* hits;
  };
  for (const Row& row :
       {Row{"rock", false, "opera"}, Row{"ROCK", true, "opera"}, Row{"Roc", true, ""},
        Row{"R\xC3\x96"
            "CK",
            false, "notrack"},
        Row{"r\xC3\x96"
            "ck",
            false, "notrack"},
        Row{"R\xC3\xB6"
            "ck",
            true, ""},
        Row{"pop", false, "noyear"}}) {
    SCOPED_TRACE(row.genre);
    criteria.genre = row.genre;
    EXPECT_EQ(Hits(criteria, input, true, row.ignoreCase), row.hits);
  }
}

TEST_F(MatchTagCriteriaTest, TheYearIsComparedAsANumber) {
  struct Row {
    const char* name;
    int mode;
    std::int32_t low;
    std::int32_t high;
    const char* hits;
  };
  for (const Row& row : {Row{"equal to 1975", kRangeEqual, 1975, 0, "opera"},
                         Row{"after 1980", kRangeAbove, 1980, 0, "notrack"},
                         Row{"before 3000", kRangeBelow, 3000, 0, "opera notrack"},
                         Row{"between 1975 and 1991", kRangeBetween, 1975, 1991, "opera notrack"},
                         Row{"between 1976 and 1990", kRangeBetween, 1976, 1990, ""},
                         Row{"after -1", kRangeAbove, -1, 0, "opera notrack"},
                         Row{"equal to 0", kRangeEqual, 0, 0, ""}}) {
    SCOPED_TRACE(row.name);
    TagCriteria criteria;
    TagCriteriaInput input;
    Year(input, criteria, row.mode, row.low, row.high);
    EXPECT_EQ(Hits(criteria, input, true), row.hits);
  }
}

TEST_F(MatchTagCriteriaTest, TheViewStillGivesEveryValueAfterTheDecision) {
  TagCriteria criteria;
  TagCriteriaInput input;
  Text(input.artist, criteria.artist, kTextEqual, "Queen");
  LazyTagValues opera(opera_);
  EXPECT_TRUE(MatchTagCriteria(opera, criteria, input, true, false));
  const TagValues values = opera.TakeAll();
  EXPECT_EQ(values.album, "A Night at the Opera");
  EXPECT_EQ(values.track, "9");
  EXPECT_EQ(values.genre, "Rock");
  EXPECT_EQ(values.year, "1975");
  LazyTagValues noYear(noYear_);
  EXPECT_FALSE(MatchTagCriteria(noYear, criteria, input, true, false));
  EXPECT_EQ(noYear.TakeAll().track, "2");
}

}  // namespace
}  // namespace quavora
