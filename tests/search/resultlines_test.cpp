#include "search/resultlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "search/resultpass.h"
#include "support/listing.h"
#include "support/readers.h"
#include "support/recordingsink.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::Id3v23;
using testing::RecordingSink;
using testing::TempDir;

// Fixed settings keep the expected texts independent of the machine. The slashes of the pattern
// are places for the separator, so 31 May 2018 is written 31.05.2018.
RegionalSettings DotSettings() { return RegionalSettings{"dd/mm/yyyy", '.', "."}; }

// The listed `paths`, whose lines `hitLines` (from 1) are the hits of a run, with their paths
// kept as the evaluation pass keeps them.
struct HitRun {
  TempDir dir;
  std::vector<std::string> paths;
  SearchOptions options;
  SearchEnvironment env;
  ReaderPool pool{testing::PoolReadersUnderTest(), kReadAheadWindow};
  SearchState state;
  RecordingSink sink;
  RunEnd outcome;

  HitRun() {
    env.listFilePath = dir.Str("Quavora.temp");
    env.regional = DotSettings();
    env.pathStyle = NativePathStyle();
  }

  std::string AddFile(const std::string& relative, std::uintmax_t size) {
    const std::string path = dir.WriteSized(relative, size).string();
    paths.push_back(path);
    return path;
  }
  std::string AddBytes(const std::string& relative, const std::string& bytes) {
    const std::string path = dir.WriteBytes(relative, bytes).string();
    paths.push_back(path);
    return path;
  }

  bool Show(const std::vector<std::int32_t>& hitLines) {
    state.cache.listedCount = static_cast<std::int32_t>(paths.size());
    // The files are read through the directories that their listing read.
    state.cache.listedDirs = testing::ListMp3Files(dir.Str(), true, 0).directories;
    state.hitCount = 0;
    state.hitPaths.clear();
    for (std::int32_t n : hitLines) {
      ++state.hitCount;
      state.fileToResult[static_cast<std::size_t>(n)] = state.hitCount;
      state.resultToFile[static_cast<std::size_t>(state.hitCount)] = n;
      state.hitPaths.push_back(paths[static_cast<std::size_t>(n - 1)]);
    }
    return Outcome().kind == OutcomeKind::Hits;
  }

  // The outcome of the second pass over the hits as the state holds them.
  const RunEnd& Outcome() {
    outcome = ResultPass(dir.Str(), options, env, state, &pool).Show(sink);
    return outcome;
  }

  bool ShowAll() {
    std::vector<std::int32_t> all;
    for (std::size_t n = 1; n <= paths.size(); ++n) all.push_back(static_cast<std::int32_t>(n));
    return Show(all);
  }

  // Every line still leads to its own file, through resultToFile and through the paths.
  void ExpectLinesLeadToTheirFiles() const {
    // Guards the indexing below. A failed ASSERT leaves this method only; the calling test goes
    // on.
    ASSERT_EQ(sink.Last().paths.size(), static_cast<std::size_t>(state.hitCount));
    for (std::int32_t k = 1; k <= state.hitCount; ++k) {
      const std::int32_t line = state.resultToFile[static_cast<std::size_t>(k)];
      ASSERT_GE(line, 1);
      EXPECT_EQ(sink.Last().paths[static_cast<std::size_t>(k - 1)],
                paths[static_cast<std::size_t>(line - 1)])
          << "result line " << k;
    }
  }
};

// Sizes are divided by 1048576 and cut after two decimals, with trailing zeros dropped. 3000000
// bytes are 2.861 MB and give "2.86"; 1048575 bytes are 0.999999 MB and give "0.99", where
// rounding would give "1".
TEST(SizeText, CutsToTwoDecimalsInTheGeneralForm) {
  struct Row {
    const char* name;
    std::uint64_t bytes;
    const char* separator;
    const char* text;
  };
  const Row rows[] = {
      {"5.5 MB exactly", 5767168, ".", "5.5"},
      {"one byte short of 1 MB is cut, not rounded", 1048575, ".", "0.99"},
      {"3,000,000 bytes", 3000000, ".", "2.86"},
      {"empty file", 0, ".", "0"},
      {"exactly 1 MB has no decimals", 1048576, ".", "1"},
      {"decimal comma", 5767168, ",", "5,5"},
      {"ten gigabytes", 10737418240ull, ".", "10240"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SizeText(row.bytes, row.separator), row.text);
  }
}

// showFullPath is left unset, so this test also depends on full paths being the default.
TEST(ShowResults, FullPathFileInformationLine) {
  HitRun run;
  run.options.showFileInfo = true;
  const std::string song = run.AddFile("Song.mp3", 5767168);
  testing::SetModificationDate(song, {2018, 5, 31});
  ASSERT_TRUE(run.ShowAll());
  ASSERT_EQ(run.sink.Calls(), 1u);
  EXPECT_EQ(run.sink.Last().caption, "MP3 file information (" + run.dir.Str() + ")");
  EXPECT_EQ(run.sink.Last().saveTitle, "Save file information as");
  ASSERT_EQ(run.sink.Last().lines.size(), 1u);
  EXPECT_EQ(run.sink.Last().lines[0], song + " (5.5 MB, last modified 31.05.2018)");
  EXPECT_EQ(run.sink.Last().paths[0], song);
  EXPECT_EQ(run.sink.Last().hitCount, 1);
  EXPECT_EQ(run.state.resultToFile[1], 1);
}

// The first ".mp3" is taken out of a bare name wherever it stands, so "My.mp3 Mix.MP3" becomes "My
// Mix.MP3" and keeps its real ending. The handed-over path stays the untouched full one.
TEST(ShowResults, BareNameWithCreationDateAndDecimalComma) {
  HitRun run;
  run.options.showFileInfo = true;
  run.options.showFullPath = false;
  run.options.useCreationDate = true;
  run.env.regional.decimalSeparator = ",";
  const std::string song = run.AddFile("dir/My.mp3 Mix.MP3", 5767168);
  testing::SetModificationDate(song, {2018, 5, 31});
  // Looked up after the modification date is set: where a file system keeps no birth time, the
  // creation time can equal the last write, and an earlier lookup would then expect the wrong day.
  const std::optional<DirEntry> entry = LookupEntry(song);
  ASSERT_TRUE(entry);
  const std::string created = FormatShortDate(DosDateOf(entry->creation), run.env.regional);
  ASSERT_TRUE(run.ShowAll());
  ASSERT_EQ(run.sink.Last().lines.size(), 1u);
  EXPECT_EQ(run.sink.Last().lines[0], "My Mix.MP3 (5,5 MB, created " + created + ")");
  EXPECT_EQ(run.sink.Last().paths[0], song);
}

TEST(ShowResults, FileGoneSinceTheSearchStillGetsItsLine) {
  HitRun run;
  run.options.showFileInfo = true;
  const std::string kept = run.AddFile("a.mp3", 1048576);
  testing::SetModificationDate(kept, {2020, 1, 2});
  const std::string gone = run.AddFile("b.mp3", 1048576);
  ASSERT_TRUE(RemoveFile(gone));
  ASSERT_TRUE(run.ShowAll());
  ASSERT_EQ(run.sink.Last().lines.size(), 2u);
  EXPECT_EQ(run.sink.Last().lines[0], kept + " (1 MB, last modified 02.01.2020)");
  EXPECT_EQ(run.sink.Last().lines[1], gone + " (? MB, last modified ?)");
  run.ExpectLinesLeadToTheirFiles();
}

// The part after the colon appears only with a usable track number. File 2 has the title "Song"
// but no track, and file 4 has track "0", so both lines end after the bracket. Missing values
// leave their punctuation standing, which gives file 3 a line of separators alone.
TEST(ShowResults, AlbumTrackLinesFromTheFilesTags) {
  HitRun run;
  const std::string withTrack = run.AddBytes("1.mp3", Id3v23({{"TPE1", "Artist"},
                                                              {"TALB", "Album"},
                                                              {"TIT2", "Title"},
                                                              {"TRCK", "3"},
                                                              {"TCON", "Rock"},
                                                              {"TYER", "1999"}}));
  const std::string noTrack = run.AddBytes(
      "2.mp3", Id3v23({{"TPE1", "Band"}, {"TALB", "Live"}, {"TIT2", "Song"}, {"TYER", "2001"}}));
  const std::string noTag = run.AddFile("3.mp3", 200);
  const std::string trackZero = run.AddBytes(
      "4.mp3", Id3v23({{"TPE1", "Choir"}, {"TIT2", "Hymn"}, {"TRCK", "0"}, {"TCON", "Gospel"}}));
  ASSERT_TRUE(run.ShowAll());
  EXPECT_EQ(run.sink.Last().caption, "MP3 album/track information (" + run.dir.Str() + ")");
  EXPECT_EQ(run.sink.Last().saveTitle, "Save album/track information as");
  // Sorted: the line of separators alone first, then by artist.
  const std::vector<std::string> expected{
      ", \"\" ( , ) ",
      "Artist, \"Album\" (Rock , 1999) : 3. Title",
      "Band, \"Live\" ( , 2001) ",
      "Choir, \"\" (Gospel , ) ",
  };
  EXPECT_EQ(run.sink.Last().lines, expected);
  // The files were added in the order 1, 2, 3, 4; sorting the lines turns this into 3, 1, 2, 4,
  // and the paths have to move along.
  const std::vector<std::string> expectedPaths{noTag, withTrack, noTrack, trackZero};
  EXPECT_EQ(run.sink.Last().paths, expectedPaths);
  run.ExpectLinesLeadToTheirFiles();
}

// The file holds no tag, so the text in the line can come only from keptTags. Each CR and each LF
// turns into one space: "Kept\r\nArtist" gets two spaces, "Two\nLines" one.
TEST(ShowResults, TagValuesKeptByTheSearchAreUsedWithoutReadingTheTagAgain) {
  HitRun run;
  run.AddFile("untagged.mp3", 10);
  TagValues kept;
  kept.artist = "Kept\r\nArtist";
  kept.album = "Two\nLines";
  kept.title = "T";
  kept.track = "12";
  kept.genre = "Jazz";
  kept.year = "1960";
  run.state.keptTags = {kept};
  ASSERT_TRUE(run.ShowAll());
  ASSERT_EQ(run.sink.Last().lines.size(), 1u);
  EXPECT_EQ(run.sink.Last().lines[0], "Kept  Artist, \"Two Lines\" (Jazz , 1960) : 12. T");
}

// The artist of each handed-over tag value, in the lines' order.
std::vector<std::string> Artists(const ResultsHandOver& handOver) {
  std::vector<std::string> artists;
  for (const TagValues& tags : handOver.tags) artists.push_back(tags.artist);
  return artists;
}

// The kept values are given in hit order: Queen for file 1, Abba for 2, Moby for 3. Sorting the
// lines gives files 2, 3, 1, and the tag values have to go through the same moves or a sink would
// pair them with the wrong path.
TEST(ShowResults, KeptTagValuesFollowTheSortedLinesToASinkThatTakesThem) {
  HitRun run;
  run.sink.takesTagValues = true;
  for (const char* name : {"1.mp3", "2.mp3", "3.mp3"}) run.AddFile(name, 10);
  for (const char* artist : {"Queen", "Abba", "Moby"}) {
    TagValues kept;
    kept.artist = artist;
    run.state.keptTags.push_back(kept);
  }
  ASSERT_TRUE(run.ShowAll());
  const ResultsHandOver& handOver = run.sink.Last();
  ASSERT_EQ(handOver.lines.size(), 3u);
  EXPECT_EQ(Artists(handOver), (std::vector<std::string>{"Abba", "Moby", "Queen"}));
  EXPECT_EQ(handOver.paths, (std::vector<std::string>{run.paths[1], run.paths[2], run.paths[0]}));
}

TEST(ShowResults, TagsReadForAlbumTrackLinesAreGivenOnlyToASinkThatTakesThem) {
  HitRun run;
  run.AddBytes("1.mp3", Id3v23({{"TPE1", "Zappa"}, {"TIT2", "Peaches"}}));
  run.AddBytes("2.mp3", Id3v23({{"TPE1", "Byrds"}}));
  ASSERT_TRUE(run.ShowAll());
  EXPECT_TRUE(run.sink.Last().tags.empty());
  // Nothing but the sink's flag differs between the two calls. Show numbers the hits afresh, which
  // matters because the first call may have reordered resultToFile while sorting.
  run.sink.takesTagValues = true;
  ASSERT_TRUE(run.ShowAll());
  EXPECT_EQ(Artists(run.sink.Last()), (std::vector<std::string>{"Byrds", "Zappa"}));
  EXPECT_EQ(run.sink.Last().tags[1].title, "Peaches");
}

// The file does carry an artist, so any tag values at the sink would show that the tag had been
// read although file information lines need none.
TEST(ShowResults, FileInformationLinesReadNoTagsForTheSink) {
  HitRun run;
  run.sink.takesTagValues = true;
  run.options.showFileInfo = true;
  run.AddBytes("1.mp3", Id3v23({{"TPE1", "Zappa"}}));
  ASSERT_TRUE(run.ShowAll());
  EXPECT_TRUE(run.sink.Last().tags.empty());
}

TEST(ShowResults, OnlyTheHitLinesOfTheListAreBuilt) {
  HitRun run;
  run.options.showFileInfo = true;
  for (const char* name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"}) run.AddFile(name, 0);
  ASSERT_TRUE(run.Show({2, 5}));
  ASSERT_EQ(run.sink.Last().paths.size(), 2u);
  EXPECT_EQ(run.sink.Last().paths[0], run.paths[1]);
  EXPECT_EQ(run.sink.Last().paths[1], run.paths[4]);
  EXPECT_EQ(run.state.resultToFile[1], 2);
  EXPECT_EQ(run.state.resultToFile[2], 5);
}

// The order is by byte value: 'Z' is 0x5A, 'a' is 0x61, and the UTF-8 name begins with 0xC3, which
// sorts last only if bytes are compared as unsigned. The list order 1, 2, 3 therefore becomes 3,
// 2, 1.
TEST(ShowResults, BareNamesSortUpperCaseFirstAndUtf8Last) {
  HitRun run;
  run.options.showFileInfo = true;
  run.options.showFullPath = false;
  // The literal is split because a hex escape takes in all hex digits that follow: without the
  // break the 'c' of "clair" would belong to "\x89".
  run.AddFile(
      "\xC3\x89"
      "clair.mp3",
      0);
  run.AddFile("apple.mp3", 0);
  run.AddFile("Zebra.mp3", 0);
  ASSERT_TRUE(run.ShowAll());
  ASSERT_EQ(run.sink.Last().lines.size(), 3u);
  EXPECT_TRUE(run.sink.Last().lines[0].starts_with("Zebra ("));
  EXPECT_TRUE(run.sink.Last().lines[1].starts_with("apple ("));
  EXPECT_TRUE(
      run.sink.Last().lines[2].starts_with("\xC3\x89"
                                           "clair ("));
  EXPECT_EQ(run.state.resultToFile[1], 3);
  EXPECT_EQ(run.state.resultToFile[2], 2);
  EXPECT_EQ(run.state.resultToFile[3], 1);
  run.ExpectLinesLeadToTheirFiles();
}

TEST(ShowResults, EqualLinesStillLeadToTheirOwnFiles) {
  HitRun run;
  run.options.showFileInfo = true;
  run.options.showFullPath = false;
  run.AddFile("x/Same.mp3", 0);
  run.AddFile("b.mp3", 0);
  run.AddFile("y/Same.mp3", 0);
  run.AddFile("a.mp3", 0);
  ASSERT_TRUE(run.ShowAll());
  ASSERT_EQ(run.sink.Last().lines.size(), 4u);
  EXPECT_EQ(run.sink.Last().lines[0], run.sink.Last().lines[1]);
  EXPECT_TRUE(run.sink.Last().lines[0].starts_with("Same ("));
  // Which of the two equal lines comes first is left open here, so their list lines are sorted
  // before they are compared with 1 and 3.
  std::vector<std::int32_t> sameLines{run.state.resultToFile[1], run.state.resultToFile[2]};
  std::sort(sameLines.begin(), sameLines.end());
  EXPECT_EQ(sameLines, (std::vector<std::int32_t>{1, 3}));
  run.ExpectLinesLeadToTheirFiles();
}

// File information lines with full paths skip the sort: z, b, a stay as listed, and each result
// number equals its line number.
TEST(ShowResults, FullPathFileInformationKeepsListOrder) {
  HitRun run;
  run.options.showFileInfo = true;
  run.AddFile("z.mp3", 0);
  run.AddFile("b.mp3", 0);
  run.AddFile("a.mp3", 0);
  ASSERT_TRUE(run.ShowAll());
  ASSERT_EQ(run.sink.Last().paths, run.paths);
  for (std::int32_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(run.state.resultToFile[static_cast<std::size_t>(k)], k);
    EXPECT_TRUE(run.sink.Last().lines[static_cast<std::size_t>(k - 1)].starts_with(
        run.paths[static_cast<std::size_t>(k - 1)] + " ("));
  }
}

// The second pass reads no list file: whatever stands at its name, or nothing, the lines come
// from the paths the evaluation pass kept.
TEST(ShowResults, TheLinesComeFromTheKeptPathsWhateverStandsAtTheListFilesName) {
  HitRun run;
  run.options.showFileInfo = true;
  run.AddFile("a.mp3", 0);
  run.AddFile("b.mp3", 0);
  run.dir.WriteBytes("Quavora.temp", "/elsewhere/z.mp3\r\n");
  ASSERT_TRUE(run.Show({1, 2}));
  EXPECT_EQ(run.sink.Last().paths, run.paths);
  EXPECT_TRUE(run.state.hitPaths.empty());
  fs::remove(run.dir.path() / "Quavora.temp");
  ASSERT_TRUE(run.Show({2}));
  EXPECT_EQ(run.sink.Last().paths, std::vector<std::string>{run.paths[1]});
  run.ExpectLinesLeadToTheirFiles();
}

TEST(SortResultLines, OrdersByUnsignedBytesShorterFirstMovingEntriesPathsAndTags) {
  std::vector<std::string> lines{"b", "\xC3\xA9", "abc", "B", "ab", "", "a b", "ab"};
  std::vector<std::string> paths;
  std::vector<TagValues> tags;
  ResultToFile resultToFile(lines.size() + 2, -1);
  for (std::size_t k = 1; k <= lines.size(); ++k) {
    resultToFile[k] = static_cast<std::int32_t>(100 + k);
    paths.push_back("path of " + lines[k - 1]);
    tags.emplace_back().title = "title of " + lines[k - 1];
  }
  const std::vector<std::string> original = lines;
  SortResultLines(lines, resultToFile, paths, tags, static_cast<std::int32_t>(lines.size()));
  const std::vector<std::string> expected{"", "B", "a b", "ab", "ab", "abc", "b", "\xC3\xA9"};
  EXPECT_EQ(lines, expected);
  for (std::size_t k = 1; k <= lines.size(); ++k) {
    const std::size_t from = static_cast<std::size_t>(resultToFile[k] - 100);
    EXPECT_EQ(original[from - 1], lines[k - 1]);
    EXPECT_EQ(paths[k - 1], "path of " + lines[k - 1]);
    EXPECT_EQ(tags[k - 1].title, "title of " + lines[k - 1]);
  }
  EXPECT_EQ(resultToFile[lines.size() + 1], -1);
}

TEST(SortResultLines, SingleLineKeepsItsEntry) {
  std::vector<std::string> lines{"only"};
  std::vector<std::string> paths{"/only.mp3"};
  ResultToFile resultToFile(2, -1);
  std::vector<TagValues> noTags;
  resultToFile[1] = 42;
  SortResultLines(lines, resultToFile, paths, noTags, 1);
  EXPECT_EQ(resultToFile[1], 42);
  EXPECT_EQ(lines[0], "only");
}

// The middle-pivot quicksort with both parts sorted by nested calls, the order the sort has
// always given; equal lines must keep coming out in its order.
void NestedQuicksort(std::vector<std::string>& lines, ResultToFile& entries, std::int32_t lo,
                     std::int32_t hi) {
  std::int32_t i = lo;
  std::int32_t j = hi;
  // A copy, because the swaps below may move the pivot line. Positions count from 1: lo = 1 and hi
  // = 8 give position 4, index 3.
  const std::string pivot = lines[static_cast<std::size_t>((lo + hi) / 2 - 1)];
  do {
    while (lines[static_cast<std::size_t>(i - 1)] < pivot) ++i;
    while (lines[static_cast<std::size_t>(j - 1)] > pivot) --j;
    // Both scans stop at lines equal to the pivot, so equal lines are swapped too, and that
    // decides their final order: two equal lines with entries 1, 2 come out as 2, 1. When i equals
    // j, the swap changes nothing and both steps end the loop.
    if (i <= j) {
      std::swap(lines[static_cast<std::size_t>(i - 1)], lines[static_cast<std::size_t>(j - 1)]);
      std::swap(entries[static_cast<std::size_t>(i)], entries[static_cast<std::size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  // The scans have crossed, so lo to j holds nothing above the pivot and i to hi nothing below it.
  // A line left between the two parts equals the pivot and is already in place.
  if (lo < j) NestedQuicksort(lines, entries, lo, j);
  if (i < hi) NestedQuicksort(lines, entries, i, hi);
}

struct SortRow {
  const char* name;
  std::vector<std::string> lines;
  // Up to 2500 lines equal lines keep the nested sort's order; above, a heap sort may end it.
  bool nestedOrder = true;
};

// Repeats each text in turn: three texts with 300 each give 900 lines in three blocks.
std::vector<std::string> Runs(std::initializer_list<const char*> texts, int each) {
  std::vector<std::string> lines;
  for (const char* text : texts) lines.insert(lines.end(), static_cast<std::size_t>(each), text);
  return lines;
}

std::vector<std::string> OrganPipe(int half) {
  std::vector<std::string> lines;
  for (int k = 0; k < half; ++k) lines.push_back("line " + std::to_string(1000 + k));
  for (int k = half; k-- > 0;) lines.push_back("line " + std::to_string(1000 + k));
  return lines;
}

TEST(SortResultLines, SortsAndKeepsTheOrderOfTheNestedSortIncludingEqualLines) {
  const std::vector<SortRow> rows{
      {"many equal lines sorted", Runs({"a", "b", "c"}, 300)},
      {"many equal lines reverse sorted", Runs({"c", "b", "a"}, 300)},
      {"all lines equal", Runs({"same"}, 1000)},
      {"rising then falling", OrganPipe(500)},
      {"two lines reversed", {"b", "a"}},
      {"many equal lines above the windows' hit limit", Runs({"c", "a", "b"}, 1000), false},
      {"rising then falling above the windows' hit limit", OrganPipe(2000), false},
      {"reverse sorted above the windows' hit limit", Runs({"z", "y", "x", "w"}, 700), false},
  };
  for (const SortRow& row : rows) {
    const auto count = static_cast<std::int32_t>(row.lines.size());
    std::vector<std::string> lines = row.lines;
    std::vector<std::string> paths;
    ResultToFile entries(row.lines.size() + 1, -1);
    for (std::int32_t k = 1; k <= count; ++k) {
      entries[static_cast<std::size_t>(k)] = k;
      paths.push_back(std::to_string(k));
    }
    std::vector<std::string> nestedLines = row.lines;
    ResultToFile nestedEntries = entries;
    NestedQuicksort(nestedLines, nestedEntries, 1, count);
    std::vector<TagValues> noTags;
    SortResultLines(lines, entries, paths, noTags, count);
    EXPECT_TRUE(std::ranges::is_sorted(lines)) << row.name;
    EXPECT_EQ(lines, nestedLines) << row.name;
    if (row.nestedOrder) {
      EXPECT_EQ(entries, nestedEntries) << row.name;
    }
    std::vector<std::int32_t> moved(entries.begin() + 1, entries.end());
    std::ranges::sort(moved);
    for (std::int32_t k = 1; k <= count; ++k) {
      EXPECT_EQ(moved[static_cast<std::size_t>(k - 1)], k) << row.name;
      EXPECT_EQ(row.lines[static_cast<std::size_t>(entries[static_cast<std::size_t>(k)] - 1)],
                lines[static_cast<std::size_t>(k - 1)])
          << row.name;
    }
    for (std::int32_t k = 1; k <= count; ++k) {
      EXPECT_EQ(paths[static_cast<std::size_t>(k - 1)],
                std::to_string(entries[static_cast<std::size_t>(k)]))
          << row.name;
    }
  }
}

}  // namespace
}  // namespace quavora
