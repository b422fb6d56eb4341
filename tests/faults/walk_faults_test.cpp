// Directories that change under the readers that read them ahead of the walk: gone, replaced by
// another directory, turned into a file or a link, before the walk comes to them or while
// searches list again and again. The directories left alone are listed whole and in order,
// nothing is listed twice, and nothing hangs or crashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include "support/childprocess.h"
#endif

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

// Collects everything a walk tells, in order: files, and "skip" lines for what it left out.
class TellingVisitor : public ListingVisitor {
 public:
  explicit TellingVisitor(std::function<void(const std::string&)> onFile = {})
      : onFile_(std::move(onFile)) {}
  bool File(const std::string& path) override {
    paths.push_back(path);
    if (onFile_) onFile_(path);
    return true;
  }
  void Skipped(const std::string& dir, SkipReason reason, const std::string& text) override {
    told.push_back("dir " + dir + (reason == SkipReason::Loop ? ": loop to " : ": ") + text);
  }
  void FileLeftOut(const std::string& path, SkipReason, const std::string& text) override {
    told.push_back("file " + path + ": " + text);
  }

  std::vector<std::string> paths;
  std::vector<std::string> told;

 private:
  std::function<void(const std::string&)> onFile_;
};

#ifndef _WIN32
// ext4 gives a removed directory's inode number to the next directory made: a directory made
// during the walk with the number of one the walk has already listed is another directory, and
// is listed. The change comes once the walk has let go of the removed one, and the new one lies
// in a directory that the walk reads only after the change, with the readers as without.
TEST_P(WalkFaults, ADirectoryMadeDuringTheWalkWithTheNumberOfOneRemovedIsListed) {
  TempDir own;
  own.WriteBytes("music/a/first.mp3", "");
  own.WriteBytes("music/b/second.mp3", "");
  own.WriteBytes("music/b/c/kept.mp3", "");
  const fs::path removed = own.path() / "music" / "a";
  const std::uint64_t number = StampDirectory(own.Str("music/a"), false)->inode;
  std::string made;
  TellingVisitor visitor([&](const std::string& path) {
    if (path != own.Str("music/b/second.mp3")) return;
    std::error_code error;
    fs::remove_all(removed, error);
    // The first directory made after the removal that gets its number, within a second (the
    // number may come free a moment after the removal); the others go again.
    std::vector<fs::path> tried;
    for (int k = 0; k < 200 && made.empty(); ++k) {
      if (k % 8 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const fs::path dir = own.path() / "music" / "b" / "c" / ("n" + std::to_string(k));
      fs::create_directory(dir, error);
      if (StampDirectory(dir.string(), false)->inode == number) {
        made = dir.string();
      } else {
        tried.push_back(dir);
      }
    }
    for (const fs::path& dir : tried) fs::remove(dir, error);
    if (!made.empty()) WriteFile(fs::path(made) / "new.mp3", "");
  });
  ReaderPool pool(readers, kListingReadAheadWindow);
  ASSERT_EQ(VisitMp3Files(own.Str("music"), true, visitor, &pool), "");
  if (made.empty()) GTEST_SKIP() << "this file system gave the removed number to no new directory";
  EXPECT_EQ(visitor.paths,
            (std::vector<std::string>{own.Str("music/a/first.mp3"), own.Str("music/b/second.mp3"),
                                      own.Str("music/b/c/kept.mp3"), made + "/new.mp3"}));
  EXPECT_EQ(visitor.told, std::vector<std::string>{});
}

// A link named "*.mp3" counts as the file it leads to. One that leads nowhere, or round in a
// circle, is told as a file that cannot be read, with the system's words; one that leads to a
// directory or a pipe is no file, as no plain file is listed that is none.
struct LinkCase {
  const char* name;
  const char* target;  // relative to the link's directory
  const char* told;    // empty: nothing is told
  bool listed;
};

class LinksOfTheMask : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinksOfTheMask, AreListedOrToldNeverDropped) {
  const LinkCase& c = GetParam();
  TempDir own;
  own.WriteBytes("music/real.mp3", "");
  own.MakeDir("music/somewhere");
  ASSERT_EQ(mkfifo(own.Str("music/pipe").c_str(), 0644), 0);
  fs::create_symlink(c.target, own.path() / "music" / "link.mp3");
  const std::string link = own.Str("music/link.mp3");
  for (const bool recursive : {false, true}) {
    SCOPED_TRACE(recursive ? "recursive" : "flat");
    TellingVisitor visitor;
    ASSERT_EQ(VisitMp3Files(own.Str("music"), recursive, visitor), "");
    std::vector<std::string> listed{own.Str("music/real.mp3")};
    if (c.listed) listed.insert(listed.begin(), link);
    EXPECT_EQ(visitor.paths, listed);
    EXPECT_EQ(visitor.told, *c.told == '\0'
                                ? std::vector<std::string>{}
                                : std::vector<std::string>{"file " + link + ": " + c.told});
  }

  // A search counts the file among those that cannot be read, in the window's memo, and tells
  // it (one line on the command line), also when it reads the list file again.
  SearchEnvironment env = testing::EnvironmentUnderTest();
  env.listFilePath = own.Str("Quavora.temp");
  std::vector<std::string> told;
  env.onFileSkipped = [&told](const std::string& path, SkipReason reason, const std::string& text) {
    told.push_back(path + (reason == SkipReason::Unreadable ? " unreadable: " : ": ") + text);
  };
  SearchRequest request;
  request.directory = own.Str("music");
  SearchState state;
  RecordingSink sink;
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "the list file read again" : "listed");
    told.clear();
    const SearchOutcome outcome = SearchRun(request, env, state, sink);
    EXPECT_EQ(outcome.listed, !again);
    EXPECT_EQ(outcome.skipped.filesNotRead, *c.told == '\0' ? 0 : 1);
    EXPECT_EQ(outcome.skipped.filesLeftOut, 0);
    EXPECT_EQ(told, *c.told == '\0' ? std::vector<std::string>{}
                                    : std::vector<std::string>{link + " unreadable: " + c.told});
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LinksOfTheMask,
                         ::testing::Values(LinkCase{"ToAFileIsTheFile", "real.mp3", "", true},
                                           LinkCase{"LeadingNowhereCannotBeRead", "gone.mp3",
                                                    "No such file or directory", false},
                                           LinkCase{"ToItselfCannotBeRead", "link.mp3",
                                                    "Too many levels of symbolic links", false},
                                           LinkCase{"ToADirectoryIsNoFile", "somewhere", "", false},
                                           LinkCase{"ToAPipeIsNoFile", "pipe", "", false}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                           return std::string(info.param.name);
                         });

// A bind mount, made in a mount namespace of a child process of its own: an ancestor mounted
// below itself is a loop, told once and not followed; a directory mounted beside another is
// listed again under its second path, as find lists it. Skipped without the right to mount.
struct MountCase {
  const char* name;
  const char* source;  // below the tree
  const char* target;
  std::vector<std::string> listed;
  std::vector<std::string> told;
};

class BindMounts : public ::testing::TestWithParam<MountCase> {};

TEST_P(BindMounts, AreLoopsOnlyWhereTheyHoldThemselves) {
  const MountCase& c = GetParam();
  TempDir own;
  own.WriteBytes("music/a/one.mp3", "");
  own.WriteBytes("music/b/two.mp3", "");
  own.MakeDir(c.target);
  const std::string got = testing::InChild([&] {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(own.Str(c.source).c_str(), own.Str(c.target).c_str(), nullptr, MS_BIND, nullptr) != 0)
      return std::string("cannot mount");
    TellingVisitor visitor;
    ReaderPool pool(testing::PoolReadersUnderTest(), kListingReadAheadWindow);
    std::string out = VisitMp3Files(own.Str("music"), true, visitor, &pool);
    for (const std::string& path : visitor.paths) out += "\n" + path;
    out += "\n--";
    for (const std::string& line : visitor.told) out += "\n" + line;
    return out;
  });
  if (got == "cannot mount") GTEST_SKIP() << "no right to mount here";
  std::string expected;
  for (const std::string& path : c.listed) expected += "\n" + own.Str(path);
  expected += "\n--";
  for (const std::string& line : c.told) {
    // "dir X: loop to Y", both below the tree.
    const std::size_t colon = line.find(": loop to ");
    expected += "\ndir " + own.Str(line.substr(4, colon - 4)) + ": loop to " +
                own.Str(line.substr(colon + 10));
  }
  EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, BindMounts,
    ::testing::Values(MountCase{"AnAncestorBelowItselfIsALoop",
                                "music",
                                "music/a/loop",
                                {"music/a/one.mp3", "music/b/two.mp3"},
                                {"dir music/a/loop: loop to music"}},
                      MountCase{"TheParentBelowItselfIsALoop",
                                "music/a",
                                "music/a/loop",
                                {"music/a/one.mp3", "music/b/two.mp3"},
                                {"dir music/a/loop: loop to music/a"}},
                      MountCase{"ASiblingIsListedAgain",
                                "music/a",
                                "music/b/same",
                                {"music/a/one.mp3", "music/b/two.mp3", "music/b/same/one.mp3"},
                                {}}),
    [](const ::testing::TestParamInfo<MountCase>& info) { return std::string(info.param.name); });
#endif

INSTANTIATE_TEST_SUITE_P(Readers, WalkFaults, ::testing::Values(0, 2, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? std::string("ReadersUnderTest")
                                                  : std::to_string(info.param) + "Readers";
                         });

}  // namespace
}  // namespace quavora
