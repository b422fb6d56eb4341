// Searches by both groups of criteria together, and the comparisons "is empty" and "does not
// contain the text", over real trees: what each gives, and what each leaves unread.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include "search/searchrun.h"
#include "support/searchrunfixture.h"
#include "support/tagbuilder.h"

namespace quavora {
namespace {

using testing::Id3v23;
using Names = std::set<std::string>;

constexpr std::uintmax_t kMegabyte = 1048576;

class CombinedSearchTest : public testing::SearchRunFixture {
 protected:
  // Eight files: live and studio takes, by Abba, by Queen, by nobody (a tag without an artist)
  // and without a tag; the studio takes are 2 MB and more, the live ones below 1 MB.
  CombinedSearchTest() {
    env_.today = {2025, 6, 15};
    env_.regional.shortDatePattern = "dd/mm/yyyy";
    env_.regional.dateSeparator = '.';
    Write("Live Abba.mp3", Id3v23({{"TPE1", "Abba"}, {"TIT2", "Waterloo"}, {"TRCK", "1"}}), 0);
    Write("Live Queen.mp3", Id3v23({{"TPE1", "Queen"}, {"TIT2", "Innuendo"}}), 0);
    Write("Live Nobody.mp3", Id3v23({{"TALB", "Bootleg"}}), 0);
    Write("Live Untagged.mp3", "no tag at all", 0);
    Write("Studio Abba.mp3", Id3v23({{"TPE1", "ABBA feat. Friends"}, {"TRCK", "2"}}), 2);
    Write("Studio Queen.mp3", Id3v23({{"TPE1", "Queen"}, {"TALB", "Innuendo"}}), 3);
    Write("Studio Nobody.mp3", Id3v23({{"TYER", "1999"}}), 2);
    Write("Studio Untagged.mp3", "", 2);
  }

  // The file `name` in Music, holding `bytes` and then zeros up to `megabytes` MB.
  void Write(const std::string& name, const std::string& bytes, std::uintmax_t megabytes) {
    tmp_.WriteBytes("Music/" + name, bytes);
    if (megabytes > 0) std::filesystem::resize_file(Music(name), megabytes * kMegabyte);
  }

  SearchRequest Combined() const {
    SearchRequest request = Request(Music());
    request.options.combineGroups = true;
    return request;
  }

  // The names of the hits, without ".mp3".
  Names Found(const SearchRequest& request) {
    const SearchOutcome outcome = Run(request);
    EXPECT_TRUE(outcome.kind == OutcomeKind::Hits || outcome.kind == OutcomeKind::NoHits)
        << outcome.text;
    Names names;
    for (const std::string& path : Hits(outcome)) {
      const std::string name = std::filesystem::path(path).filename().string();
      names.insert(name.substr(0, name.size() - 4));
    }
    return names;
  }

  static Names Every() {
    return {"Live Abba",   "Live Queen",   "Live Nobody",   "Live Untagged",
            "Studio Abba", "Studio Queen", "Studio Nobody", "Studio Untagged"};
  }
};

TEST_F(CombinedSearchTest, AHitMeetsTheCriteriaOfBothGroups) {
  SearchRequest request = Combined();
  request.file.name = {true, kTextStartsWithWord, "live"};
  request.tags.artist = {true, kTextContains, "abba"};
  EXPECT_EQ(Found(request), (Names{"Live Abba"}));

  // The same criteria by one group each, as the radio buttons choose without the option.
  request.options.combineGroups = false;
  request.group = SearchGroup::FileData;
  EXPECT_EQ(Found(request), (Names{"Live Abba", "Live Queen", "Live Nobody", "Live Untagged"}));
  request.group = SearchGroup::Tags;
  EXPECT_EQ(Found(request), (Names{"Live Abba", "Studio Abba"}));

  // Whichever group the radio buttons show, the option searches by both.
  request.options.combineGroups = true;
  request.group = SearchGroup::FileData;
  EXPECT_EQ(Found(request), (Names{"Live Abba"}));

  request.file.name.on = false;
  request.file.size = {true, kRangeAbove, "1", ""};
  request.tags.artist = {true, kTextNotContains, "feat."};
  EXPECT_EQ(Found(request), (Names{"Studio Queen", "Studio Nobody", "Studio Untagged"}));
}

// The lines are those of today: album/track lines from the tags the decisions read, sorted;
// file information in list order.
TEST_F(CombinedSearchTest, LinesAndTheirOrderAsForOneGroup) {
  SearchRequest request = Combined();
  request.options.showFileInfo = false;
  request.file.size = {true, kRangeAbove, "1", ""};
  request.tags.artist = {true, kTextContains, "a"};
  ASSERT_EQ(Run(request).kind, OutcomeKind::Hits);
  EXPECT_EQ(state_->keptTags.size(), 1u);
  EXPECT_EQ(sink_.Last().lines, (std::vector<std::string>{"ABBA feat. Friends, \"\" ( , ) : 2. "}));

  request.tags.artist = {true, kTextContains, "e"};
  ASSERT_EQ(Run(request).kind, OutcomeKind::Hits);
  EXPECT_EQ(sink_.Last().lines, (std::vector<std::string>{"ABBA feat. Friends, \"\" ( , ) : 2. ",
                                                          "Queen, \"Innuendo\" ( , ) "}));

  request.limits.maxHits = 1;
  EXPECT_EQ(Run(request).kind, OutcomeKind::TooManyHits);
  EXPECT_EQ(state_->hitCount, 2);
}

// "Is empty" on the artist finds the files without an artist: no tag, or no artist frame.
TEST_F(CombinedSearchTest, IsEmptyOnTheArtistFindsTheFilesWithoutOne) {
  SearchRequest request = Request(Music());
  request.group = SearchGroup::Tags;
  request.tags.artist = {true, kTextEmpty, ""};
  EXPECT_EQ(Found(request),
            (Names{"Live Nobody", "Live Untagged", "Studio Nobody", "Studio Untagged"}));
  request.tags.year = {true, kRangeEmpty, "", ""};
  EXPECT_EQ(Found(request), (Names{"Live Nobody", "Live Untagged", "Studio Untagged"}));
}

// "Does not contain the text" gives the rest of the tree, for the name and for a tag value, with
// case ignored and kept.
TEST_F(CombinedSearchTest, DoesNotContainIsTheComplementOfContains) {
  for (const bool ignoreCase : {true, false}) {
    for (const char* text : {"abba", "Queen", "Live", "o"}) {
      SCOPED_TRACE(std::string(text) + (ignoreCase ? ", ignoring case" : ""));
      SearchRequest request = Request(Music());
      request.options.ignoreCase = ignoreCase;
      for (const SearchGroup group : {SearchGroup::FileData, SearchGroup::Tags}) {
        request.group = group;
        TextCriterion& criterion =
            group == SearchGroup::FileData ? request.file.name : request.tags.artist;
        criterion = {true, kTextContains, text};
        const Names contains = Found(request);
        criterion.mode = kTextNotContains;
        const Names rest = Found(request);
        Names both = contains;
        both.insert(rest.begin(), rest.end());
        EXPECT_EQ(both, Every());
        EXPECT_EQ(contains.size() + rest.size(), Every().size());
      }
    }
  }
}

// Both groups are validated, the file group first, each in its own order; the first problem is
// the message, and nothing is searched.
TEST_F(CombinedSearchTest, ValidatesTheFileGroupFirst) {
  SearchRequest request = Combined();
  request.file.size = {true, kRangeAbove, "12x", ""};
  request.tags.artist = {true, kTextContains, ""};
  SearchOutcome outcome = Run(request);
  EXPECT_EQ(outcome.kind, OutcomeKind::ConversionFailure);
  EXPECT_EQ(outcome.text, "\"12x\" is an invalid integer");
  EXPECT_FALSE(outcome.listed);

  request.file.name = {true, kTextContains, ""};
  outcome = Run(request);
  EXPECT_EQ(outcome.kind, OutcomeKind::CriteriaInvalid);
  EXPECT_EQ(outcome.text, "No file name specified!");

  request.file = FileCriteriaInput{};
  outcome = Run(request);
  EXPECT_EQ(outcome.text, "No artist name specified!");

  // Without the option the group that is not chosen is not looked at.
  request.options.combineGroups = false;
  request.file.size = {true, kRangeAbove, "12x", ""};
  request.tags.artist = {true, kTextContains, "abba"};
  request.group = SearchGroup::Tags;
  EXPECT_EQ(Run(request).kind, OutcomeKind::Hits);
}

#ifndef _WIN32
// When each file was last read: a read of the file's bytes, never a look at its entry, moves it.
std::int64_t LastRead(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_atim.tv_sec);
}

// Marks the files as read long ago, so that a read now moves the time (with relatime too).
void ReadLongAgo(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const timespec times[2] = {{946684800, 0}, {0, UTIME_OMIT}};  // 1 January 2000
    utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
  }
}
#endif

// The file criteria are decided first: the tag of a file whose name or size fails is never
// read, and a file whose name fails is not even looked up.
TEST_F(CombinedSearchTest, TheTagOfAFileThatFailsAFileCriterionIsNeverRead) {
#ifdef _WIN32
  GTEST_SKIP() << "the last access time of Windows does not follow every read";
#else
  ReadLongAgo(Music());
  SearchRequest request = Combined();
  request.file.name = {true, kTextStartsWith, "Studio"};
  request.file.size = {true, kRangeAbove, "2", ""};
  request.tags.artist = {true, kTextContains, "e"};
  EXPECT_EQ(Found(request), (Names{"Studio Queen"}));
  if (LastRead(Music("Studio Queen.mp3")) == 946684800)
    GTEST_SKIP() << "this file system does not note when a file was read (noatime)";
  for (const char* name : {"Live Abba", "Live Queen", "Live Nobody", "Live Untagged", "Studio Abba",
                           "Studio Nobody", "Studio Untagged"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LastRead(Music(std::string(name) + ".mp3")), 946684800);
  }

  // The date is taken from the entry that is looked up before the tag.
  ReadLongAgo(Music());
  request.file.name.on = false;
  request.file.size.on = false;
  request.file.date = {true, kRangeBelow, "01.01.2000", ""};
  EXPECT_EQ(Found(request), Names{});
  for (const std::string& name : Every()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LastRead(Music(name + ".mp3")), 946684800);
  }
  request.file.date.mode = kRangeAbove;
  EXPECT_EQ(Found(request), (Names{"Live Queen", "Studio Abba", "Studio Queen"}));
#endif
}

}  // namespace
}  // namespace quavora
