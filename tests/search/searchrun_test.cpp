#include "search/searchrun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "platform/permissions_apply.h"
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX  // the C++ library of mingw-w64 defines it already
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/utf16_win.h"
#endif
#include "search/listfile.h"
#include "support/listing.h"
#include "support/searchrunfixture.h"
#include "support/skiprecorder.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::Id3v23;
using testing::TempDir;

// Compares what the cache says about the listing: directory, depth, rescan mark and count. The
// recorded directories and the adopted list file are left out.
bool SameCache(const FileListCache& a, const FileListCache& b) {
  return a.listedDir == b.listedDir && a.listedWithSubdirs == b.listedWithSubdirs &&
         a.needsRescan == b.needsRescan && a.listedCount == b.listedCount;
}

class SearchRunTest : public testing::SearchRunFixture {
 protected:
  // A fixed day and date format make the date and day tests independent of when and where they
  // run.
  SearchRunTest() {
    env_.today = {2019, 1, 11};
    env_.regional.shortDatePattern = "dd/mm/yyyy";
    env_.regional.dateSeparator = '.';
  }
};

TEST_F(SearchRunTest, FirstSearchListsTheDiskAndTheSecondReadsTheListFile) {
  tmp_.WriteBytes("Music/a.mp3", "");
  tmp_.WriteBytes("Music/b.MP3", "");
  tmp_.WriteBytes("Music/notes.txt", "");

  const SearchOutcome first = Run(Request(Music()));
  EXPECT_TRUE(first.listed);
  EXPECT_EQ(first.kind, OutcomeKind::Hits);
  EXPECT_EQ(first.dialog, DialogKind::None);
  EXPECT_EQ(tmp_.ReadBytes(env_.listFilePath), Music("a.mp3") + "\r\n" + Music("b.MP3") + "\r\n");
  EXPECT_EQ(state_->cache.listedDir, Music());
  EXPECT_TRUE(state_->cache.listedWithSubdirs);
  EXPECT_FALSE(state_->cache.needsRescan);
  EXPECT_EQ(state_->cache.listedCount, 2);

  const SearchOutcome second = Run(Request(Music()));
  EXPECT_FALSE(second.listed);
  EXPECT_EQ(Hits(second), (std::vector<std::string>{Music("a.mp3"), Music("b.MP3")}));
}

TEST_F(SearchRunTest, WithoutCriteriaEveryFileInScopeIsAHitNumberedInLineOrder) {
  for (const char* name : {"Music/a.mp3", "Music/z.mp3", "Music/Rock/b.mp3"})
    tmp_.WriteBytes(name, "");
  const SearchOutcome outcome = Run(Request(Music()));
  ASSERT_EQ(outcome.kind, OutcomeKind::Hits);
  EXPECT_EQ(Hits(outcome),
            (std::vector<std::string>{Music("a.mp3"), Music("z.mp3"), Music("Rock/b.mp3")}));
  EXPECT_EQ(state_->hitCount, 3);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(state_->resultToFile[k], k);
    EXPECT_EQ(state_->fileToResult[k], k);
  }
  EXPECT_EQ(state_->resultToFile[4], -1);
  EXPECT_EQ(state_->fileToResult[4], -1);
  EXPECT_EQ(sink_.handOvers.back().caption, "MP3 file information (" + Music() + ")");
  EXPECT_EQ(sink_.handOvers.back().hitCount, 3);
}

TEST_F(SearchRunTest, SubdirectoriesOffAfterARecursiveListingReadTheListFile) {
  for (const char* name : {"Music/a.mp3", "Music/z.mp3", "Music/Rock/b.mp3"})
    tmp_.WriteBytes(name, "");
  ASSERT_TRUE(Run(Request(Music(), true)).listed);

  const SearchOutcome off = Run(Request(Music(), false));
  EXPECT_FALSE(off.listed);
  EXPECT_EQ(Hits(off), (std::vector<std::string>{Music("a.mp3"), Music("z.mp3")}));
  EXPECT_EQ(state_->resultToFile[1], 1);
  EXPECT_EQ(state_->resultToFile[2], 2);
  EXPECT_EQ(state_->fileToResult[3], -1);

  // The narrower search must not have changed what the cache says about the listing, or this run
  // would go to the disk again.
  const SearchOutcome on = Run(Request(Music(), true));
  EXPECT_FALSE(on.listed);
  EXPECT_EQ(Hits(on).size(), 3u);
}

// The reverse case: a listing without subdirectories cannot supply Rock/b.mp3, so asking for them
// forces a new listing, while repeating the same narrow search does not.
TEST_F(SearchRunTest, SubdirectoriesOnAfterAListingWithoutThemListAgain) {
  for (const char* name : {"Music/a.mp3", "Music/Rock/b.mp3"}) tmp_.WriteBytes(name, "");
  const SearchOutcome first = Run(Request(Music(), false));
  EXPECT_TRUE(first.listed);
  EXPECT_FALSE(state_->cache.listedWithSubdirs);
  EXPECT_EQ(Hits(first), std::vector<std::string>{Music("a.mp3")});
  EXPECT_FALSE(Run(Request(Music(), false)).listed);

  const SearchOutcome on = Run(Request(Music(), true));
  EXPECT_TRUE(on.listed);
  EXPECT_EQ(Hits(on), (std::vector<std::string>{Music("a.mp3"), Music("Rock/b.mp3")}));
}

// A rescan is spared only if the last listing was recursive and the chosen directory is the listed
// one or lies below it. "C:\Music2" begins like "C:\Music" but is a sibling, so it needs one. A
// closing separator is dropped, except for the POSIX root, and a root is its own parent.
TEST(ChangeSearchDirectoryTest, SetsTheDirectoriesAndTheRescanMark) {
  struct Row {
    const char* name;
    PathStyle style;
    std::string listedDir;
    bool listedWithSubdirs;
    std::string chosen;
    std::string searchDir;
    std::string parentDir;
    bool needsRescan;
  };
  const PathStyle win = PathStyle::Windows;
  const PathStyle posix = PathStyle::Posix;
  const std::vector<Row> rows = {
      {"below a recursive listing", win, "C:\\Music", true, "C:\\Music\\Rock", "C:\\Music\\Rock",
       "C:\\Music", false},
      {"the listed directory again", win, "C:\\Music", true, "C:\\Music\\", "C:\\Music",
       "C:", false},
      {"the drive root", win, "C:\\Music", true, "C:\\", "C:", "C:", true},
      {"the sibling Music2", win, "C:\\Music", true, "C:\\Music2", "C:\\Music2", "C:", true},
      {"same directory, listed without subdirs", win, "C:\\Music", false, "C:\\Music", "C:\\Music",
       "C:", true},
      {"nothing listed yet", win, "", false, "C:\\Music", "C:\\Music", "C:", true},
      {"posix below a recursive listing", posix, "/home/u/Music", true, "/home/u/Music/Rock/",
       "/home/u/Music/Rock", "/home/u/Music", false},
      {"posix root", posix, "/home/u/Music", true, "/", "/", "/", true},
      {"posix directory below the root", posix, "/", true, "/music", "/music", "/", false},
  };
  for (const Row& row : rows) {
    FileListCache cache;
    cache.listedDir = row.listedDir;
    cache.listedWithSubdirs = row.listedWithSubdirs;
    // Starts as the opposite of the expected mark, so a row passes only if the call really sets
    // it, both to true and to false.
    cache.needsRescan = !row.needsRescan;
    cache.listedCount = 12;
    const DirectoryChoice choice = ChangeSearchDirectory(row.chosen, cache, row.style);
    EXPECT_EQ(choice.searchDir, row.searchDir) << row.name;
    EXPECT_EQ(choice.parentDir, row.parentDir) << row.name;
    EXPECT_EQ(cache.needsRescan, row.needsRescan) << row.name;
    // The other fields describe the list file on disk, which a change of directory does not touch,
    // so they have to stay as they were.
    EXPECT_EQ(cache.listedDir, row.listedDir) << row.name;
    EXPECT_EQ(cache.listedWithSubdirs, row.listedWithSubdirs) << row.name;
    EXPECT_EQ(cache.listedCount, 12) << row.name;
  }
}

TEST_F(SearchRunTest, ADirectoryBelowARecursiveListingListsNothing) {
  for (const char* name : {"Music/a.mp3", "Music/Rock/b.mp3"}) tmp_.WriteBytes(name, "");
  ASSERT_TRUE(Run(Request(Music())).listed);

  const DirectoryChoice rock = ChangeSearchDirectory(Music("Rock"), state_->cache, env_.pathStyle);
  const SearchOutcome below = Run(Request(rock.searchDir));
  EXPECT_FALSE(below.listed);
  EXPECT_EQ(Hits(below), std::vector<std::string>{Music("Rock/b.mp3")});

  // The parent lies above the listed directory, so the list file cannot cover it and the next run
  // has to list the disk.
  const DirectoryChoice up = ChangeSearchDirectory(tmp_.Str(), state_->cache, env_.pathStyle);
  EXPECT_TRUE(Run(Request(up.searchDir)).listed);
}

// The list covers both directories, and "Music2" begins with "Music". A scope test on the bare
// text would let x.mp3 through; it has to respect the separator after the name.
TEST_F(SearchRunTest, ASiblingDirectoryIsNeverInScope) {
  tmp_.WriteBytes("Music/a.mp3", "");
  tmp_.WriteBytes("Music2/x.mp3", "");
  ASSERT_TRUE(Run(Request(tmp_.Str())).listed);

  ChangeSearchDirectory(Music(), state_->cache, env_.pathStyle);
  const SearchOutcome outcome = Run(Request(Music()));
  EXPECT_FALSE(outcome.listed);
  EXPECT_EQ(Hits(outcome), std::vector<std::string>{Music("a.mp3")});
}

TEST_F(SearchRunTest, WindowsStyleScopeOverAListingOfTheDriveRoot) {
  tmp_.WriteBytes("Quavora.temp",
                  "C:\\Music\\a.mp3\r\nC:\\Music2\\x.mp3\r\nC:\\Music\\Rock\\b.mp3\r\n");
  state_->cache = FileListCache{"C:", true, false, 3, {}, {}, {}, {}};
  ASSERT_TRUE(testing::AdoptListing(state_->cache, env_.listFilePath));
  env_.pathStyle = PathStyle::Windows;

  const SearchOutcome recursive = Run(Request("C:\\Music", true));
  EXPECT_FALSE(recursive.listed);
  EXPECT_EQ(Hits(recursive),
            (std::vector<std::string>{"C:\\Music\\a.mp3", "C:\\Music\\Rock\\b.mp3"}));
  EXPECT_EQ(state_->resultToFile[2], 3);
  EXPECT_EQ(state_->fileToResult[2], -1);

  EXPECT_EQ(Hits(Run(Request("C:\\Music", false))), std::vector<std::string>{"C:\\Music\\a.mp3"});
}

TEST_F(SearchRunTest, ADirectoryEndingInItsSeparatorFindsItsOwnFiles) {
  tmp_.WriteBytes("a.mp3", "");
  tmp_.WriteBytes("sub/b.mp3", "");
  // The directory is given with a separator at its end. If a second one were added to form the
  // prefix, no listed path would match.
  const SearchOutcome outcome = Run(Request(tmp_.Str() + PrefixSeparator(env_.pathStyle), false));
  EXPECT_EQ(Hits(outcome), std::vector<std::string>{tmp_.Str("a.mp3")});
}

TEST_F(SearchRunTest, NameCriterion) {
  // "Song.MP3" has a directory of its own: Windows file names ignore case.
  for (const char* name : {"Music/Song.mp3", "Music/Upper/Song.MP3", "Music/Songs.mp3",
                           "Music/a.mp3.mp3", "Music/My.mp3 Mix.mp3"})
    tmp_.WriteBytes(name, "");
  struct Row {
    const char* name;
    int mode;
    std::string text;
    bool ignoreCase;
    std::vector<std::string> hits;
  };
  const std::vector<Row> rows = {
      {"'Song' equals both endings",
       kTextEqual,
       "Song",
       true,
       {Music("Song.mp3"), Music("Upper/Song.MP3")}},
      {"'song' equals them only ignoring case", kTextEqual, "song", false, {}},
      {"'a.mp3' equals 'a.mp3.mp3'", kTextEqual, "a.mp3", true, {Music("a.mp3.mp3")}},
      {"the first '.mp3' is removed", kTextEqual, "My Mix.mp3", true, {Music("My.mp3 Mix.mp3")}},
      {"'Songs' starts with 'Songs'", kTextStartsWith, "Songs", true, {Music("Songs.mp3")}},
  };
  for (const Row& row : rows) {
    SearchRequest request = Request(Music());
    request.file.name = TextCriterion{true, row.mode, row.text};
    request.options.ignoreCase = row.ignoreCase;
    const SearchOutcome outcome = Run(request);
    EXPECT_EQ(Hits(outcome), row.hits) << row.name;
    EXPECT_EQ(outcome.kind, row.hits.empty() ? OutcomeKind::NoHits : OutcomeKind::Hits) << row.name;
  }
}

TEST_F(SearchRunTest, SizeCriterionInMegabytes) {
  tmp_.WriteSized("Music/half.mp3", 5767168);
  tmp_.WriteSized("Music/five.mp3", 5242880);
  tmp_.WriteSized("Music/small.mp3", 1048575);
  struct Row {
    const char* name;
    int mode;
    std::string low;
    std::string high;
    std::vector<std::string> hits;
  };
  // The criteria are in units of 1048576 bytes: 5767168 bytes are 5.5, 5242880 are exactly 5, and
  // 1048575 are just under 1. The last row gives the larger bound first and still finds the file,
  // so the bounds are put in order before matching; MatchRange itself rejects reversed bounds.
  const std::vector<Row> rows = {
      {"5.5 MB is bigger than 5", kRangeAbove, "5", "", {Music("half.mp3")}},
      {"only exactly 5 MB equals 5", kRangeEqual, "5", "", {Music("five.mp3")}},
      {"nothing is bigger than 6", kRangeAbove, "6", "", {}},
      {"just under 1 MB is smaller than 1", kRangeBelow, "1", "", {Music("small.mp3")}},
      {"between 1 and 5 includes 5", kRangeBetween, "5", "1", {Music("five.mp3")}},
  };
  for (const Row& row : rows) {
    SearchRequest request = Request(Music());
    request.file.size = RangeCriterionInput{true, row.mode, row.low, row.high};
    std::vector<std::string> hits = Hits(Run(request));
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, row.hits) << row.name;
  }
}

// The modes for days look reversed because they compare dates. Twenty days before today is
// 22.12.2018, so "above" finds later dates, which are fewer days old. The file of 01.01.2019 is 10
// days old and passes; the one of 31.05.2018 does not.
TEST_F(SearchRunTest, DateAndDaysCriteriaUseTheModificationDate) {
  testing::SetModificationDate(tmp_.WriteSized("Music/new.mp3", 1), {2019, 1, 1});
  testing::SetModificationDate(tmp_.WriteSized("Music/old.mp3", 1), {2018, 5, 31});
  struct Row {
    const char* name;
    bool days;
    int mode;
    std::string text1;
    std::string text2;
    std::vector<std::string> hits;
  };
  // Today is 11 January 2019.
  const std::vector<Row> rows = {
      {"equal to 31.05.2018", false, kRangeEqual, "31.05.2018", "", {Music("old.mp3")}},
      {"before 01.01.2019", false, kRangeBelow, "01.01.2019", "", {Music("old.mp3")}},
      {"after 31.05.2018", false, kRangeAbove, "31.05.2018", "", {Music("new.mp3")}},
      {"between both ends included",
       false,
       kRangeBetween,
       "01.01.2019",
       "31.05.2018",
       {Music("new.mp3"), Music("old.mp3")}},
      {"less than 20 days", true, kRangeAbove, "20", "", {Music("new.mp3")}},
      {"more than 20 days", true, kRangeBelow, "20", "", {Music("old.mp3")}},
      {"exactly 10 days", true, kRangeEqual, "10", "", {Music("new.mp3")}},
  };
  for (const Row& row : rows) {
    // One table serves both criteria: the conditional below yields a reference to one of two
    // fields of the same type, and the assignment fills that one.
    SearchRequest request = Request(Music());
    (row.days ? request.file.days : request.file.date) =
        RangeCriterionInput{true, row.mode, row.text1, row.text2};
    EXPECT_EQ(Hits(Run(request)), row.hits) << row.name;
  }
}

TEST_F(SearchRunTest, CreationDateDecidesWhenChosen) {
  const auto file = tmp_.WriteSized("Music/a.mp3", 1);
  testing::SetModificationDate(file, {2001, 2, 3});
  const std::optional<DirEntry> entry = LookupEntry(file.string());
  ASSERT_TRUE(entry.has_value());
  // With equal times the two date options would give the same answer, and the checks below could
  // not tell which date was used.
  if (entry->creation == entry->lastWrite) GTEST_SKIP() << "no birth times on this file system";
  const CivilDate created = DosDateOf(entry->creation);
  SearchRequest request = Request(Music());
  // This is the modification date. It matches until useCreationDate is set, then fails, and the
  // file's real creation day matches instead.
  request.file.date = RangeCriterionInput{true, kRangeEqual, "03.02.2001", ""};
  EXPECT_EQ(Run(request).kind, OutcomeKind::Hits);
  request.options.useCreationDate = true;
  EXPECT_EQ(Run(request).kind, OutcomeKind::NoHits);
  // The day and month are written without leading zeros, so the criterion has to accept a form
  // such as 5.1.2019.
  request.file.date.text1 = std::to_string(created.day) + "." + std::to_string(created.month) +
                            "." + std::to_string(created.year);
  EXPECT_EQ(Run(request).kind, OutcomeKind::Hits);
}

TEST_F(SearchRunTest, AFileGoneSinceTheListingIsNoHitAndTheRunGoesOn) {
  tmp_.WriteSized("Music/a.mp3", 1);
  tmp_.WriteSized("Music/b.mp3", 1);
  tmp_.WriteSized("Music/c.mp3", 1);
  ASSERT_TRUE(Run(Request(Music())).listed);
  // Removed within one step of the file system's clock, which the directory's time cannot
  // show: the run reads the old list file.
  fs::remove(tmp_.path() / "Music" / "b.mp3");
  testing::StampListingAgain(state_->cache);

  SearchRequest request = Request(Music());
  request.file.size = RangeCriterionInput{true, kRangeBelow, "1", ""};
  const SearchOutcome outcome = Run(request);
  EXPECT_FALSE(outcome.listed);
  EXPECT_EQ(Hits(outcome), (std::vector<std::string>{Music("a.mp3"), Music("c.mp3")}));
  EXPECT_EQ(state_->resultToFile[2], 3);
}

TEST_F(SearchRunTest, SevenThousandFiveHundredFilesAreAcceptedAndOneMoreIsRefused) {
  char name[32];
  for (int i = 1; i <= kMaxListedFiles; ++i) {
    std::snprintf(name, sizeof name, "Music/f%04d.mp3", i);
    tmp_.WriteBytes(name, "");
  }
  SearchRequest request = Request(Music(), false);
  request.file.name = TextCriterion{true, kTextEqual, "f7500"};
  const SearchOutcome accepted = Run(request);
  EXPECT_EQ(Hits(accepted), std::vector<std::string>{Music("f7500.mp3")});
  EXPECT_EQ(state_->cache.listedCount, 7500);
  EXPECT_EQ(state_->fileToResult[7500], 1);
  EXPECT_EQ(state_->resultToFile[1], 7500);

  tmp_.WriteBytes("Music/f7501.mp3", "");
  ChangeSearchDirectory(Music(), state_->cache, env_.pathStyle);
  const std::string listBefore = tmp_.ReadBytes(env_.listFilePath);
  const FileListCache cacheBefore = state_->cache;
  const std::size_t handOversBefore = sink_.handOvers.size();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const SearchOutcome refused = Run(request);
    EXPECT_TRUE(refused.listed);
    EXPECT_EQ(refused.kind, OutcomeKind::TooManyFiles);
    EXPECT_EQ(refused.dialog, DialogKind::Error);
    EXPECT_EQ(refused.title, "Program error");
    EXPECT_EQ(refused.text, "Number of files in searched directory exceeds limit of 7500!");
    EXPECT_EQ(tmp_.ReadBytes(env_.listFilePath), listBefore);
    EXPECT_TRUE(SameCache(state_->cache, cacheBefore));
    EXPECT_EQ(state_->hitCount, 0);
    EXPECT_EQ(state_->resultToFile[1], -1);
    EXPECT_EQ(state_->fileToResult[7500], -1);
    EXPECT_EQ(sink_.handOvers.size(), handOversBefore);
  }
}

TEST_F(SearchRunTest, TwoThousandFiveHundredHitsAreShownAndOneMoreIsRefused) {
  char name[32];
  for (int i = 1; i <= kMaxHits; ++i) {
    std::snprintf(name, sizeof name, "Music/k%04d.mp3", i);
    tmp_.WriteBytes(name, "");
  }
  tmp_.WriteBytes("Music/z.mp3", "");

  const SearchOutcome refused = Run(Request(Music()));
  EXPECT_EQ(refused.kind, OutcomeKind::TooManyHits);
  EXPECT_EQ(refused.dialog, DialogKind::Error);
  EXPECT_EQ(refused.title, "Program error");
  EXPECT_EQ(refused.text, "Number of files found by actual search exceeds limit of 2500!");
  EXPECT_EQ(state_->hitCount, 2501);
  EXPECT_EQ(state_->resultToFile[2500], 2500);
  EXPECT_EQ(state_->fileToResult[2501], -1);
  EXPECT_TRUE(sink_.handOvers.empty());

  SearchRequest request = Request(Music());
  request.file.name = TextCriterion{true, kTextStartsWith, "k"};
  const SearchOutcome shown = Run(request);
  EXPECT_EQ(shown.kind, OutcomeKind::Hits);
  ASSERT_EQ(sink_.handOvers.size(), 1u);
  EXPECT_EQ(sink_.handOvers[0].lines.size(), 2500u);
  EXPECT_EQ(state_->hitCount, 2500);
}

TEST_F(SearchRunTest, NoHitIsAPlainMessage) {
  tmp_.WriteBytes("Music/a.mp3", "");
  SearchRequest request = Request(Music());
  request.file.name = TextCriterion{true, kTextEqual, "b"};
  const SearchOutcome outcome = Run(request);
  EXPECT_EQ(outcome.kind, OutcomeKind::NoHits);
  EXPECT_EQ(outcome.dialog, DialogKind::Plain);
  EXPECT_EQ(outcome.title, "Quavora");
  EXPECT_EQ(outcome.text, "No MP3 files found whith selected search criteria!");
  EXPECT_TRUE(outcome.listed);
  EXPECT_TRUE(sink_.handOvers.empty());
}

TEST_F(SearchRunTest, InvalidCriteriaLeaveEverythingOfThePreviousRun) {
  tmp_.WriteBytes("Music/a.mp3", "");
  tmp_.WriteBytes("Music/b.mp3", "");
  ASSERT_EQ(Run(Request(Music())).kind, OutcomeKind::Hits);
  const SearchState before = *state_;
  fs::remove(env_.listFilePath);

  struct Row {
    const char* name;
    SearchRequest request;
    OutcomeKind kind;
    std::string title;
    std::string text;
  };
  std::vector<Row> rows;
  rows.push_back({"empty file name", Request(Music()), OutcomeKind::CriteriaInvalid,
                  "Invalid input data", "No file name specified!"});
  rows.back().request.file.name = TextCriterion{true, kTextEqual, ""};
  rows.push_back({"unreadable size", Request(Music()), OutcomeKind::ConversionFailure, "Error",
                  "\"12x\" is an invalid integer"});
  rows.back().request.file.size = RangeCriterionInput{true, kRangeAbove, "12x", ""};
  rows.push_back({"empty artist", Request(Music()), OutcomeKind::CriteriaInvalid,
                  "Invalid input data", "No artist name specified!"});
  rows.back().request.group = SearchGroup::Tags;
  rows.back().request.tags.artist = TextCriterion{true, kTextEqual, ""};
  for (const Row& row : rows) {
    const SearchOutcome outcome = Run(row.request);
    EXPECT_EQ(outcome.kind, row.kind) << row.name;
    EXPECT_EQ(outcome.dialog, DialogKind::Error) << row.name;
    EXPECT_EQ(outcome.title, row.title) << row.name;
    EXPECT_EQ(outcome.text, row.text) << row.name;
    EXPECT_FALSE(outcome.listed) << row.name;
    EXPECT_EQ(state_->hitCount, before.hitCount) << row.name;
    EXPECT_EQ(state_->fileToResult, before.fileToResult) << row.name;
    EXPECT_EQ(state_->resultToFile, before.resultToFile) << row.name;
    EXPECT_TRUE(SameCache(state_->cache, before.cache)) << row.name;
    EXPECT_EQ(sink_.handOvers.size(), 1u) << row.name;
  }
}

TEST_F(SearchRunTest, TagSearchKeepsTheValuesOfItsHits) {
  tmp_.WriteBytes("Music/abba.mp3", Id3v23({{"TPE1", "Abba"}}));
  tmp_.WriteBytes("Music/plain.mp3", std::string(64, '\xFF'));
  SearchRequest request = Request(Music());
  request.group = SearchGroup::Tags;
  request.options.showFileInfo = false;

  ASSERT_EQ(Run(request).kind, OutcomeKind::Hits);
  EXPECT_EQ(state_->hitCount, 2);
  EXPECT_EQ(state_->keptTags.size(), 2u);

  request.tags.artist = TextCriterion{true, kTextEqual, "abba"};
  const SearchOutcome outcome = Run(request);
  EXPECT_EQ(Hits(outcome), std::vector<std::string>{Music("abba.mp3")});
  ASSERT_EQ(state_->keptTags.size(), 1u);
  EXPECT_EQ(state_->keptTags[0].artist, "Abba");
  EXPECT_EQ(sink_.handOvers.back().lines[0].rfind("Abba, \"", 0), 0u);
  EXPECT_EQ(sink_.handOvers.back().caption, "MP3 album/track information (" + Music() + ")");

  // A file-data search keeps no tag values.
  ASSERT_EQ(Run(Request(Music())).kind, OutcomeKind::Hits);
  EXPECT_TRUE(state_->keptTags.empty());
}

// The option reaches the reader both where a tag search decides a file and where a file-data
// search builds album/track lines.
TEST_F(SearchRunTest, StandardTagsOptionChoosesTheReading) {
  tmp_.WriteBytes("Music/utf8.mp3", testing::TagBuilder(4)
                                            .Frame("TPE1", testing::EncodedData(3, "Bj\xC3\xB6rk"))
                                            .Frame("TRCK", testing::Latin1Data("2"))
                                            .Frame("TIT2", testing::Latin1Data("J\xF3ga"))
                                            .Bytes() +
                                        std::string(64, '\xEE'));
  SearchRequest request = Request(Music());
  request.group = SearchGroup::Tags;
  request.options.showFileInfo = false;
  request.tags.artist = TextCriterion{true, kTextEqual, "bj\xC3\xB6rk"};
  EXPECT_EQ(Run(request).kind, OutcomeKind::NoHits);
  request.options.standardTags = true;
  ASSERT_EQ(Run(request).kind, OutcomeKind::Hits);
  const std::string line = "Bj\xC3\xB6rk, \"\" ( , ) : 2. J\xC3\xB3ga";
  EXPECT_EQ(sink_.handOvers.back().lines, std::vector<std::string>{line});

  SearchRequest files = Request(Music());
  files.options.showFileInfo = false;
  ASSERT_EQ(Run(files).kind, OutcomeKind::Hits);
  EXPECT_EQ(sink_.handOvers.back().lines, std::vector<std::string>{", \"\" ( , ) : 2. J?ga"});
  files.options.standardTags = true;
  ASSERT_EQ(Run(files).kind, OutcomeKind::Hits);
  EXPECT_EQ(sink_.handOvers.back().lines, std::vector<std::string>{line});
}

// The Music directory is not created in this test, so the listing itself fails. It still counts as
// listed, because the run went to the disk, but it leaves neither a changed cache nor a list file
// behind.
TEST_F(SearchRunTest, AMissingSearchDirectoryIsAnError) {
  const SearchOutcome outcome = Run(Request(Music()));
  EXPECT_EQ(outcome.kind, OutcomeKind::ListFileError);
  EXPECT_EQ(outcome.dialog, DialogKind::Error);
  EXPECT_EQ(outcome.title, "Error");
#ifdef _WIN32
  // The system's own words, which differ between Windows versions and wine.
  EXPECT_NE(outcome.text.find(SystemErrorText(ERROR_PATH_NOT_FOUND)), std::string::npos)
      << outcome.text;
#else
  EXPECT_NE(outcome.text.find("No such file or directory"), std::string::npos) << outcome.text;
#endif
  EXPECT_NE(outcome.text.find(Music()), std::string::npos) << outcome.text;
  EXPECT_TRUE(outcome.listed);
  EXPECT_TRUE(SameCache(state_->cache, FileListCache{}));
  EXPECT_FALSE(fs::exists(env_.listFilePath));
}

TEST_F(SearchRunTest, AListFileThatCannotBeWrittenKeepsTheOldOneAndTheCache) {
  tmp_.WriteBytes("Music/a.mp3", "");
  tmp_.MakeDir("work");
  env_.listFilePath = tmp_.Str("work/Quavora.temp");
  ASSERT_EQ(Run(Request(Music(), false)).kind, OutcomeKind::Hits);
  const std::string listBefore = tmp_.ReadBytes(env_.listFilePath);

  tmp_.WriteBytes("Music/b.mp3", "");
  ChangeSearchDirectory(Music(), state_->cache, env_.pathStyle);
  const FileListCache cacheBefore = state_->cache;
  chmod(tmp_.Str("work").c_str(), 0555);
  testing::PermissionsApply apply;
  if (!apply.active()) GTEST_SKIP() << "permissions do not bind in this process";

  const SearchOutcome outcome = Run(Request(Music(), false));
  EXPECT_EQ(outcome.kind, OutcomeKind::ListFileError);
  EXPECT_EQ(outcome.dialog, DialogKind::Error);
  EXPECT_EQ(outcome.title, "Error");
  EXPECT_NE(outcome.text.find("Permission denied"), std::string::npos) << outcome.text;
  EXPECT_NE(outcome.text.find(env_.listFilePath), std::string::npos) << outcome.text;
  EXPECT_EQ(tmp_.ReadBytes(env_.listFilePath), listBefore);
  EXPECT_TRUE(SameCache(state_->cache, cacheBefore));
  EXPECT_EQ(state_->hitCount, 0);
  EXPECT_EQ(state_->resultToFile[1], -1);
  EXPECT_EQ(sink_.handOvers.size(), 1u);
}

// A list file that has gone between two searches, or that another window or user put at its
// name, is a stale listing: the next search lists again without an error. A directory at the
// name cannot be replaced by the new list file, and that is the error shown.
TEST_F(SearchRunTest, AListFileGoneOrReplacedBetweenSearchesIsListedAgain) {
  const char* const kDirectoryInPlace = "Is a directory";
  tmp_.WriteBytes("Music/a.mp3", "");
  struct Row {
    const char* name;
    std::function<void(const std::string& listFile)> change;
    const char* failure;  // empty: the search lists again and finds the file
  };
  const Row rows[] = {
      {"removed", [](const std::string& f) { fs::remove(f); }, ""},
      {"replaced by another file",
       [&](const std::string& f) {
         fs::remove(f);
         tmp_.WriteBytes("Quavora.temp", Music("elsewhere.mp3") + "\r\n");
       },
       ""},
      {"a directory in its place",
       [](const std::string& f) {
         fs::remove(f);
         fs::create_directory(f);
       },
       kDirectoryInPlace},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(Run(Request(Music())).kind, OutcomeKind::Hits) << row.name;
    ASSERT_FALSE(Run(Request(Music())).listed) << row.name;
    row.change(env_.listFilePath);

    const SearchOutcome outcome = Run(Request(Music()));
    EXPECT_TRUE(outcome.listed) << row.name;
    if (*row.failure == '\0') {
      EXPECT_EQ(Hits(outcome), std::vector<std::string>{Music("a.mp3")}) << row.name;
      EXPECT_EQ(tmp_.ReadBytes("Quavora.temp"), Music("a.mp3") + "\r\n") << row.name;
      EXPECT_FALSE(Run(Request(Music())).listed) << row.name;
      continue;
    }
    EXPECT_EQ(outcome.kind, OutcomeKind::ListFileError) << row.name;
    EXPECT_EQ(outcome.title, "Error") << row.name;
    EXPECT_NE(outcome.text.find(row.failure), std::string::npos) << outcome.text;
    EXPECT_NE(outcome.text.find("Quavora.temp"), std::string::npos) << outcome.text;
    EXPECT_EQ(state_->hitCount, 0) << row.name;
    fs::remove(env_.listFilePath);
    EXPECT_EQ(Hits(Run(Request(Music()))), std::vector<std::string>{Music("a.mp3")}) << row.name;
  }
}

// The working directory of the test, changed for a while.
class WorkingIn {
 public:
  explicit WorkingIn(const fs::path& dir) : before_(fs::current_path()) { fs::current_path(dir); }
  ~WorkingIn() { fs::current_path(before_); }
  WorkingIn(const WorkingIn&) = delete;
  WorkingIn& operator=(const WorkingIn&) = delete;

 private:
  fs::path before_;
};

// Every line of the list file would hold the break: such a directory is refused before
// anything is listed, given by its path or relative from inside it, and the state of the
// last run stays as it was.
TEST_F(SearchRunTest, ADirectoryWhosePathHoldsALineBreakIsRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file names cannot hold line breaks";
#else
  for (const char* name : {"Mu\nsic", "Mu\rsic"}) {
    tmp_.WriteBytes(std::string(name) + "/Rock/a.mp3", "");
    const std::string dir = tmp_.Str(name);
    struct Given {
      std::string directory;
      std::string shown;  // the directory as the message names it
    };
    const std::vector<Given> given{{dir, dir}, {".", dir}, {"Rock", dir + "/Rock"}};
    const WorkingIn inside(dir);
    for (const Given& g : given) {
      SCOPED_TRACE(g.directory);
      const SearchOutcome outcome = Run(Request(g.directory));
      EXPECT_EQ(outcome.kind, OutcomeKind::DirectoryRefused);
      EXPECT_EQ(outcome.dialog, DialogKind::Error);
      EXPECT_EQ(outcome.title, "Error");
      EXPECT_EQ(outcome.text, "The directory \"" + g.shown +
                                  "\" cannot be searched: its path holds a line break");
      EXPECT_FALSE(outcome.listed);
      EXPECT_FALSE(fs::exists(env_.listFilePath));
      EXPECT_TRUE(SameCache(state_->cache, FileListCache{}));
      EXPECT_TRUE(sink_.handOvers.empty());
    }
  }
  // Outside it, its parent is searched and the directory is left out and told of.
  testing::SkipRecorder skips;
  skips.Hook(env_);
  const SearchOutcome parent = Run(Request(tmp_.Str()));
  EXPECT_EQ(parent.kind, OutcomeKind::NoHits);
  EXPECT_EQ(skips.told, (std::vector<std::string>{"dir " + tmp_.Str("Mu\nsic") + ": line break",
                                                  "dir " + tmp_.Str("Mu\rsic") + ": line break"}));
#endif
}

TEST_F(SearchRunTest, UnreadableSubdirectoriesAndLinkLoopsAreSkipped) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX permissions do not bind on Windows (its links: filesystem_win_test)";
#endif
  tmp_.WriteBytes("Music/a.mp3", "");
  tmp_.WriteBytes("Music/locked/b.mp3", "");
  tmp_.WriteBytes("Music/open/c.mp3", "");
  // The link leads back to the Music directory above it. A listing that followed it would find
  // a.mp3 again and again on an endless path.
  fs::create_directory_symlink(Music(), Music("open/loop"));
  chmod(Music("locked").c_str(), 0);
  testing::PermissionsApply apply;
  if (!apply.active()) GTEST_SKIP() << "permissions do not bind in this process";
  const SearchOutcome outcome = Run(Request(Music()));
  EXPECT_EQ(Hits(outcome), (std::vector<std::string>{Music("a.mp3"), Music("open/c.mp3")}));
}

TEST_F(SearchRunTest, NamesWithLineBreaksAreLeftOutOfTheListFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file names cannot hold line breaks";
#endif
  for (const char* name : {"Music/a.mp3", "Music/b\nc.mp3", "Music/d\r.mp3", "Music/e.mp3"})
    tmp_.WriteBytes(name, "");
  const SearchOutcome outcome = Run(Request(Music()));
  EXPECT_EQ(tmp_.ReadBytes(env_.listFilePath), Music("a.mp3") + "\r\n" + Music("e.mp3") + "\r\n");
  EXPECT_EQ(Hits(outcome), (std::vector<std::string>{Music("a.mp3"), Music("e.mp3")}));
  EXPECT_EQ(state_->resultToFile[2], 2);
  EXPECT_EQ(outcome.skipped, (SkipCounts{0, 2, 0}));
}

TEST_F(SearchRunTest, EmptyLinesOfAnEditedListFileArePassedOver) {
  tmp_.WriteBytes("Music/a.mp3", "");
  tmp_.WriteBytes("Music/d.mp3", "");
  ASSERT_TRUE(Run(Request(Music())).listed);
  tmp_.WriteBytes("Quavora.temp",
                  "\r\n" + Music("a.mp3") + "\r\n\r\n\n" + Music("d.mp3") + "\r\n\r\n");
  state_->cache.listFile = AdoptListFile(env_.listFilePath);

  const SearchOutcome outcome = Run(Request(Music()));
  EXPECT_FALSE(outcome.listed);
  EXPECT_EQ(Hits(outcome), (std::vector<std::string>{Music("a.mp3"), Music("d.mp3")}));
  EXPECT_EQ(state_->resultToFile[1], 1);
  EXPECT_EQ(state_->resultToFile[2], 2);
}

TEST_F(SearchRunTest, LinesPastTheLimitOfAnEditedListFileAreNotSearched) {
  tmp_.WriteBytes("Music/a.mp3", "");
  ASSERT_TRUE(Run(Request(Music())).listed);
  std::string edited;
  char name[32];
  for (int i = 1; i <= 7600; ++i) {
    std::snprintf(name, sizeof name, "x%04d.mp3", i);
    edited += Music(name) + "\r\n";
  }
  tmp_.WriteBytes("Quavora.temp", edited);
  state_->cache.listFile = AdoptListFile(env_.listFilePath);

  SearchRequest request = Request(Music());
  const SearchOutcome all = Run(request);
  EXPECT_EQ(all.kind, OutcomeKind::TooManyHits);
  EXPECT_EQ(state_->hitCount, kMaxListedFiles);

  request.file.name = TextCriterion{true, kTextEqual, "x7500"};
  EXPECT_EQ(Hits(Run(request)), std::vector<std::string>{Music("x7500.mp3")});
  EXPECT_EQ(state_->fileToResult[7500], 1);
  request.file.name.text = "x7501";
  EXPECT_EQ(Run(request).kind, OutcomeKind::NoHits);
}

}  // namespace
}  // namespace quavora
