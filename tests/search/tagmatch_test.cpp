#include "search/tagmatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "support/filetags.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::DescribedData;
using testing::Latin1Data;
using testing::LazyFileTags;
using testing::TagBuilder;
using testing::TempDir;

struct NamedFile {
  const char* name;
  TagValues values;
};

// The search values of a small collection of files, one per kind of tag (artist, album, title,
// track, genre, year, album artist, composer, comment); the test at the end shows that real tags
// give exactly these.
const NamedFile kFiles[] = {
    {"opera",
     {"Queen", "A Night at the Opera", "Love of My Life", "9", "Rock", "1975", "Queen",
      "Freddie Mercury", "Remastered 2011", AudioProperties{true, 219.0, 128, 44100}}},
    {"notrack",
     {"Queen", "Innuendo", "The Show Must Go On", "0",
      "R\xC3\x96"
      "CK",
      "1991", "", "Queen", "", AudioProperties{true, 272.5, 320, 48000}}},
    {"noyear",
     {"Abba", "Arrival", "Dancing Queen", "2", "Pop", "", "ABBA", "Andersson, Ulvaeus", "Gold",
      AudioProperties{}}},
    {"wordyear", {"Abba", "", "", "0", "", "nineteen", "", "", "", std::nullopt}},
    {"untagged", {"", "", "", "0", "", "", "", "", "", AudioProperties{true, 59.9, 96, 22050}}},
};

// The names of the files that are hits, in the order above.
std::string Hits(const TagCriteria& criteria, bool titleOr, TextFold fold) {
  std::string hits;
  for (const NamedFile& file : kFiles) {
    LazyTagValues tags(file.values);
    if (MatchTagCriteria(tags, criteria, titleOr, fold)) {
      hits += hits.empty() ? "" : " ";
      hits += file.name;
    }
  }
  return hits;
}

TextCriterion Text(int mode, std::string text) { return {true, mode, std::move(text)}; }

// Tag criteria with the named ones on, the rest off.
struct On : TagCriteria {
  On& Artist(int mode, std::string text) {
    artist = Text(mode, std::move(text));
    return *this;
  }
  On& Album(int mode, std::string text) {
    album = Text(mode, std::move(text));
    return *this;
  }
  On& Title(int mode, std::string text) {
    title = Text(mode, std::move(text));
    return *this;
  }
  On& Genre(std::string text) {
    genre = {true, std::move(text)};
    return *this;
  }
  On& Years(int mode, std::int32_t low, std::int32_t high = 0) {
    year = {true, mode, low, high};
    return *this;
  }
  On& PlayTime(int mode, PlayTimeSpan first, PlayTimeSpan second = {}) {
    playTime = {true, mode, first, second};
    return *this;
  }
  On& Bitrate(int mode, std::int32_t low, std::int32_t high = 0) {
    bitrate = {true, mode, low, high};
    return *this;
  }
  On& AlbumArtist(int mode, std::string text) {
    albumArtist = Text(mode, std::move(text));
    return *this;
  }
  On& Composer(int mode, std::string text) {
    composer = Text(mode, std::move(text));
    return *this;
  }
  On& Comment(int mode, std::string text) {
    comment = Text(mode, std::move(text));
    return *this;
  }
  On& Any(int mode, std::string text) {
    any = Text(mode, std::move(text));
    return *this;
  }
};

struct Row {
  const char* name;
  TagCriteria criteria;
  bool titleOr;
  bool ignoreCase;
  const char* hits;
};

void ExpectHits(const Row& row) {
  SCOPED_TRACE(row.name);
  EXPECT_EQ(Hits(row.criteria, row.titleOr, {.ignoreCase = row.ignoreCase}), row.hits);
}

// The titleOr flag joins only album and track title; an artist criterion must match either way.
// With it set, album "Opera" or title "Queen" finds opera by its album and noyear by "Dancing
// Queen". A file whose track is "0" fails the track title criterion even when the text fits:
// notrack has "Show" in its title, yet is a hit only through its album. An album criterion that is
// off does not count as a match there.
TEST(MatchTagCriteria, TextCriteriaAndTheTwoTitles) {
  const Row rows[] = {
      {"no criterion on: every file is a hit", On(), true, false,
       "opera notrack noyear wordyear untagged"},
      {"artist equal to 'queen' keeps case", On().Artist(kTextEqual, "queen"), true, false, ""},
      {"artist equal to 'queen' ignoring case", On().Artist(kTextEqual, "queen"), true, true,
       "opera notrack"},
      {"artist starts with 'Ab'", On().Artist(kTextStartsWith, "Ab"), false, false,
       "noyear wordyear"},
      {"artist with no comparison selected", On().Artist(-1, "Queen"), true, false, ""},
      {"title or: album has the word 'Opera' or track title contains 'Queen'",
       On().Album(kTextContainsWord, "Opera").Title(kTextContains, "Queen"), true, false,
       "opera noyear"},
      {"title and: album contains 'a' and track title has the word 'Love'",
       On().Album(kTextContains, "a").Title(kTextContainsWord, "Love"), false, false, "opera"},
      {"title and: album contains 'a' and track title contains 'Queen'",
       On().Album(kTextContains, "a").Title(kTextContains, "Queen"), false, false, "noyear"},
      {"no track number: track title 'Show' fails with title or", On().Title(kTextContains, "Show"),
       true, false, ""},
      {"no track number: track title 'Show' fails with title and",
       On().Title(kTextContains, "Show"), false, false, ""},
      {"no track number: album 'Innuendo' still matches with title or",
       On().Album(kTextEqual, "Innuendo").Title(kTextContains, "Show"), true, false, "notrack"},
      {"no track number: album 'Innuendo' does not rescue it with title and",
       On().Album(kTextEqual, "Innuendo").Title(kTextContains, "Show"), false, false, ""},
      {"a failed artist is not rescued by matching titles with title or",
       On().Artist(kTextEqual, "Abba").Album(kTextContains, "Opera").Title(kTextContains, "Love"),
       true, false, ""},
  };
  for (const Row& row : rows) ExpectHits(row);
}

// The ignoreCase flag makes no difference here: "rock" finds "Rock" without it, and the accented
// letter stays unfolded with it, since the bytes C3 96 and C3 B6 differ. The literals are split
// before "CK" because a hex escape takes in every hex digit that follows, and C is one.
TEST(MatchTagCriteria, TheGenreIsEqualAfterFoldingAsciiLettersOnly) {
  const Row rows[] = {
      {"'rock' matches 'Rock' also with case kept", On().Genre("rock"), true, false, "opera"},
      {"'ROCK' ignoring case", On().Genre("ROCK"), true, true, "opera"},
      {"'Roc' is no genre of its own", On().Genre("Roc"), true, true, ""},
      {"'R\xC3\x96"
       "CK' as read",
       On().Genre("R\xC3\x96"
                  "CK"),
       true, false, "notrack"},
      {"'r\xC3\x96"
       "ck' folds its ASCII letters",
       On().Genre("r\xC3\x96"
                  "ck"),
       true, false, "notrack"},
      {"'R\xC3\xB6"
       "ck' does not fold the accented letter",
       On().Genre("R\xC3\xB6"
                  "ck"),
       true, true, ""},
      {"'pop'", On().Genre("pop"), true, false, "noyear"},
  };
  for (const Row& row : rows) ExpectHits(row);
}

TEST(MatchTagCriteria, TheGenreFollowsTheFoldOfEveryLetterWithCaseIgnored) {
  const TextFold all{.ignoreCase = false, .allLetters = true};
  EXPECT_EQ(Hits(On().Genre("rock"), true, all), "opera notrack");
  EXPECT_EQ(Hits(On().Genre("R\xC3\xB6"
                            "ck"),
                 true, all),
            "opera notrack");
  EXPECT_EQ(Hits(On().Genre("R\xC3\xB6"
                            "ck"),
                 true, {.ignoreCase = true, .allLetters = true}),
            "opera notrack");
  EXPECT_EQ(Hits(On().Genre("rock"), true, {.ignoreCase = true}), "opera");
  EXPECT_EQ(Hits(On().Genre("Roc"), true, all), "");
}

TEST(MatchTagCriteria, EveryTextCriterionFoldsEveryLetter) {
  // No album artist, composer or comment, and no audio stream read.
  const TagValues bjork{"Bj\xC3\xB6rk",
                        "Homog\xC3\xA9nic",
                        "J\xC3\xB3ga",
                        "3",
                        "\xC3\x89lectronique",
                        "1997",
                        "",
                        "",
                        "",
                        std::nullopt};
  const TagCriteria criteria = On().Artist(kTextContains, "bjork")
                                   .Album(kTextEqual, "HOMOGENIC")
                                   .Title(kTextStartsWithWord, "joga")
                                   .Genre("electronique");
  for (const bool titleOr : {true, false}) {
    LazyTagValues folded(bjork);
    EXPECT_TRUE(
        MatchTagCriteria(folded, criteria, titleOr, {.ignoreCase = true, .allLetters = true}));
    LazyTagValues ascii(bjork);
    EXPECT_FALSE(MatchTagCriteria(ascii, criteria, titleOr, {.ignoreCase = true}));
  }
  // Each criterion alone, so none passes for another.
  for (const TagCriteria& one :
       {On().Artist(kTextContains, "bjork"), On().Album(kTextEqual, "HOMOGENIC"),
        On().Title(kTextStartsWithWord, "joga"), On().Genre("electronique")}) {
    LazyTagValues folded(bjork);
    EXPECT_TRUE(MatchTagCriteria(folded, one, true, {.ignoreCase = true, .allLetters = true}));
    LazyTagValues ascii(bjork);
    EXPECT_FALSE(MatchTagCriteria(ascii, one, true, {.ignoreCase = true}));
  }
}

// The year text must be a number before any comparison can succeed. An empty year and "nineteen"
// are therefore not below 3000, above -1 or equal to 0, though all three would hold if such text
// were read as 0.
TEST(MatchTagCriteria, TheYearIsComparedAsANumber) {
  const Row rows[] = {
      {"equal to 1975", On().Years(kRangeEqual, 1975), true, false, "opera"},
      {"after 1980", On().Years(kRangeAbove, 1980), true, false, "notrack"},
      {"before 3000: no year and a word are never numbers", On().Years(kRangeBelow, 3000), true,
       false, "opera notrack"},
      {"between 1975 and 1991, both ends included", On().Years(kRangeBetween, 1975, 1991), true,
       false, "opera notrack"},
      {"between 1976 and 1990", On().Years(kRangeBetween, 1976, 1990), true, false, ""},
      {"after -1", On().Years(kRangeAbove, -1), true, false, "opera notrack"},
      {"equal to 0: an empty year is not 0", On().Years(kRangeEqual, 0), true, false, ""},
  };
  for (const Row& row : rows) ExpectHits(row);
}

// The audio stream's properties of the files above: 3:39, 4:32.5, unknown (a stream without a
// valid frame), not read, 0:59.9.
TEST(MatchTagCriteria, PlayTimeAndBitrateAreComparedWithTheStream) {
  const Row rows[] = {
      {"longer than 4", On().PlayTime(kRangeAbove, {240, 300}), true, false, ""},
      {"longer than 3:39", On().PlayTime(kRangeAbove, {219, 220}), true, false, "notrack"},
      {"equal to 3", On().PlayTime(kRangeEqual, {180, 240}), true, false, "opera"},
      {"shorter than 1", On().PlayTime(kRangeBelow, {60, 120}), true, false, "untagged"},
      {"between 3 and 4:32", On().PlayTime(kRangeBetween, {180, 240}, {272, 273}), true, false,
       "opera notrack"},
      {"with the artist: both must hold",
       On().Artist(kTextEqual, "Queen").PlayTime(kRangeBelow, {240, 300}), true, false, "opera"},
      {"bitrate more than 128", On().Bitrate(kRangeAbove, 128), true, false, "notrack"},
      {"bitrate less than 128", On().Bitrate(kRangeBelow, 128), true, false, "untagged"},
      {"bitrate between 96 and 128", On().Bitrate(kRangeBetween, 96, 128), true, false,
       "opera untagged"},
      {"bitrate equal with a play time",
       On().Bitrate(kRangeEqual, 320).PlayTime(kRangeAbove, {0, 60}), true, false, "notrack"},
  };
  for (const Row& row : rows) ExpectHits(row);
  EXPECT_FALSE(NeedsAudioStream(On().Artist(kTextEqual, "Queen").Years(kRangeEqual, 1975)));
  EXPECT_TRUE(NeedsAudioStream(On().PlayTime(kRangeAbove, {240, 300})));
  EXPECT_TRUE(NeedsAudioStream(On().Bitrate(kRangeAbove, 128)));
}

// "Is empty" holds for a value the tag lacks, a file without a tag lacking every value, and a
// file without a track number its track title; "does not contain the text" holds exactly where
// "contains the text" does not.
TEST(MatchTagCriteria, IsEmptyAndDoesNotContain) {
  const Row rows[] = {
      {"artist is empty", On().Artist(kTextEmpty, ""), true, false, "untagged"},
      {"album is empty", On().Album(kTextEmpty, "ignored"), true, false, "wordyear untagged"},
      {"track title is empty: no title, or no track number", On().Title(kTextEmpty, ""), true,
       false, "notrack wordyear untagged"},
      {"track title is empty with title and", On().Title(kTextEmpty, ""), false, false,
       "notrack wordyear untagged"},
      {"year is empty: a word is not empty", On().Years(kRangeEmpty, 0), true, false,
       "noyear untagged"},
      {"artist contains 'queen' ignoring case", On().Artist(kTextContains, "queen"), true, true,
       "opera notrack"},
      {"artist does not contain 'queen' ignoring case: the other three",
       On().Artist(kTextNotContains, "queen"), true, true, "noyear wordyear untagged"},
      {"artist does not contain 'queen' with case kept: all five",
       On().Artist(kTextNotContains, "queen"), true, false,
       "opera notrack noyear wordyear untagged"},
      {"track title does not contain 'Show': a file without a track number has no title",
       On().Title(kTextNotContains, "Show"), true, false, "opera notrack noyear wordyear untagged"},
      {"title or: album is empty or the track title contains 'Queen'",
       On().Album(kTextEmpty, "").Title(kTextContains, "Queen"), true, false,
       "noyear wordyear untagged"},
      {"title and: album does not contain 'Opera' and the track title is empty",
       On().Album(kTextNotContains, "Opera").Title(kTextEmpty, ""), false, false,
       "notrack wordyear untagged"},
      {"artist is empty and year is empty", On().Artist(kTextEmpty, "").Years(kRangeEmpty, 0), true,
       false, "untagged"},
  };
  for (const Row& row : rows) ExpectHits(row);
}

TEST(MatchTagCriteria, AlbumArtistComposerCommentAndAny) {
  const Row rows[] = {
      {"album artist equal to 'abba' ignoring case", On().AlbumArtist(kTextEqual, "abba"), true,
       true, "noyear"},
      {"album artist is empty", On().AlbumArtist(kTextEmpty, ""), true, false,
       "notrack wordyear untagged"},
      {"composer is empty", On().Composer(kTextEmpty, ""), true, false, "wordyear untagged"},
      {"composer has the word 'Andersson,'", On().Composer(kTextContainsWord, "Andersson"), true,
       false, "noyear"},
      {"comment contains 'gold' ignoring case", On().Comment(kTextContains, "gold"), true, true,
       "noyear"},
      {"comment does not contain 'remastered' ignoring case",
       On().Comment(kTextNotContains, "remastered"), true, true,
       "notrack noyear wordyear untagged"},
      {"any contains 'queen': artist, artist, track title", On().Any(kTextContains, "queen"), true,
       true, "opera notrack noyear"},
      {"any contains 'Mercury': the composer", On().Any(kTextContains, "Mercury"), true, false,
       "opera"},
      {"any contains 'Show': no track number, no track title", On().Any(kTextContains, "Show"),
       true, false, ""},
      {"any is empty: one of the five lacks its value", On().Any(kTextEmpty, ""), true, false,
       "notrack wordyear untagged"},
      {"any does not contain 'Queen': one of the five lacks it",
       On().Any(kTextNotContains, "Queen"), true, false, "opera notrack noyear wordyear untagged"},
      {"any does not look at the comment or the genre", On().Any(kTextContains, "Gold"), true,
       false, ""},
      {"the year first: after 1980 and composer 'Queen'",
       On().Years(kRangeAbove, 1980).Composer(kTextEqual, "Queen"), true, false, "notrack"},
  };
  for (const Row& row : rows) ExpectHits(row);
}

// The tags that give the values above, read from real files.
class TaggedFiles : public ::testing::Test {
 protected:
  TaggedFiles() {
    const std::string audio(32, '\xEE');
    paths_[0] =
        Write("opera.mp3", TagBuilder(3)
                                   .Frame("TPE1", Latin1Data("Queen"))
                                   .Frame("TALB", Latin1Data("A Night at the Opera"))
                                   .Frame("TIT2", Latin1Data("Love of My Life"))
                                   .Frame("TRCK", Latin1Data("9/12"))
                                   .Frame("TCON", Latin1Data("(17)"))
                                   .Frame("TYER", Latin1Data("1975"))
                                   .Frame("TPE2", Latin1Data("Queen"))
                                   .Frame("TCOM", Latin1Data("Freddie Mercury"))
                                   .Frame("COMM", DescribedData(0, "eng", "", "Remastered 2011"))
                                   .Bytes() +
                               audio);
    paths_[1] = Write("notrack.mp3", TagBuilder(4)
                                             .Frame("TPE1", Latin1Data("Queen"))
                                             .Frame("TALB", Latin1Data("Innuendo"))
                                             .Frame("TIT2", Latin1Data("The Show Must Go On"))
                                             .Frame("TCON", Latin1Data("R\xD6"
                                                                       "CK"))
                                             .Frame("TDRC", Latin1Data("1991-02-04"))
                                             .Frame("TCOM", Latin1Data("Queen"))
                                             .Bytes() +
                                         audio);
    paths_[2] = Write("noyear.mp3", TagBuilder(2)
                                            .Frame("TP1", Latin1Data("Abba"))
                                            .Frame("TAL", Latin1Data("Arrival"))
                                            .Frame("TT2", Latin1Data("Dancing Queen"))
                                            .Frame("TRK", Latin1Data("2"))
                                            .Frame("TCO", Latin1Data("Pop"))
                                            .Frame("TP2", Latin1Data("ABBA"))
                                            .Frame("TCM", Latin1Data("Andersson, Ulvaeus"))
                                            .Frame("COM", DescribedData(0, "eng", "", "Gold"))
                                            .Bytes() +
                                        audio);
    paths_[3] = Write("wordyear.mp3", TagBuilder(3)
                                              .Frame("TPE1", Latin1Data("Abba"))
                                              .Frame("TYER", Latin1Data("nineteen"))
                                              .Bytes() +
                                          audio);
    paths_[4] = Write("untagged.mp3", "no tag" + audio);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    return dir_.WriteBytes(name, bytes).string();
  }

  TempDir dir_;
  // Matched to kFiles by index and sized by it, so a new entry there needs its file written in the
  // constructor, or its path stays empty.
  std::string paths_[std::size(kFiles)];
};

TEST_F(TaggedFiles, GiveTheValuesTheDecisionsAreTestedWith) {
  for (std::size_t i = 0; i < std::size(kFiles); ++i) {
    SCOPED_TRACE(kFiles[i].name);
    const TagValues read = LazyFileTags(paths_[i]).TakeAll(TagFields::kAll);
    const TagValues& expected = kFiles[i].values;
    EXPECT_EQ(read.artist, expected.artist);
    EXPECT_EQ(read.album, expected.album);
    EXPECT_EQ(read.title, expected.title);
    EXPECT_EQ(read.track, expected.track);
    EXPECT_EQ(read.genre, expected.genre);
    EXPECT_EQ(read.year, expected.year);
    EXPECT_EQ(read.albumArtist, expected.albumArtist);
    EXPECT_EQ(read.composer, expected.composer);
    EXPECT_EQ(read.comment, expected.comment);
  }
}

// The standard reading turns invalid UTF-8 into U+FFFD; the fold keeps it and folds the rest.
TEST(StandardReadingValues, FoldAroundInvalidUtf8) {
  TempDir dir;
  const std::string path =
      dir.WriteBytes("bjork.mp3",
                     TagBuilder(4)
                             .Frame("TPE1", testing::EncodedData(
                                                3, "Bj\xF6rk Gu\xC3\xB0mundsd\xC3\xB3ttir"))
                             .Frame("TALB", Latin1Data("Homog\xE9nic"))
                             .Bytes() +
                         std::string(32, '\xEE'))
          .string();
  LazyTagValues read = LazyFileTags(path, TagReading::kStandard);
  EXPECT_EQ(read.artist(), "Bj\xEF\xBF\xBDrk Gu\xC3\xB0mundsd\xC3\xB3ttir");
  EXPECT_EQ(read.album(), "Homog\xC3\xA9nic");
  const TextFold all{.ignoreCase = true, .allLetters = true};
  struct Row {
    const char* name;
    TagCriteria criteria;
    bool hit;
  };
  const Row rows[] = {
      {"the rest folds", On().Artist(kTextContainsWord, "GU\xC3\x90MUNDSDOTTIR"), true},
      {"the replacement character stays", On().Artist(kTextStartsWith, "bj\xEF\xBF\xBDrk"), true},
      {"it is no o", On().Artist(kTextContains, "bjork"), false},
      {"it bounds a word", On().Artist(kTextStartsWithWord, "bj"), true},
      {"a Latin-1 album folds", On().Album(kTextEqual, "homogenic"), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LazyTagValues tags = LazyFileTags(path, TagReading::kStandard);
    EXPECT_EQ(MatchTagCriteria(tags, row.criteria, true, all), row.hit);
  }
}

// A decision on the values of the lines derives none of the others: what is left of the view
// for the lines then holds none of them.
TEST_F(TaggedFiles, CriteriaOnTheLinesDeriveNoOtherValue) {
  TagCriteria criteria;
  criteria.artist = Text(kTextEqual, "Queen");
  criteria.year = {true, kRangeEmpty, 0, 0};
  LazyTagValues opera = LazyFileTags(paths_[0]);
  EXPECT_FALSE(MatchTagCriteria(opera, criteria, true, {}));
  const TagValues lines = opera.TakeAll();
  EXPECT_EQ(lines.artist, "Queen");
  EXPECT_EQ(lines.albumArtist + lines.composer + lines.comment, "");

  criteria.year.on = false;
  criteria.composer = Text(kTextContains, "Mercury");
  LazyTagValues again = LazyFileTags(paths_[0]);
  EXPECT_TRUE(MatchTagCriteria(again, criteria, true, {}));
  const TagValues derived = again.TakeAll();
  EXPECT_EQ(derived.composer, "Freddie Mercury");
  EXPECT_EQ(derived.albumArtist + derived.comment, "");
}

TEST_F(TaggedFiles, TheViewStillGivesEveryValueAfterTheDecision) {
  TagCriteria criteria;
  criteria.artist = Text(kTextEqual, "Queen");
  LazyTagValues opera = LazyFileTags(paths_[0]);
  EXPECT_TRUE(MatchTagCriteria(opera, criteria, true, {}));
  const TagValues values = opera.TakeAll();
  EXPECT_EQ(values.album, "A Night at the Opera");
  EXPECT_EQ(values.track, "9");
  EXPECT_EQ(values.genre, "Rock");
  EXPECT_EQ(values.year, "1975");
  LazyTagValues noYear = LazyFileTags(paths_[2]);
  EXPECT_FALSE(MatchTagCriteria(noYear, criteria, true, {}));
  EXPECT_EQ(noYear.TakeAll().track, "2");
}

}  // namespace
}  // namespace quavora
