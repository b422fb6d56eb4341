// Directories that change under the readers that read them ahead of the walk: gone, replaced by
// another directory, turned into a file or a link, before the walk comes to them or while
// searches list again and again. The directories left alone are listed whole and in order,
// nothing is listed twice, and nothing hangs or crashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/paths.h"
#include "base/readerpool.h"
#include "platform/filesystem.h"
#include "search/readercount.h"
#include "search/searchrun.h"
#include "support/readers.h"
#include "support/recordingsink.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::RecordingSink;
using testing::TempDir;

constexpr int kTopDirs = 36;
constexpr int kSubdirs = 3;
constexpr int kFilesPerSubdir = 4;
constexpr int kVictimEvery = 3;

enum class Change { Vanish, Replaced, File, Link };
constexpr Change kChanges[] = {Change::Vanish, Change::Replaced, Change::File, Change::Link};

std::string TopName(int k) { return "d" + std::string(k < 10 ? "0" : "") + std::to_string(k); }

class WalkFaults : public ::testing::TestWithParam<int> {
 protected:
  WalkFaults() {
    tmp.WriteBytes("music/top.mp3", "");
    for (int k = 0; k < kTopDirs; ++k)
      for (int s = 0; s < kSubdirs; ++s)
        for (int f = 0; f < kFilesPerSubdir; ++f) tmp.WriteBytes(Below(k, s, f), "");
    tmp.WriteBytes("elsewhere/far.mp3", "");
    readers = GetParam() > 0 ? GetParam() : testing::PoolReadersUnderTest();
  }

  static std::string Below(int top, int sub, int file) {
    return "music/" + TopName(top) + "/s" + std::to_string(sub) + "/f" + std::to_string(file) +
           ".mp3";
  }
  static bool IsVictim(int top) { return top % kVictimEvery == 1; }
  // The victim's path prefix in the listing, its separator included.
  std::string VictimPrefix(int top) const {
    return DirectoryPrefix(tmp.Str("music/" + TopName(top)), NativePathStyle());
  }
  bool InVictim(const std::string& path) const {
    for (int k = 0; k < kTopDirs; ++k)
      if (IsVictim(k) && path.starts_with(VictimPrefix(k))) return true;
    return false;
  }

  // The listing of the tree as it stands before any change, less the victims.
  std::vector<std::string> Untouched() const {
    std::vector<std::string> paths{tmp.Str("music/top.mp3")};
    for (int k = 0; k < kTopDirs; ++k) {
      if (IsVictim(k)) continue;
      for (int s = 0; s < kSubdirs; ++s)
        for (int f = 0; f < kFilesPerSubdir; ++f) paths.push_back(tmp.Str(Below(k, s, f)));
    }
    return paths;
  }
  std::vector<std::string> WithoutVictims(const std::vector<std::string>& paths) const {
    std::vector<std::string> kept;
    std::copy_if(paths.begin(), paths.end(), std::back_inserter(kept),
                 [this](const std::string& path) { return !InVictim(path); });
    return kept;
  }

  // The changes run beside the readers, on another thread or inside the walk, so nothing in
  // them throws: every file system call takes an error code. A change or a restore that fails
  // (no links on Windows; there a directory or file that a reader holds open cannot be
  // removed, nor can a new one take its name until the reader lets go) is skipped and false;
  // the changer's next round tries again, and the victim stays a part of what it was.
  bool Apply(Change change, int top) const {
    const fs::path dir = tmp.path() / "music" / TopName(top);
    std::error_code error;
    fs::remove_all(dir, error);
    if (error) return false;
    if (fs::symlink_status(dir, error).type() != fs::file_type::not_found) return false;
    switch (change) {
      case Change::Vanish:
        return true;
      case Change::Replaced:
        return WriteFile(dir / "new" / "n.mp3", "");
      case Change::File:
        return WriteFile(dir, "not a directory any more");
      case Change::Link:
#ifdef _WIN32
        return false;
#else
        fs::create_directory_symlink(tmp.path() / "elsewhere", dir, error);
        return !error;
#endif
    }
    return false;
  }
  bool Restore(int top) const {
    const fs::path dir = tmp.path() / "music" / TopName(top);
    std::error_code error;
    fs::remove_all(dir, error);
    if (error) return false;
    for (int s = 0; s < kSubdirs; ++s)
      for (int f = 0; f < kFilesPerSubdir; ++f)
        if (!WriteFile(dir / ("s" + std::to_string(s)) / ("f" + std::to_string(f) + ".mp3"), ""))
          return false;
    return true;
  }
  // Writes `bytes` to `file`, making its directories; false, and no throw, when it cannot.
  static bool WriteFile(const fs::path& file, std::string_view bytes) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  }

  // What a victim may leave in a listing, whatever the walk saw of it: its files as they were,
  // the file of the directory that replaced it, or nothing.
  bool MayHaveListed(const std::string& path) const {
    for (int k = 0; k < kTopDirs; ++k) {
      if (!IsVictim(k) || !path.starts_with(VictimPrefix(k))) continue;
      if (path == tmp.Str("music/" + TopName(k) + "/new/n.mp3")) return true;
      for (int s = 0; s < kSubdirs; ++s)
        for (int f = 0; f < kFilesPerSubdir; ++f)
          if (path == tmp.Str(Below(k, s, f))) return true;
    }
    return false;
  }

  void ExpectAListingOfTheTree(const std::vector<std::string>& paths) const {
    EXPECT_EQ(WithoutVictims(paths), Untouched());
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), paths.size())
        << "a file listed twice";
    for (const std::string& path : paths) {
      if (InVictim(path)) {
        EXPECT_TRUE(MayHaveListed(path)) << path;
      }
      // A directory turned into a link is not followed.
      EXPECT_EQ(path.find("far.mp3"), std::string::npos) << path;
    }
  }

  TempDir tmp;
  int readers = 1;
};

// Collects the listing, and makes the changes when the walk gives its first file: the readers
// have read ahead into the directories that follow, or are reading them.
class ChangingVisitor : public ListingVisitor {
 public:
  explicit ChangingVisitor(std::function<void()> change, std::size_t endAfter = SIZE_MAX)
      : change_(std::move(change)), endAfter_(endAfter) {}
  bool File(const std::string& path) override {
    if (paths.empty()) change_();
    paths.push_back(path);
    return paths.size() < endAfter_;
  }
  void Skipped(const std::string& dir, SkipReason, const std::string&) override {
    skipped.push_back(dir);
  }
  void Directory(const ListedDirectory& dir) override { listed.push_back(dir.path); }

  std::vector<std::string> paths;
  std::vector<std::string> skipped;
  std::vector<std::string> listed;

 private:
  std::function<void()> change_;
  std::size_t endAfter_;
};

TEST_P(WalkFaults, DirectoriesChangedWhileTheReadersHoldThemLeaveTheOthersWhole) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // No reader runs here, so the victims can be put back.
    for (int k = 0; k < kTopDirs; ++k) {
      if (IsVictim(k)) {
        ASSERT_TRUE(Restore(k)) << TopName(k);
      }
    }
    ReaderPool pool(readers, kListingReadAheadWindow);
    ChangingVisitor visitor([&] {
      for (int k = 0; k < kTopDirs; ++k)
        if (IsVictim(k)) Apply(kChanges[(k / kVictimEvery + round) % std::size(kChanges)], k);
    });
    EXPECT_EQ(VisitMp3Files(tmp.Str("music"), true, visitor, &pool), "");
    ExpectAListingOfTheTree(visitor.paths);
    // A directory is stamped once, however often the walk reached it.
    EXPECT_EQ(std::set<std::string>(visitor.listed.begin(), visitor.listed.end()).size(),
              visitor.listed.size());
    // Only a victim may have become unreadable.
    for (const std::string& dir : visitor.skipped)
      EXPECT_TRUE(InVictim(DirectoryPrefix(dir, NativePathStyle()))) << dir;
  }
}

// The same walk as a single thread makes it, on a tree that holds still: the same calls in the
// same order, also for a walk that the visitor ends early.
TEST_P(WalkFaults, ATreeThatHoldsStillIsListedAsOneThreadListsIt) {
  ChangingVisitor single([] {});
  ASSERT_EQ(VisitMp3Files(tmp.Str("music"), true, single), "");
  ReaderPool pool(readers, kListingReadAheadWindow);
  ChangingVisitor ahead([] {});
  ASSERT_EQ(VisitMp3Files(tmp.Str("music"), true, ahead, &pool), "");
  EXPECT_EQ(ahead.paths, single.paths);
  EXPECT_EQ(ahead.listed, single.listed);
  EXPECT_EQ(ahead.paths.size(),
            Untouched().size() + (kTopDirs / kVictimEvery) * kSubdirs * kFilesPerSubdir);
  for (const std::size_t endAfter : {std::size_t{1}, std::size_t{50}, single.paths.size()}) {
    ChangingVisitor shortSingle([] {}, endAfter);
    ASSERT_EQ(VisitMp3Files(tmp.Str("music"), true, shortSingle), "");
    ChangingVisitor shortAhead([] {}, endAfter);
    ASSERT_EQ(VisitMp3Files(tmp.Str("music"), true, shortAhead, &pool), "");
    EXPECT_EQ(shortAhead.paths.size(), endAfter);
    EXPECT_EQ(shortAhead.paths, shortSingle.paths);
    EXPECT_EQ(shortAhead.listed, shortSingle.listed);
  }
}

// Searches list the tree again and again while another thread keeps changing the victims and
// putting them back: the list file holds the untouched files in order each time, the hits are
// the listed files that still stand, and the stale-tree check over the readers sees the changes.
TEST_P(WalkFaults, SearchesListingWhileDirectoriesChangeKeepTheOthersInOrder) {
  SearchEnvironment env;
  env.listFilePath = tmp.Str("Quavora.temp");
  env.today = CivilDate{2025, 6, 15};
  env.readers = readers;
  SearchRequest request;
  request.directory = tmp.Str("music");
  request.options.showFileInfo = true;
  request.options.showFullPath = true;
  request.limits.maxHits = kNoLimit;
  SearchState state;
  RecordingSink sink;
  std::atomic<bool> stop{false};
  std::thread changer([&] {
    for (std::size_t round = 0; !stop; ++round) {
      for (int k = 0; k < kTopDirs && !stop; ++k) {
        if (!IsVictim(k)) continue;
        if (round % 2 == 0) {
          Apply(kChanges[(k / kVictimEvery + round) % std::size(kChanges)], k);
        } else {
          Restore(k);
        }
      }
    }
  });
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    state.cache.needsRescan = run % 2 == 0;
    const SearchOutcome outcome = SearchRun(request, env, state, sink);
    ASSERT_TRUE(outcome.kind == OutcomeKind::Hits) << outcome.text;
    std::vector<std::string> lines;
    const std::string listFile = tmp.ReadBytes(env.listFilePath);
    for (std::size_t start = 0, end; (end = listFile.find("\r\n", start)) != std::string::npos;
         start = end + 2)
      lines.push_back(listFile.substr(start, end - start));
    ExpectAListingOfTheTree(lines);
    EXPECT_EQ(WithoutVictims(sink.Last().paths), Untouched());
  }
  stop = true;
  changer.join();
}

INSTANTIATE_TEST_SUITE_P(Readers, WalkFaults, ::testing::Values(0, 2, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? std::string("ReadersUnderTest")
                                                  : std::to_string(info.param) + "Readers";
                         });

}  // namespace
}  // namespace quavora
