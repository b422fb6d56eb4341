// Directories replaced after the listing read them, by a link to a directory outside the tree
// or by another directory moved into their place: no tag, size or date from outside is ever
// shown under a path inside, whichever read comes after the change (the evaluation pass, the
// second pass, the playlist and the JSON lines' look-up). The files below a replaced directory
// count as files that cannot be read, each told once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/listedfile.h"
#include "search/playlist.h"
#include "search/searchrun.h"
#include "support/readers.h"
#include "support/recordingsink.h"
#include "support/skiprecorder.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::Id3v23;
using testing::RecordingSink;
using testing::TempDir;

const std::string kInside = Id3v23({{"TPE1", "Inside"}, {"TIT2", "Song"}});
// Longer than the inside files, so that a size from outside would show.
const std::string kOutside =
    Id3v23({{"TPE1", "Outside"}, {"TIT2", "Song"}}) + std::string(4096, 'x');

// The inside files, and under "outside" the same names with other tags; in the order of
// their bytes.
const std::vector<std::string> kFiles = {"Artist/Album/two.mp3", "a/one.mp3", "b/three.mp3"};

enum class Replacement { LinkOutside, MovedIn };
enum class When { FirstPass, SecondPass, AfterTheRun };

struct ChangeCase {
  const char* name;
  const char* replaced;  // below "music"
  Replacement how;
  When when;
  std::vector<std::string> lost;  // the files below the replaced directory
};

class ChangedDirectories : public ::testing::TestWithParam<ChangeCase> {
 protected:
  ChangedDirectories() {
    for (const std::string& file : kFiles) {
      tmp.WriteBytes("music/" + file, kInside);
      tmp.WriteBytes("outside/" + file, kOutside);
    }
    env.listFilePath = tmp.Str("Quavora.temp");
    env.today = CivilDate{2025, 6, 15};
    request.directory = tmp.Str("music");
    request.limits.maxHits = kNoLimit;
    skips.Hook(env);
  }

  void Replace(const ChangeCase& c) const {
    const fs::path dir = tmp.path() / "music" / c.replaced;
    const fs::path other = tmp.path() / "outside" / c.replaced;
    if (c.how == Replacement::LinkOutside) {
      fs::rename(dir, tmp.path() / "kept-aside");
      fs::create_directory_symlink(other, dir);
    } else {
      fs::rename(dir, tmp.path() / "kept-aside");
      fs::rename(other, dir);
    }
  }

  std::vector<std::string> Kept(const ChangeCase& c) const {
    std::vector<std::string> kept;
    for (const std::string& file : kFiles) {
      if (std::find(c.lost.begin(), c.lost.end(), file) == c.lost.end())
        kept.push_back(tmp.Str("music/" + file));
    }
    return kept;
  }

  std::vector<std::string> ToldLost(const ChangeCase& c) const {
    std::vector<std::string> told;
    for (const std::string& file : kFiles) {
      if (std::find(c.lost.begin(), c.lost.end(), file) != c.lost.end())
        told.push_back("file " + tmp.Str("music/" + file) + ": " +
                       std::string(kNotTheListedDirectoryText));
    }
    return told;
  }

  TempDir tmp;
  SearchEnvironment env = testing::EnvironmentUnderTest();
  SearchRequest request;
  SearchState state;
  RecordingSink sink;
  testing::SkipRecorder skips;
};

bool SaysOutside(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.find("Outside") != std::string::npos) return true;
  return false;
}

TEST_P(ChangedDirectories, AreNotFollowedByAnyRead) {
  const ChangeCase& c = GetParam();
#ifdef _WIN32
  if (c.how == Replacement::LinkOutside) GTEST_SKIP() << "no directory links under wine";
#endif
  bool replaced = false;
  const auto replaceAt = [&](RunStage at) {
    env.onStage = [&, at](RunStage stage, const RunControl*) {
      if (stage != at || replaced) return;
      Replace(c);
      replaced = true;
    };
  };
  switch (c.when) {
    case When::FirstPass: {
      // A tag search lists, then searches again in the unchanged tree, which reads the list
      // file: the directories are replaced before its first pass reads a tag.
      request.group = SearchGroup::Tags;
      request.tags.artist = TextCriterion{true, kTextContains, "side"};
      ASSERT_EQ(SearchRun(request, env, state, sink).kind, OutcomeKind::Hits);
      skips.told.clear();
      replaceAt(RunStage::FirstPass);
      const SearchOutcome outcome = SearchRun(request, env, state, sink);
      ASSERT_TRUE(replaced);
      EXPECT_FALSE(outcome.listed);
      ASSERT_EQ(outcome.kind, OutcomeKind::Hits);
      EXPECT_FALSE(SaysOutside(sink.Last().lines));
      std::vector<std::string> hits = sink.Last().paths;
      std::sort(hits.begin(), hits.end());
      EXPECT_EQ(hits, Kept(c));
      EXPECT_EQ(outcome.skipped.filesNotRead, static_cast<int>(c.lost.size()));
      break;
    }
    case When::SecondPass: {
      // Every file is a hit by its name; the album/track lines read each tag afterwards.
      replaceAt(RunStage::SecondPass);
      const SearchOutcome outcome = SearchRun(request, env, state, sink);
      ASSERT_TRUE(replaced);
      ASSERT_EQ(outcome.kind, OutcomeKind::Hits);
      EXPECT_EQ(sink.Last().lines.size(), kFiles.size());
      EXPECT_FALSE(SaysOutside(sink.Last().lines));
      EXPECT_EQ(outcome.skipped.filesNotRead, static_cast<int>(c.lost.size()));
      break;
    }
    case When::AfterTheRun: {
      // File-information lines read no tag: the playlist reads them after the run, and the
      // JSON lines look up each entry.
      request.options.showFileInfo = true;
      request.options.showFullPath = true;
      sink.takesTagValues = true;
      ASSERT_EQ(SearchRun(request, env, state, sink).kind, OutcomeKind::Hits);
      Replace(c);
      const ResultsHandOver& handOver = sink.Last();
      EXPECT_FALSE(SaysOutside(HitsPlaylist(handOver.paths, handOver.tags, handOver.folders,
                                            handOver.hitCount, "", NativePathStyle())));
      ListedTree tree(&handOver.folders);
      std::vector<std::string> told;
      for (const std::string& path : handOver.paths) {
        std::string problem;
        const std::shared_ptr<ListedFolder> folder = tree.FolderOf(path);
        const std::optional<DirEntry> entry = LookupEntry(folder.get(), path, &problem);
        if (entry) {
          EXPECT_EQ(entry->size, kInside.size()) << path;
        } else {
          told.push_back("file " + path + ": " + problem);
        }
      }
      std::sort(told.begin(), told.end());
      EXPECT_EQ(told, ToldLost(c));
      return;
    }
  }
  std::sort(skips.told.begin(), skips.told.end());
  EXPECT_EQ(skips.told, ToldLost(c));
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedDirectories,
                         ::testing::Values(ChangeCase{"ALinkOutsideBeforeTheFirstPass",
                                                      "b",
                                                      Replacement::LinkOutside,
                                                      When::FirstPass,
                                                      {"b/three.mp3"}},
                                           ChangeCase{"AnotherMovedInBeforeTheFirstPass",
                                                      "b",
                                                      Replacement::MovedIn,
                                                      When::FirstPass,
                                                      {"b/three.mp3"}},
                                           ChangeCase{"AParentLinkedOutsideBeforeTheFirstPass",
                                                      "Artist",
                                                      Replacement::LinkOutside,
                                                      When::FirstPass,
                                                      {"Artist/Album/two.mp3"}},
                                           ChangeCase{"AParentMovedInBeforeTheFirstPass",
                                                      "Artist",
                                                      Replacement::MovedIn,
                                                      When::FirstPass,
                                                      {"Artist/Album/two.mp3"}},
                                           ChangeCase{"ALinkOutsideBeforeTheSecondPass",
                                                      "b",
                                                      Replacement::LinkOutside,
                                                      When::SecondPass,
                                                      {"b/three.mp3"}},
                                           ChangeCase{"AParentMovedInBeforeTheSecondPass",
                                                      "Artist",
                                                      Replacement::MovedIn,
                                                      When::SecondPass,
                                                      {"Artist/Album/two.mp3"}},
                                           ChangeCase{"ALinkOutsideBeforeThePlaylist",
                                                      "b",
                                                      Replacement::LinkOutside,
                                                      When::AfterTheRun,
                                                      {"b/three.mp3"}},
                                           ChangeCase{"AParentMovedInBeforeThePlaylist",
                                                      "Artist",
                                                      Replacement::MovedIn,
                                                      When::AfterTheRun,
                                                      {"Artist/Album/two.mp3"}}),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                           return std::string(info.param.name);
                         });

// A file that is itself a link stays the file it leads to, wherever that lies, as the listing
// counted it: only the directories on the way are held to what the walk read.
TEST(ChangedDirectoriesLinks, AFileLinkIsReadAsTheFileItLeadsTo) {
#ifdef _WIN32
  GTEST_SKIP() << "no file links under wine";
#endif
  TempDir tmp;
  tmp.WriteBytes("elsewhere/real.mp3", kOutside);
  tmp.MakeDir("music/a");
  fs::create_symlink(tmp.path() / "elsewhere" / "real.mp3",
                     tmp.path() / "music" / "a" / "link.mp3");
  SearchEnvironment env = testing::EnvironmentUnderTest();
  env.listFilePath = tmp.Str("Quavora.temp");
  SearchRequest request;
  request.directory = tmp.Str("music");
  request.group = SearchGroup::Tags;
  request.tags.artist = TextCriterion{true, kTextEqual, "Outside"};
  SearchState state;
  RecordingSink sink;
  const SearchOutcome outcome = SearchRun(request, env, state, sink);
  ASSERT_EQ(outcome.kind, OutcomeKind::Hits);
  EXPECT_EQ(sink.Last().paths, std::vector<std::string>{tmp.Str("music/a/link.mp3")});
  EXPECT_EQ(outcome.skipped, SkipCounts{});
}

#ifndef _WIN32
// Searches list the tree again and again while another thread keeps replacing its directories
// by links to directories outside and putting them back: no line ever shows a tag from
// outside, and every file inside that stood still is a hit.
TEST(ChangedDirectoriesChurn, ListingWhileDirectoriesTurnIntoLinksShowsNothingFromOutside) {
  TempDir tmp;
  constexpr int kDirs = 24;
  const auto name = [](int k) { return "d" + std::to_string(k / 10) + std::to_string(k % 10); };
  for (int k = 0; k < kDirs; ++k) {
    for (int f = 0; f < 4; ++f) {
      tmp.WriteBytes("music/" + name(k) + "/f" + std::to_string(f) + ".mp3", kInside);
      tmp.WriteBytes("outside/" + name(k) + "/f" + std::to_string(f) + ".mp3", kOutside);
    }
  }
  SearchEnvironment env = testing::EnvironmentUnderTest();
  env.listFilePath = tmp.Str("Quavora.temp");
  SearchRequest request;
  request.directory = tmp.Str("music");
  request.group = SearchGroup::Tags;
  request.tags.artist = TextCriterion{true, kTextContains, "side"};
  request.limits.maxHits = kNoLimit;
  SearchState state;
  RecordingSink sink;
  std::atomic<bool> stop{false};
  // Every other directory is a victim; the changer never throws, and is joined however the
  // test ends.
  struct Joined {
    std::atomic<bool>& stop;
    std::thread thread;
    ~Joined() {
      stop = true;
      thread.join();
    }
  };
  Joined changer{stop, std::thread([&] {
                   std::error_code error;
                   for (int round = 0; !stop; ++round) {
                     for (int k = 1; k < kDirs && !stop; k += 2) {
                       const fs::path dir = tmp.path() / "music" / name(k);
                       const fs::path aside = tmp.path() / ("aside-" + name(k));
                       if (round % 2 == 0) {
                         fs::rename(dir, aside, error);
                         if (!error)
                           fs::create_directory_symlink(tmp.path() / "outside" / name(k), dir,
                                                        error);
                       } else if (fs::is_symlink(fs::symlink_status(dir, error))) {
                         fs::remove(dir, error);
                         fs::rename(aside, dir, error);
                       }
                     }
                   }
                 })};
  for (int run = 0; run < 12; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    state.cache.needsRescan = true;
    const SearchOutcome outcome = SearchRun(request, env, state, sink);
    ASSERT_EQ(outcome.kind, OutcomeKind::Hits) << outcome.text;
    EXPECT_FALSE(SaysOutside(sink.Last().lines));
    int untouched = 0;
    for (const std::string& path : sink.Last().paths) {
      const std::string dir = path.substr(tmp.Str("music/").size(), 3);
      if ((std::stoi(dir.substr(1)) % 2) == 0) ++untouched;
    }
    EXPECT_EQ(untouched, kDirs / 2 * 4);
  }
}
#endif

}  // namespace
}  // namespace quavora
