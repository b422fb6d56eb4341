// The search run against a disk that does not behave: a list file that cannot be written or
// disappears, files that change after the listing, unreadable or looping directories and
// names that do not fit a line of text. Every case must end in a sane outcome, never a crash
// or a hang.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "search/searchrun.h"
#include "support/tempdir.h"
#include "unprivileged.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class CollectingSink : public ResultsSink {
 public:
  void ShowResultLines(ResultsHandOver handOver) override {
    ++calls;
    lines = std::move(handOver.lines);
    paths = std::move(handOver.paths);
  }
  int calls = 0;
  std::vector<std::string> lines;
  std::vector<std::string> paths;
};

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string CacheText(const FileListCache& cache) {
  return cache.listedDir + "|" + (cache.listedWithSubdirs ? "subdirs" : "flat") + "|" +
         (cache.needsRescan ? "rescan" : "kept") + "|" + std::to_string(cache.listedCount);
}

class SearchRunFaults : public ::testing::Test {
 protected:
  SearchRunFaults() {
    // Readable by everyone, so the cases that run as another user can reach it.
    fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    tmp.MakeDir("music");
    tmp.MakeDir("work");
    env.listFilePath = tmp.Str("work/Quavora.temp");
    env.today = CivilDate{2025, 6, 15};
    env.pathStyle = PathStyle::Posix;
    request.directory = tmp.Str("music");
    request.group = SearchGroup::FileData;
    request.options.showFileInfo = true;  // file lines: no tag reading involved
  }

  SearchOutcome Run() { return SearchRun(request, env, state, sink); }

  // The cache of an earlier run that listed the music directory with its subdirectories.
  void PretendListed(std::int32_t count) {
    state.cache.listedDir = request.directory;
    state.cache.listedWithSubdirs = true;
    state.cache.needsRescan = false;
    state.cache.listedCount = count;
  }

  TempDir tmp;
  SearchEnvironment env;
  SearchRequest request;
  SearchState state;
  CollectingSink sink;
};

TEST_F(SearchRunFaults, ListFileBelowARegularFileGivesAnErrorAndKeepsTheCache) {
  // Writing fails for root as well: a regular file cannot hold a directory entry.
  tmp.WriteBytes("music/a.mp3", "a");
  tmp.WriteBytes("plainfile", "keep");
  env.listFilePath = tmp.Str("plainfile/Quavora.temp");
  const FileListCache before = state.cache;

  const SearchOutcome outcome = Run();

  EXPECT_EQ(outcome.kind, OutcomeKind::ListFileError);
  EXPECT_EQ(outcome.dialog, DialogKind::Error);
  EXPECT_NE(outcome.text.find("Quavora.temp"), std::string::npos) << outcome.text;
  EXPECT_EQ(CacheText(state.cache), CacheText(before));
  EXPECT_EQ(sink.calls, 0);
  EXPECT_EQ(state.hitCount, 0);
  EXPECT_EQ(ReadWhole(tmp.Str("plainfile")), "keep");
}

TEST_F(SearchRunFaults, ReadOnlyWorkingDirectoryKeepsTheOldListFileWhole) {
  tmp.WriteBytes("music/a.mp3", "a");
  tmp.WriteBytes("music/b.mp3", "b");
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  const std::string oldList = ReadWhole(env.listFilePath);
  ASSERT_EQ(oldList, tmp.Str("music/a.mp3") + "\r\n" + tmp.Str("music/b.mp3") + "\r\n");

  tmp.WriteBytes("music/c.mp3", "c");
  state.cache.needsRescan = true;  // as after choosing the directory again
  sink.calls = 0;
  const std::string cacheBefore = CacheText(state.cache);
  fs::permissions(tmp.path() / "work", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);

  const auto report = testing::RunUnprivileged([&] {
    const SearchOutcome outcome = Run();
    return std::string(outcome.kind == OutcomeKind::ListFileError ? "list file error" : "other") +
           "; cache " + CacheText(state.cache) + "; sink " + std::to_string(sink.calls) +
           "; list " + (ReadWhole(env.listFilePath) == oldList ? "unchanged" : "changed");
  });
  if (!report) GTEST_SKIP() << "running as root without the right to become user nobody";

  EXPECT_EQ(*report, "list file error; cache " + cacheBefore + "; sink 0; list unchanged");
  // No half-written list file or temporary is left beside the old one.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(tmp.path() / "work"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Quavora.temp"});
}

// The list file is a named pipe that a second thread feeds, so the file can be removed at a
// known point: after the evaluation pass has opened it, before the result pass opens it again.
class ListFileFeeder {
 public:
  ListFileFeeder(std::string path, std::string content, std::string replacement)
      : path_(std::move(path)) {
    if (mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    thread_ = std::thread([this, content = std::move(content),
                           replacement = std::move(replacement)] {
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

TEST_F(SearchRunFaults, ListFileDeletedBetweenThePassesEndsInAnErrorWithoutHits) {
  tmp.WriteBytes("music/a.mp3", "a");
  tmp.WriteBytes("music/b.mp3", "b");
  PretendListed(2);
  SearchOutcome outcome;
  {
    ListFileFeeder feeder(env.listFilePath,
                          tmp.Str("music/a.mp3") + "\r\n" + tmp.Str("music/b.mp3") + "\r\n", "");
    outcome = Run();
  }
  EXPECT_EQ(outcome.kind, OutcomeKind::ListFileError);
  EXPECT_EQ(outcome.dialog, DialogKind::Error);
  EXPECT_FALSE(outcome.text.empty());
  EXPECT_EQ(sink.calls, 0);
  EXPECT_FALSE(fs::exists(env.listFilePath));
  // The next run must not trust a list file that is gone.
  EXPECT_TRUE(state.cache.needsRescan);
  EXPECT_EQ(Run().kind, OutcomeKind::Hits);
  EXPECT_EQ(sink.paths, (std::vector<std::string>{tmp.Str("music/a.mp3"), tmp.Str("music/b.mp3")}));
}

TEST_F(SearchRunFaults, ListFileReplacedByAShorterOneBetweenThePassesEndsInAnError) {
  tmp.WriteBytes("music/a.mp3", "a");
  tmp.WriteBytes("music/b.mp3", "b");
  PretendListed(2);
  SearchOutcome outcome;
  {
    ListFileFeeder feeder(env.listFilePath,
                          tmp.Str("music/a.mp3") + "\r\n" + tmp.Str("music/b.mp3") + "\r\n",
                          tmp.Str("music/a.mp3") + "\r\n");
    outcome = Run();
  }
  EXPECT_EQ(outcome.kind, OutcomeKind::ListFileError);
  EXPECT_EQ(sink.calls, 0);
  EXPECT_TRUE(state.cache.needsRescan);
}

TEST_F(SearchRunFaults, ListedFilesDeletedOrReplacedByDirectoriesAreNoDateHits) {
  tmp.WriteBytes("music/a.mp3", "a");
  tmp.WriteBytes("music/gone.mp3", "g");
  tmp.WriteBytes("music/now-a-dir.mp3", "d");
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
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
  EXPECT_EQ(sink.paths, std::vector<std::string>{tmp.Str("music/a.mp3")});
}

TEST_F(SearchRunFaults, ListedFilesDeletedOrReplacedByDirectoriesStillGetResultLines) {
  tmp.WriteBytes("music/a.mp3", std::string(1048576, 'a'));
  tmp.WriteBytes("music/gone.mp3", "g");
  tmp.WriteBytes("music/now-a-dir.mp3", "d");
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  fs::remove(tmp.path() / "music/gone.mp3");
  fs::remove(tmp.path() / "music/now-a-dir.mp3");
  tmp.MakeDir("music/now-a-dir.mp3");

  // No criterion on: every listed file is a hit, whatever became of it.
  const SearchOutcome outcome = Run();

  EXPECT_EQ(outcome.kind, OutcomeKind::Hits);
  ASSERT_EQ(sink.lines.size(), 3u);
  EXPECT_EQ(sink.lines[0].rfind(tmp.Str("music/a.mp3") + " (1 MB, ", 0), 0u) << sink.lines[0];
  EXPECT_EQ(sink.lines[1].rfind(tmp.Str("music/gone.mp3") + " (0 MB, ", 0), 0u) << sink.lines[1];
}

TEST_F(SearchRunFaults, TagSearchOverDeletedFilesAndDirectoriesGoesOn) {
  tmp.WriteBytes("music/gone.mp3", "g");
  tmp.WriteBytes("music/now-a-dir.mp3", "d");
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  fs::remove(tmp.path() / "music/gone.mp3");
  fs::remove(tmp.path() / "music/now-a-dir.mp3");
  tmp.MakeDir("music/now-a-dir.mp3");
  request.group = SearchGroup::Tags;
  request.options.showFileInfo = false;

  // No criterion on: both are hits, as files without a tag.
  EXPECT_EQ(Run().kind, OutcomeKind::Hits);
  EXPECT_EQ(sink.lines.size(), 2u);
  request.tags.artist = TextCriterionInput{true, kTextContains, "a"};
  EXPECT_EQ(Run().kind, OutcomeKind::NoHits);
}

TEST_F(SearchRunFaults, UnreadableSubdirectoryIsPassedOver) {
  tmp.WriteBytes("music/a.mp3", "a");
  tmp.WriteBytes("music/locked/hidden.mp3", "h");
  tmp.WriteBytes("music/open/c.mp3", "c");
  fs::permissions(tmp.path() / "work", fs::perms::all);
  fs::permissions(tmp.path() / "music/locked", fs::perms::none);

  const auto report = testing::RunUnprivileged([&] {
    const SearchOutcome outcome = Run();
    std::string text = outcome.kind == OutcomeKind::Hits ? "hits:" : "outcome " + outcome.text;
    for (const auto& path : sink.paths) text += " " + path;
    return text;
  });
  if (!report) GTEST_SKIP() << "running as root without the right to become user nobody";

  EXPECT_EQ(*report, "hits: " + tmp.Str("music/a.mp3") + " " + tmp.Str("music/open/c.mp3"));
}

TEST_F(SearchRunFaults, DirectoryLoopThroughSymbolicLinksIsListedOnce) {
  tmp.WriteBytes("music/a.mp3", "a");
  tmp.WriteBytes("music/sub/b.mp3", "b");
  fs::create_directory_symlink("..", tmp.path() / "music/sub/up");
  fs::create_directory_symlink(".", tmp.path() / "music/self");
  fs::create_directory_symlink(tmp.path() / "music", tmp.path() / "music/sub/absolute");

  const SearchOutcome outcome = Run();

  EXPECT_EQ(outcome.kind, OutcomeKind::Hits);
  EXPECT_EQ(sink.paths, (std::vector<std::string>{tmp.Str("music/a.mp3"), tmp.Str("music/sub/b.mp3")}));
  EXPECT_EQ(state.cache.listedCount, 2);
}

TEST_F(SearchRunFaults, NamesWithLineBreaksNeverBreakTheListFile) {
  tmp.WriteBytes("music/good.mp3", "g");
  tmp.WriteBytes("music/line\nfeed.mp3", "l");
  tmp.WriteBytes("music/carriage\rreturn.mp3", "c");
  tmp.WriteBytes("music/dir\nwith break/inner.mp3", "i");

  const SearchOutcome outcome = Run();

  EXPECT_EQ(outcome.kind, OutcomeKind::Hits);
  // Every line of the list file names a file that exists.
  std::string list = ReadWhole(env.listFilePath);
  std::size_t start = 0;
  int lines = 0;
  for (std::size_t end; (end = list.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = list.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(line)) << line;
    ++lines;
  }
  EXPECT_EQ(start, list.size());
  EXPECT_EQ(lines, state.cache.listedCount);
  EXPECT_NE(std::find(sink.paths.begin(), sink.paths.end(), tmp.Str("music/good.mp3")),
            sink.paths.end());
  for (const auto& line : sink.lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
}

TEST_F(SearchRunFaults, NamesThatAreNotUtf8AreFoundByteForByte) {
  const std::string latin1 = "caf\xe9.mp3";
  const std::string broken = "\xff\xfe\xc3.MP3";
  tmp.WriteBytes("music/" + latin1, "l");
  tmp.WriteBytes("music/" + broken, "b");
  request.file.name = TextCriterionInput{true, kTextEqual, "CAF\xe9"};

  const SearchOutcome outcome = Run();

  EXPECT_EQ(outcome.kind, OutcomeKind::Hits);
  EXPECT_EQ(sink.paths, std::vector<std::string>{tmp.Str("music/" + latin1)});
  EXPECT_EQ(state.cache.listedCount, 2);
  request.file.name.text = "\xff\xfe\xc3";
  EXPECT_EQ(Run().kind, OutcomeKind::Hits);
  EXPECT_EQ(sink.paths, std::vector<std::string>{tmp.Str("music/" + broken)});
}

TEST_F(SearchRunFaults, SevenThousandFiveHundredAndOneFilesLeaveTheOldListFile) {
  tmp.WriteBytes("music/first.mp3", "f");
  ASSERT_EQ(Run().kind, OutcomeKind::Hits);
  const std::string oldList = ReadWhole(env.listFilePath);
  const FileListCache cacheBefore = state.cache;
  for (int i = 0; i < 7500; ++i) tmp.WriteBytes("music/many/" + std::to_string(i) + ".mp3", "");
  state.cache.needsRescan = true;

  const SearchOutcome outcome = Run();

  EXPECT_EQ(outcome.kind, OutcomeKind::TooManyFiles);
  EXPECT_EQ(outcome.text, "Number of files in searched directory exceeds limit of 7500!");
  EXPECT_EQ(ReadWhole(env.listFilePath), oldList);
  EXPECT_EQ(state.cache.listedCount, cacheBefore.listedCount);
  EXPECT_TRUE(state.cache.needsRescan);
}

}  // namespace
}  // namespace quavora
