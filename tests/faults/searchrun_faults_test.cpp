// The search run against a disk that does not behave: a list file that cannot be written or
// disappears between the two passes, files that change after the listing, names that do not
// fit a line of text or are no UTF-8. Every case must end in a sane outcome, never a crash
// or a hang.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "search/searchrun.h"
#include "support/listing.h"
#include "support/readers.h"
#include "support/recordingsink.h"
#include "support/skiprecorder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::RecordingSink;
using testing::TempDir;

std::string CacheText(const FileListCache& cache) {
  return cache.listedDir + "|" + (cache.listedWithSubdirs ? "subdirs" : "flat") + "|" +
         (cache.needsRescan ? "rescan" : "kept") + "|" + std::to_string(cache.listedCount);
}

class SearchRunFaults : public ::testing::Test {
 protected:
  SearchRunFaults() {
    tmp.MakeDir("music");
    tmp.MakeDir("work");
    env.listFilePath = tmp.Str("work/Quavora.temp");
    env.today = CivilDate{2025, 6, 15};
    env.pathStyle = NativePathStyle();
    request.directory = tmp.Str("music");
    request.group = SearchGroup::FileData;
    request.options.showFileInfo = true;  // file lines: no tag reading involved
    skips.Hook(env);
  }

  SearchOutcome Run() {
    if (unseenChange) testing::StampListingAgain(state.cache);
    unseenChange = false;
    return SearchRun(request, env, state, sink);
  }

  // A change that the directories' times do not show, made within one step of the file
  // system's clock after the listing: the next run reads the old list file.
  void ForgetDirectoryStamps() { unseenChange = true; }

  // The cache of an earlier run that listed the music directory with its subdirectories.
  void PretendListed(std::int32_t count) {
    state.cache.listedDir = request.directory;
    state.cache.listedWithSubdirs = true;
    state.cache.needsRescan = false;
    state.cache.listedCount = count;
    // The pipe that stands for the list file is read as this run's own.
    state.cache.listFile.trustAnyFile = true;
    ASSERT_TRUE(testing::AdoptListing(state.cache, env.listFilePath));
  }

  TempDir tmp;
  SearchEnvironment env = testing::EnvironmentUnderTest();
  SearchRequest request;
  SearchState state;
  RecordingSink sink;
  testing::SkipRecorder skips;
  bool unseenChange = false;
};

#ifdef _WIN32
// Windows refuses to open a directory as a file with "access denied".
const std::string kIsADirectory = "Permission denied";
#else
const std::string kIsADirectory = "Is a directory";
#endif

TEST_F(SearchRunFaults, ListFileBelowARegularFileGivesAnErrorAndKeepsTheCache) {
  // Writing fails for root as well, with no permission involved: a regular file cannot hold
  // a directory entry.
  tmp.WriteBytes("music/a.mp3", "a");
  tmp.WriteBytes("plainfile", "keep");
  env.listFilePath = tmp.Str("plainfile/Quavora.temp");
  const FileListCache before = state.cache;

  const SearchOutcome outcome = Run();

  EXPECT_EQ(outcome.kind, OutcomeKind::ListFileError);
  EXPECT_EQ(outcome.dialog, DialogKind::Error);
  EXPECT_NE(outcome.text.find("Quavora.temp"), std::string::npos) << outcome.text;
  EXPECT_EQ(CacheText(state.cache), CacheText(before));
  EXPECT_EQ(sink.Calls(), 0u);
  EXPECT_EQ(state.hitCount, 0);
  EXPECT_EQ(tmp.ReadBytes("plainfile"), "keep");
}

#ifndef _WIN32
// The list file is a named pipe that a second thread feeds, so the file can be removed at a
// known point: after the evaluation pass has opened it, before it has read to its end.
class ListFileFeeder {
 public:
  ListFileFeeder(std::string path, std::string content, std::string replacement)
      : path_(std::move(path)) {
    if (mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    thread_ =
        std::thread([this, content = std::move(content), replacement = std::move(replacement)] {
          const int fd = open(path_.c_str(), O_WRONLY);  // waits for the evaluation pass
          if (fd < 0) return;
          std::size_t done = 0;
          while (done < content.size()) {
            const ssize_t n = write(fd, content.data() + done, content.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
          }
          // Gone (or replaced) before the pass can see its end, so before the result pass.
          if (replacement.empty()) {
            unlink(path_.c_str());
          } else {
            const std::string other = path_ + ".other";
            std::ofstream(other, std::ios::binary) << replacement;
            std::rename(other.c_str(), path_.c_str());
          }
          close(fd);
        });
  }
  ~ListFileFeeder() {
    // Should the run never have opened the pipe, open it here so the thread can finish.
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    thread_.join();
    if (fd >= 0) close(fd);
  }

 private:
  std::string path_;
  std::thread thread_;
};
#endif

// What takes the list file's place while the evaluation pass reads it, after its last line has
// been fed and before the pass sees its end.
struct WhileThePassReads {
  const char* name;
  bool replaced;  // by a list of the first file alone; else the list file is deleted
};

class ListFileLostWhileThePassReadsIt : public SearchRunFaults,
                                        public ::testing::WithParamInterface<WhileThePassReads> {};

// The run finishes from what it read, both files, without an error: the second pass builds
// the lines from the paths the first one kept, and never opens the list file again.
TEST_P(ListFileLostWhileThePassReadsIt, TheRunFinishesFromWhatItRead) {
#ifdef _WIN32
  GTEST_SKIP() << "the list file is fed through a named pipe in the file system, which is POSIX";
#else
  tmp.WriteBytes("music/a.mp3", "a");
  tmp.WriteBytes("music/b.mp3", "b");
  PretendListed(2);
  const std::string a = tmp.Str("music/a.mp3") + "\r\n";
  const std::string replacement = GetParam().replaced ? a : "";
  SearchOutcome outcome;
  {
    ListFileFeeder feeder(env.listFilePath, a + tmp.Str("music/b.mp3") + "\r\n", replacement);
    outcome = Run();
  }
  EXPECT_EQ(outcome.kind, OutcomeKind::Hits) << outcome.text;
  EXPECT_EQ(outcome.dialog, DialogKind::None);
  ASSERT_EQ(sink.Calls(), 1u);
  EXPECT_EQ(sink.Last().paths,
            (std::vector<std::string>{tmp.Str("music/a.mp3"), tmp.Str("music/b.mp3")}));
  EXPECT_EQ(fs::exists(env.listFilePath), GetParam().replaced);
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, ListFileLostWhileThePassReadsIt,
                         ::testing::Values(WhileThePassReads{"Deleted", false},
                                           WhileThePassReads{"ReplacedByAShorterOne", true}),
                         [](const ::testing::TestParamInfo<WhileThePassReads>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SearchRunFaults, ListedFilesDeletedOrReplacedByDirectoriesAreNoDateHits) {
  tmp.WriteBytes("music/a.mp3", "a");
  tmp.WriteBytes("music/gone.mp3", "g");
  tmp.WriteBytes("music/now-a-dir.mp3", "d");
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  ForgetDirectoryStamps();
  fs::remove(tmp.path() / "music/gone.mp3");
  fs::remove(tmp.path() / "music/now-a-dir.mp3");
  tmp.MakeDir("music/now-a-dir.mp3");
  testing::SetModificationDate(tmp.path() / "music/a.mp3", CivilDate{2020, 1, 1});
  testing::SetModificationDate(tmp.path() / "music/now-a-dir.mp3", CivilDate{2010, 1, 1});

  request.file.date.on = true;
  request.file.date.mode = kRangeAbove;
  request.file.date.text1 = "01.01.2015";
  const SearchOutcome outcome = Run();

  EXPECT_FALSE(outcome.listed);  // the old list file was read
  EXPECT_EQ(outcome.kind, OutcomeKind::Hits);
  EXPECT_EQ(sink.Last().paths, std::vector<std::string>{tmp.Str("music/a.mp3")});
  EXPECT_EQ(outcome.skipped.filesNotRead, 2);
}

TEST_F(SearchRunFaults, ListedFilesDeletedOrReplacedByDirectoriesStillGetResultLines) {
  tmp.WriteBytes("music/a.mp3", std::string(1048576, 'a'));
  tmp.WriteBytes("music/gone.mp3", "g");
  tmp.WriteBytes("music/now-a-dir.mp3", "d");
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  ForgetDirectoryStamps();
  fs::remove(tmp.path() / "music/gone.mp3");
  fs::remove(tmp.path() / "music/now-a-dir.mp3");
  tmp.MakeDir("music/now-a-dir.mp3");

  // No criterion on: every listed file is a hit, whatever became of it.
  const SearchOutcome outcome = Run();

  EXPECT_EQ(outcome.kind, OutcomeKind::Hits);
  ASSERT_EQ(sink.Last().lines.size(), 3u);
  EXPECT_EQ(sink.Last().lines[0].rfind(tmp.Str("music/a.mp3") + " (1 MB, ", 0), 0u)
      << sink.Last().lines[0];
  // Their size and date are unknown, not 0 MB and 30.12.1899, and each is told once, though
  // both passes looked it up.
  EXPECT_EQ(sink.Last().lines[1], tmp.Str("music/gone.mp3") + " (? MB, last modified ?)");
  EXPECT_EQ(sink.Last().lines[2], tmp.Str("music/now-a-dir.mp3") + " (? MB, last modified ?)");
  EXPECT_EQ(outcome.skipped, (SkipCounts{2, 0, 0}));
  // The outcome names them for the results window, in the order they were told.
  ASSERT_EQ(outcome.skippedNamed.size(), 2u);
  EXPECT_EQ(outcome.skippedNamed[0].path, tmp.Str("music/gone.mp3"));
  EXPECT_EQ(outcome.skippedNamed[1].path, tmp.Str("music/now-a-dir.mp3"));
  for (const SkippedEntry& entry : outcome.skippedNamed) {
    EXPECT_TRUE(entry.isFile);
    EXPECT_EQ(entry.reason, SkipReason::Unreadable);
  }
#ifndef _WIN32
  EXPECT_EQ(skips.told, (std::vector<std::string>{
                            "file " + tmp.Str("music/gone.mp3") + ": No such file or directory",
                            "file " + tmp.Str("music/now-a-dir.mp3") + ": Is a directory"}));
  EXPECT_EQ(outcome.skippedNamed[1].text, "Is a directory");
#endif
}

TEST_F(SearchRunFaults, TagSearchOverDeletedFilesAndDirectoriesGoesOn) {
  tmp.WriteBytes("music/gone.mp3", "g");
  tmp.WriteBytes("music/now-a-dir.mp3", "d");
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  ForgetDirectoryStamps();
  fs::remove(tmp.path() / "music/gone.mp3");
  fs::remove(tmp.path() / "music/now-a-dir.mp3");
  tmp.MakeDir("music/now-a-dir.mp3");
  request.group = SearchGroup::Tags;
  request.options.showFileInfo = false;

  // No criterion on: both are hits, as files without a tag, and each is told once a run.
  const SearchOutcome all = Run();
  EXPECT_EQ(all.kind, OutcomeKind::Hits);
  EXPECT_EQ(sink.Last().lines.size(), 2u);
  EXPECT_EQ(all.skipped.filesNotRead, 2);
  EXPECT_EQ(skips.told.size(), 2u);
  request.tags.artist = TextCriterion{true, kTextContains, "a"};
  const SearchOutcome none = Run();
  EXPECT_EQ(none.kind, OutcomeKind::NoHits);
  EXPECT_EQ(none.skipped.filesNotRead, 2);
  ASSERT_EQ(skips.told.size(), 4u);
  EXPECT_EQ(skips.told[3], "file " + tmp.Str("music/now-a-dir.mp3") + ": " + kIsADirectory);
}

TEST_F(SearchRunFaults, TagSearchOverAListedFileReplacedByANamedPipeGoesOn) {
  tmp.WriteBytes("music/a.mp3", "a");
  tmp.WriteBytes("music/b.mp3", "b");
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  ForgetDirectoryStamps();
  fs::remove(tmp.path() / "music/b.mp3");
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no named pipes in the file system";
#else
  ASSERT_EQ(mkfifo(tmp.Str("music/b.mp3").c_str(), 0644), 0);
#endif
  request.group = SearchGroup::Tags;
  request.options.showFileInfo = false;

  EXPECT_EQ(Run().kind, OutcomeKind::Hits);
  EXPECT_EQ(sink.Last().lines.size(), 2u);
  EXPECT_EQ(skips.told, std::vector<std::string>{"file " + tmp.Str("music/b.mp3") +
                                                 ": it is not a regular file"});
}

TEST_F(SearchRunFaults, DirectoriesWithLineBreaksInTheirNamesAreNotEntered) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file names cannot hold line breaks";
#endif
  tmp.WriteBytes("music/good.mp3", "g");
  tmp.WriteBytes("music/dir\nwith break/inner.mp3", "i");
  tmp.WriteBytes("music/dir\rwith return/inner.mp3", "r");

  const SearchOutcome outcome = Run();

  EXPECT_EQ(outcome.kind, OutcomeKind::Hits);
  EXPECT_EQ(tmp.ReadBytes(env.listFilePath), tmp.Str("music/good.mp3") + "\r\n");
  EXPECT_EQ(sink.Last().paths, std::vector<std::string>{tmp.Str("music/good.mp3")});
  const std::vector<std::string> told{"dir " + tmp.Str("music/dir\nwith break") + ": line break",
                                      "dir " + tmp.Str("music/dir\rwith return") + ": line break"};
  EXPECT_EQ(skips.told, told);
  EXPECT_EQ(outcome.skipped, (SkipCounts{0, 0, 2}));
  const auto names = [](const SearchOutcome& run) {
    std::vector<std::string> all;
    for (const SkippedEntry& entry : run.skippedNamed)
      all.push_back((entry.isFile ? "file " : "dir ") + entry.path);
    return all;
  };
  const std::vector<std::string> named{"dir " + tmp.Str("music/dir\nwith break"),
                                       "dir " + tmp.Str("music/dir\rwith return")};
  EXPECT_EQ(names(outcome), named);

  // A search that reads the list file tells of them again, and one outside their parent not.
  skips.told.clear();
  const SearchOutcome again = Run();
  EXPECT_FALSE(again.listed);
  EXPECT_EQ(again.skipped, (SkipCounts{0, 0, 2}));
  EXPECT_EQ(skips.told, told);
  EXPECT_EQ(names(again), named);
  request.options.includeSubdirs = false;
  const SearchOutcome outside = Run();
  EXPECT_EQ(outside.skipped, SkipCounts{});
  EXPECT_TRUE(outside.skippedNamed.empty());
}

TEST_F(SearchRunFaults, NamesThatAreNotUtf8AreFoundByteForByte) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names are UTF-16, so every listed name reaches the engine as UTF-8";
#endif
  const std::string latin1 = "caf\xe9.mp3";
  const std::string broken = "\xff\xfe\xc3.MP3";
  tmp.WriteBytes("music/" + latin1, "l");
  tmp.WriteBytes("music/" + broken, "b");
  request.file.name = TextCriterion{true, kTextEqual, "CAF\xe9"};

  const SearchOutcome outcome = Run();

  EXPECT_EQ(outcome.kind, OutcomeKind::Hits);
  EXPECT_EQ(sink.Last().paths, std::vector<std::string>{tmp.Str("music/" + latin1)});
  EXPECT_EQ(state.cache.listedCount, 2);
  request.file.name.text = "\xff\xfe\xc3";
  EXPECT_EQ(Run().kind, OutcomeKind::Hits);
  EXPECT_EQ(sink.Last().paths, std::vector<std::string>{tmp.Str("music/" + broken)});
}

#ifndef _WIN32
// A directory in memory: tmpfs keeps any 64-bit file time, where disk file systems clamp
// theirs to a few centuries.
class MemoryDir {
 public:
  MemoryDir() {
    std::string pattern = "/dev/shm/quavora-fault-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~MemoryDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Sets the last-write time to `seconds` since 1970; false when the file system cannot hold it.
bool SetRawModificationTime(const std::string& file, std::int64_t seconds) {
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  struct stat st {};
  return utimensat(AT_FDCWD, file.c_str(), times, 0) == 0 && stat(file.c_str(), &st) == 0 &&
         st.st_mtim.tv_sec == seconds;
}

#endif

TEST_F(SearchRunFaults, FilesDatedFarOutsideAnyCalendarGetTheFallbackDate) {
#ifdef _WIN32
  GTEST_SKIP() << "NTFS keeps file times only within what a file time counts";
#else
  MemoryDir memory;
  if (memory.path().empty()) GTEST_SKIP() << "no memory file system to keep such file times";
  const std::string music = memory.path() + "/music";
  fs::create_directory(music);
  for (const char* name : {"/future.mp3", "/past.mp3", "/ordinary.mp3"})
    std::ofstream(music + name) << "x";
  // Some 34,800 years after 1970 and as long before: beyond what a file time can count in
  // 100-nanosecond steps.
  constexpr std::int64_t kFar = std::int64_t{1} << 40;
  if (!SetRawModificationTime(music + "/future.mp3", kFar) ||
      !SetRawModificationTime(music + "/past.mp3", -kFar))
    GTEST_SKIP() << "the memory file system cannot hold such file times";
  testing::SetModificationDate(music + "/ordinary.mp3", CivilDate{2020, 1, 1});
  request.directory = music;
  request.file.date = RangeCriterionInput{true, kRangeBelow, "01.01.1980", ""};

  const SearchOutcome outcome = Run();

  EXPECT_EQ(outcome.kind, OutcomeKind::Hits);
  ASSERT_EQ(sink.Last().paths,
            (std::vector<std::string>{music + "/future.mp3", music + "/past.mp3"}));
  for (const std::string& line : sink.Last().lines)
    EXPECT_NE(line.find("30.12.1899"), std::string::npos) << line;
#endif
}

}  // namespace
}  // namespace quavora
