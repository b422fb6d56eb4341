// The list file in a directory that others can write to: links, pipes and other users' files
// placed at its name, a file changed or replaced between two searches, a listing far over the
// limit. The program's own listing must never end up in another file, nor another file's
// lines in a search.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/readerpool.h"
#include "platform/filesystem.h"
#include "platform/listing.h"
#include "platform/permissions_apply.h"
#include "search/listfile.h"
#include "search/searchrun.h"
#include "support/listfile.h"
#include "support/readers.h"
#include "support/recordingsink.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::RecordingSink;
using testing::TempDir;
using testing::WriteListFile;

std::vector<std::string> EntriesOf(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ListFileFaults : public ::testing::Test {
 protected:
  ListFileFaults() {
    tmp.WriteBytes("music/a.mp3", "a");
    tmp.MakeDir("work");
    env.listFilePath = tmp.Str("work/Quavora.temp");
    env.today = CivilDate{2025, 6, 15};
    request.directory = tmp.Str("music");
    request.options.showFileInfo = true;
  }

  // Successive calls share `state`, so a later run may use the list file of an earlier one.
  // Assigning a new SearchState makes the next run a first search again.
  SearchOutcome Run() { return SearchRun(request, env, state, sink); }
  // The exact bytes of the list file while music/a.mp3 is the only file found: one full path ended
  // by "\r\n".
  std::string Listing() const { return tmp.Str("music/a.mp3") + "\r\n"; }

  TempDir tmp;
  SearchEnvironment env = testing::EnvironmentUnderTest();
  SearchRequest request;
  SearchState state;
  RecordingSink sink;
};

#ifndef _WIN32
TEST_F(ListFileFaults, ThingsPlacedAtTheNameBeforehandAreReplacedNotWrittenThrough) {
  struct Row {
    const char* name;
    void (*place)(const TempDir& tmp);
  };
  const Row rows[] = {
      {"a symbolic link to a private file",
       [](const TempDir& tmp) {
         fs::create_symlink(tmp.Str("private"), tmp.Str("work/Quavora.temp"));
       }},
      {"a hard link to a private file",
       [](const TempDir& tmp) {
         fs::create_hard_link(tmp.Str("private"), tmp.Str("work/Quavora.temp"));
       }},
      {"a named pipe, which would hold an open up",
       [](const TempDir& tmp) {
         ASSERT_EQ(mkfifo(tmp.Str("work/Quavora.temp").c_str(), 0666), 0);
       }},
  };
  for (const Row& row : rows) {
    for (const bool cached : {false, true}) {
      SCOPED_TRACE(std::string(row.name) +
                   (cached ? ", after a listing" : ", at the first search"));
      fs::remove(env.listFilePath);
      tmp.WriteBytes("private", "secret\n");
      state = SearchState{};
      if (cached) {
        ASSERT_EQ(Run().kind, OutcomeKind::Hits);
      }
      fs::remove(env.listFilePath);
      row.place(tmp);

      const SearchOutcome outcome = Run();
      EXPECT_EQ(outcome.kind, OutcomeKind::Hits);
      EXPECT_TRUE(outcome.listed);
      EXPECT_EQ(tmp.ReadBytes("private"), "secret\n");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(env.listFilePath)));
      EXPECT_EQ(tmp.ReadBytes(env.listFilePath), Listing());
      EXPECT_EQ(EntriesOf(tmp.path() / "work"),
                (std::vector<std::string>{"Quavora.temp", "Quavora.temp.info"}));
    }
  }
}

TEST_F(ListFileFaults, TheListFileIsPrivateWhateverTheUmask) {
  // Mask 0 takes nothing away, so a loose creation mode would show. Mask 0277 takes even the
  // owner's write bit: 0600 would shrink to 0400 if the mode were left to file creation alone.
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
    const mode_t before = umask(mask);
    fs::remove(env.listFilePath);
    state = SearchState{};
    const SearchOutcome outcome = Run();
    // The mask belongs to the whole process, so it is put back before the ASSERT below can leave
    // the test.
    umask(before);
    ASSERT_EQ(outcome.kind, OutcomeKind::Hits) << mask;
    struct stat st {};
    ASSERT_EQ(stat(env.listFilePath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "umask " << mask;
  }
}

TEST_F(ListFileFaults, AFileOfAnotherUserAtTheNameIsListedAgain) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  // Another user rewrote the listing with a line of their choice and kept the identity:
  // size, and the time set back.
  const std::string injected = tmp.Str("music/b.mp3") + "\r\n";
  tmp.WriteBytes("music/b.mp3", "b");
  // Both names have the same length, so the size alone cannot give the swapped listing away.
  ASSERT_EQ(injected.size(), Listing().size());
  tmp.WriteBytes("work/Quavora.temp", injected);
  // The test runs as user 0 here, so this id makes the file somebody else's.
  ASSERT_EQ(chown(env.listFilePath.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(env.listFilePath.c_str(), 0666), 0);

  const SearchOutcome outcome = Run();
  EXPECT_TRUE(outcome.listed);
  // The injected listing names only b.mp3. Finding a.mp3 as well proves that the directory was
  // walked.
  EXPECT_EQ(sink.Last().paths,
            (std::vector<std::string>{tmp.Str("music/a.mp3"), tmp.Str("music/b.mp3")}));
  struct stat st {};
  ASSERT_EQ(stat(env.listFilePath.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
}
#endif

TEST_F(ListFileFaults, AListFileChangedOrReplacedSinceTheListingIsListedAgain) {
  struct Row {
    const char* name;
    void (*change)(const TempDir& tmp, const std::string& injected);
  };
  const Row rows[] = {
      {"rewritten in place",
       [](const TempDir& tmp, const std::string& injected) {
         std::ofstream(tmp.path() / "work/Quavora.temp", std::ios::binary | std::ios::trunc)
             << injected;
       }},
      {"replaced by another program's file",
       [](const TempDir& tmp, const std::string& injected) {
         tmp.WriteBytes("work/other", injected);
         fs::rename(tmp.path() / "work/other", tmp.path() / "work/Quavora.temp");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    state = SearchState{};
    ASSERT_EQ(Run().kind, OutcomeKind::Hits);
    row.change(tmp, tmp.Str("elsewhere/evil.mp3") + "\r\n");

    const SearchOutcome outcome = Run();
    EXPECT_TRUE(outcome.listed);
    EXPECT_EQ(sink.Last().paths, std::vector<std::string>{tmp.Str("music/a.mp3")});
    EXPECT_EQ(tmp.ReadBytes(env.listFilePath), Listing());
  }
}

TEST_F(ListFileFaults, TooManyFilesStopsTheWalkAndLeavesTheOldListAndNothingBeside) {
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  const FileListCache before = state.cache;
  for (int i = 0; i <= kMaxListedFiles; ++i) {
    tmp.WriteBytes("music/a/" + std::to_string(i) + ".mp3", "");
  }
  state.cache.needsRescan = true;

  const SearchOutcome outcome = Run();
  EXPECT_EQ(outcome.kind, OutcomeKind::TooManyFiles);
  EXPECT_EQ(tmp.ReadBytes(env.listFilePath), Listing());
  EXPECT_EQ(EntriesOf(tmp.path() / "work"),
            (std::vector<std::string>{"Quavora.temp", "Quavora.temp.info"}));
  EXPECT_EQ(state.cache.listFile, before.listFile);
  EXPECT_EQ(state.cache.listInfo, before.listInfo);
  EXPECT_EQ(state.cache.listedCount, before.listedCount);
}

// Records what the walk reports and ends it after `stopAt` files.
class CountingVisitor : public ListingVisitor {
 public:
  explicit CountingVisitor(int stopAt) : stopAt_(stopAt) {}
  bool File(const std::string& path) override {
    files.push_back(path);
    // The path is stored before the count is compared, so the file that ends the walk is recorded
    // too: with a limit of 2, the first call returns true and the second false.
    return static_cast<int>(files.size()) < stopAt_;
  }
  void Skipped(const std::string& dir, SkipReason reason, const std::string& text) override {
    skipped.push_back(dir + ": " + std::to_string(static_cast<int>(reason)) + " " + text);
  }
  std::vector<std::string> files;
  std::vector<std::string> skipped;

 private:
  int stopAt_;
};

TEST_F(ListFileFaults, TheWalkEndsWhereTheVisitorSaysSo) {
  tmp.WriteBytes("music/x/b.mp3", "");
  tmp.WriteBytes("music/y/c.mp3", "");
  CountingVisitor one(1);
  // Ending early is no error, so the returned text stays empty.
  EXPECT_EQ(VisitMp3Files(request.directory, true, one), "");
  EXPECT_EQ(one.files, std::vector<std::string>{tmp.Str("music/a.mp3")});
  CountingVisitor two(2);
  EXPECT_EQ(VisitMp3Files(request.directory, true, two), "");
  EXPECT_EQ(two.files.size(), 2u);
  // A limit well above the three files lets the walk run to its end.
  CountingVisitor all(100);
  EXPECT_EQ(VisitMp3Files(request.directory, true, all), "");
  EXPECT_EQ(all.files.size(), 3u);
}

// The run's stop ends the walk at the next directory, however far the readers have read
// ahead; a walk stopped before it starts reads nothing.
TEST_F(ListFileFaults, TheWalkEndsOnceItsStopIsSet) {
  tmp.WriteBytes("music/x/b.mp3", "");
  tmp.WriteBytes("music/y/c.mp3", "");
  ReaderPool pool(testing::PoolReadersUnderTest(), kListingReadAheadWindow);
  for (ReaderPool* readers : {static_cast<ReaderPool*>(nullptr), &pool}) {
    SCOPED_TRACE(readers != nullptr ? "read ahead" : "read as the walk goes");
    std::atomic<bool> stop{false};
    class StoppingVisitor : public CountingVisitor {
     public:
      explicit StoppingVisitor(std::atomic<bool>& stop) : CountingVisitor(100), stop_(stop) {}
      bool File(const std::string& path) override {
        stop_ = true;
        return CountingVisitor::File(path);
      }

     private:
      std::atomic<bool>& stop_;
    } stopping(stop);
    EXPECT_EQ(VisitMp3Files(request.directory, true, stopping, readers, &stop), "");
    EXPECT_EQ(stopping.files, std::vector<std::string>{tmp.Str("music/a.mp3")});
    CountingVisitor none(100);
    EXPECT_EQ(VisitMp3Files(request.directory, true, none, readers, &stop), "");
    EXPECT_TRUE(none.files.empty());
  }
}

TEST_F(ListFileFaults, AnUnreadableSubdirectoryIsReportedToTheVisitor) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX permissions do not bind on Windows";
#else
  tmp.WriteBytes("music/locked/b.mp3", "");
  chmod(tmp.Str("music/locked").c_str(), 0);
  testing::PermissionsApply apply;
  if (!apply.active()) GTEST_SKIP() << "permissions do not bind in this process";
  CountingVisitor all(100);
  EXPECT_EQ(VisitMp3Files(request.directory, true, all), "");
  // Access is given back before the checks, so the directory can be cleaned up afterwards.
  chmod(tmp.Str("music/locked").c_str(), 0700);
  EXPECT_EQ(all.files, std::vector<std::string>{tmp.Str("music/a.mp3")});
  // The 0 is the numeric value of the skip reason, so reordering that enum changes this text.
  EXPECT_EQ(all.skipped,
            std::vector<std::string>{tmp.Str("music/locked") + ": 0 Permission denied"});
#endif
}

TEST_F(ListFileFaults, ClosingDeletesOnlyTheFileThatThisProgramWrote) {
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  const ListFileIdentity mine = state.cache.listFile;
  // Another window wrote its own list since.
  ASSERT_EQ(WriteListFile(env.listFilePath, {"/other/z.mp3"}), "");
  EXPECT_FALSE(RemoveOwnListFile(env.listFilePath, mine));
  EXPECT_EQ(tmp.ReadBytes(env.listFilePath), "/other/z.mp3\r\n");
  ListFileIdentity theirs;
  ASSERT_EQ(WriteListFile(env.listFilePath, {"/other/z.mp3"}, &theirs), "");
  EXPECT_TRUE(RemoveOwnListFile(env.listFilePath, theirs));
  EXPECT_FALSE(fs::exists(env.listFilePath));
  EXPECT_FALSE(RemoveOwnListFile(env.listFilePath, theirs));
}

// What another window in the same folder (or a user) does to the list file while a run of this
// one goes on: the other window's search puts its own list file in place, or its close, or a
// user, removes it.
struct MidRunRow {
  const char* name;
  RunStage stage;
  bool readsListFile;  // the run reads the list file of an earlier listing; else it lists
  bool replaced;       // another window's list file takes its place; else it is removed
};

class ListFileReplacedOrRemovedDuringARun : public ListFileFaults,
                                            public ::testing::WithParamInterface<MidRunRow> {
 protected:
  std::vector<std::string> HitPaths() const {
    std::vector<std::string> paths = sink.Last().paths;
    std::sort(paths.begin(), paths.end());
    return paths;
  }
};

// The run finishes from what it read, without an error, and leaves the other window's file as
// it stands; the next run, which does not trust that file, lists again and finds the same.
TEST_P(ListFileReplacedOrRemovedDuringARun, TheRunFinishesFromWhatItReadAndTheNextListsAgain) {
  const MidRunRow& row = GetParam();
  tmp.WriteBytes("music/b.mp3", "b");
  tmp.WriteBytes("music/sub/c.mp3", "c");
  const std::vector<std::string> all{tmp.Str("music/a.mp3"), tmp.Str("music/b.mp3"),
                                     tmp.Str("music/sub/c.mp3")};
  if (row.readsListFile) {
    ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  }
  const std::string others = tmp.Str("elsewhere/other.mp3");
  bool changed = false;
  env.onStage = [&](RunStage stage, const RunControl*) {
    if (stage != row.stage || changed) return;
    changed = true;
    if (row.replaced) {
      EXPECT_EQ(WriteListFile(env.listFilePath, {others}), "");
    } else {
      std::error_code ec;
      fs::remove(env.listFilePath, ec);
      EXPECT_FALSE(ec) << ec.message();
#ifndef _WIN32
      // Windows deletes a file that the run holds open once the run closes it.
      EXPECT_FALSE(fs::exists(env.listFilePath));
#endif
    }
  };

  const SearchOutcome outcome = Run();

  ASSERT_TRUE(changed);
  EXPECT_EQ(outcome.kind, OutcomeKind::Hits) << outcome.text;
  EXPECT_EQ(outcome.dialog, DialogKind::None);
  EXPECT_EQ(outcome.listed, !row.readsListFile);
  ASSERT_EQ(sink.Calls(), row.readsListFile ? 2u : 1u);
  EXPECT_EQ(HitPaths(), all);
  EXPECT_EQ(sink.Last().lines.size(), all.size());
  if (row.replaced) {
    EXPECT_EQ(tmp.ReadBytes(env.listFilePath), others + "\r\n");
  } else {
    EXPECT_FALSE(fs::exists(env.listFilePath));
  }
  // The companion of the run's own listing, or of the last one, stays; it describes no list file
  // that the next run trusts.
  EXPECT_EQ(EntriesOf(tmp.path() / "work"),
            row.replaced ? (std::vector<std::string>{"Quavora.temp", "Quavora.temp.info"})
                         : std::vector<std::string>{"Quavora.temp.info"});

  env.onStage = nullptr;
  const SearchOutcome next = Run();
  EXPECT_EQ(next.kind, OutcomeKind::Hits) << next.text;
  EXPECT_TRUE(next.listed);
  EXPECT_EQ(HitPaths(), all);
  EXPECT_EQ(EntriesOf(tmp.path() / "work"),
            (std::vector<std::string>{"Quavora.temp", "Quavora.temp.info"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListFileReplacedOrRemovedDuringARun,
    ::testing::Values(
        MidRunRow{"ListedThenReplacedBeforeTheSecondPass", RunStage::SecondPass, false, true},
        MidRunRow{"ListedThenRemovedBeforeTheSecondPass", RunStage::SecondPass, false, false},
        MidRunRow{"ReadThenReplacedBeforeTheFirstPass", RunStage::FirstPass, true, true},
        MidRunRow{"ReadThenRemovedBeforeTheFirstPass", RunStage::FirstPass, true, false},
        MidRunRow{"ReadThenReplacedBeforeTheSecondPass", RunStage::SecondPass, true, true},
        MidRunRow{"ReadThenRemovedBeforeTheSecondPass", RunStage::SecondPass, true, false}),
    [](const ::testing::TestParamInfo<MidRunRow>& info) { return std::string(info.param.name); });

// Another window's list file put in place while this run lists is replaced by this run's, whole,
// which the next run reads without listing.
TEST_F(ListFileFaults, AListingPutsItsFileInPlaceOfOneAnotherWindowWroteMeanwhile) {
  tmp.WriteBytes("music/b.mp3", "b");
  env.onStage = [this](RunStage stage, const RunControl*) {
    if (stage == RunStage::Listing) {
      EXPECT_EQ(WriteListFile(env.listFilePath, {"/other/z.mp3"}), "");
    }
  };
  const SearchOutcome outcome = Run();
  EXPECT_EQ(outcome.kind, OutcomeKind::Hits) << outcome.text;
  EXPECT_EQ(sink.Last().paths.size(), 2u);
  const std::string listed = tmp.ReadBytes(env.listFilePath);
  EXPECT_NE(listed.find(tmp.Str("music/b.mp3") + "\r\n"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("/other/z.mp3"), std::string::npos) << listed;
  env.onStage = nullptr;
  EXPECT_FALSE(Run().listed);
  EXPECT_EQ(sink.Last().paths.size(), 2u);
}

}  // namespace
}  // namespace quavora
