// Status calls that fail (EIO, as a failing disk or a share that drops the request gives it):
// a directory whose status cannot be taken once it is open, a link of the mask whose target's
// status cannot be taken, a folder whose status fails when its files are read. Each is told
// and counted, none is left out without a word. The failures are injected by this program's
// own fstat and fstatat, which stand in front of the C library's for the whole program.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/readerpool.h"
#include "platform/listing.h"
#include "search/readercount.h"
#include "search/searchrun.h"
#include "support/listing.h"
#include "support/readers.h"
#include "support/recordingsink.h"
#include "support/skiprecorder.h"
#include "support/tempdir.h"

namespace {

// Which status calls fail, by the path they are about.
enum class Call { Fstat, Fstatat };

std::mutex failingMutex;
std::set<std::pair<Call, std::string>> failing;
std::atomic<bool> anyFailing{false};

std::string PathOf(int fd) {
  if (fd == AT_FDCWD) {
    char here[PATH_MAX];
    return getcwd(here, sizeof here) != nullptr ? std::string(here) : std::string();
  }
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t length = readlink(link, target, sizeof target);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

bool Fails(Call call, const std::string& path) {
  if (!anyFailing.load()) return false;
  const std::lock_guard<std::mutex> lock(failingMutex);
  return failing.count({call, path}) > 0;
}

// Fails the call about `path` (a full path) until the guard goes.
class Failing {
 public:
  Failing(Call call, std::string path) : entry_(call, std::move(path)) {
    const std::lock_guard<std::mutex> lock(failingMutex);
    failing.insert(entry_);
    anyFailing = true;
  }
  ~Failing() {
    const std::lock_guard<std::mutex> lock(failingMutex);
    failing.erase(entry_);
    anyFailing = !failing.empty();
  }
  Failing(const Failing&) = delete;
  Failing& operator=(const Failing&) = delete;

 private:
  std::pair<Call, std::string> entry_;
};

}  // namespace

extern "C" int fstat(int fd, struct stat* buf) noexcept {
  using Real = int (*)(int, struct stat*);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fstat"));
  if (anyFailing.load() && Fails(Call::Fstat, PathOf(fd))) {
    errno = EIO;
    return -1;
  }
  return real(fd, buf);
}

extern "C" int fstatat(int dirfd, const char* path, struct stat* buf, int flags) noexcept {
  using Real = int (*)(int, const char*, struct stat*, int);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fstatat"));
  if (anyFailing.load() && path[0] != '/' && Fails(Call::Fstatat, PathOf(dirfd) + "/" + path)) {
    errno = EIO;
    return -1;
  }
  if (anyFailing.load() && path[0] == '/' && Fails(Call::Fstatat, path)) {
    errno = EIO;
    return -1;
  }
  return real(dirfd, path, buf, flags);
}

namespace quavora {
namespace {

using testing::RecordingSink;
using testing::TempDir;

struct StatusCase {
  const char* name;
  Call call;
  const char* failing;  // below the tree
  bool whileReading;    // fails only in a second search, which reads the kept list file
  std::vector<std::string> hits;
  std::vector<std::string> told;  // below the tree, as the skip recorder tells them
  SkipCounts counts;
  const char* walkFailure;  // the search directory itself
};

class StatusFaults : public ::testing::TestWithParam<StatusCase> {
 protected:
  StatusFaults() {
    tmp.WriteBytes("music/a.mp3", "");
    tmp.WriteBytes("music/b/in-b.mp3", "");
    tmp.WriteBytes("music/c/in-c.mp3", "");
    std::filesystem::create_symlink("a.mp3", tmp.path() / "music" / "link.mp3");
    env.listFilePath = tmp.Str("Quavora.temp");
    request.directory = tmp.Str("music");
    request.options.showFileInfo = true;
    request.options.showFullPath = true;
    skips.Hook(env);
  }

  std::string Below(const std::string& text) const {
    // "dir X: WHY" and "file X: WHY", X below the tree.
    const std::size_t space = text.find(' ');
    const std::size_t colon = text.find(": ");
    return text.substr(0, space + 1) + tmp.Str(text.substr(space + 1, colon - space - 1)) +
           text.substr(colon);
  }

  TempDir tmp;
  SearchEnvironment env = testing::EnvironmentUnderTest();
  SearchRequest request;
  SearchState state;
  RecordingSink sink;
  testing::SkipRecorder skips;
};

TEST_P(StatusFaults, AreToldAndCountedNeverDropped) {
  const StatusCase& c = GetParam();
  if (c.whileReading) {
    ASSERT_EQ(SearchRun(request, env, state, sink).kind, OutcomeKind::Hits);
    skips.told.clear();
  }
  SearchOutcome outcome;
  {
    const Failing failure(c.call, tmp.Str(c.failing));
    outcome = SearchRun(request, env, state, sink);
  }
  EXPECT_EQ(outcome.listed, !c.whileReading);
  if (*c.walkFailure != '\0') {
    EXPECT_EQ(outcome.kind, OutcomeKind::ListFileError);
    EXPECT_EQ(outcome.text,
              "Cannot read the directory \"" + tmp.Str("music") + "\": " + c.walkFailure);
    return;
  }
  ASSERT_EQ(outcome.kind, OutcomeKind::Hits) << outcome.text;
  std::vector<std::string> hits;
  for (const std::string& hit : c.hits) hits.push_back(tmp.Str(hit));
  EXPECT_EQ(sink.Last().paths, hits);
  std::vector<std::string> told;
  for (const std::string& line : c.told) told.push_back(Below(line));
  EXPECT_EQ(skips.told, told);
  EXPECT_EQ(outcome.skipped, c.counts);

  // The walk alone tells the same, with the readers as without.
  if (c.whileReading) return;
  for (const int readers : {1, testing::PoolReadersUnderTest()}) {
    SCOPED_TRACE(std::to_string(readers) + " readers");
    const Failing failure(c.call, tmp.Str(c.failing));
    struct Telling : ListingVisitor {
      bool File(const std::string& path) override {
        paths.push_back(path);
        return true;
      }
      void Skipped(const std::string& dir, SkipReason, const std::string& text) override {
        told.push_back("dir " + dir + ": " + text);
      }
      void FileLeftOut(const std::string& path, SkipReason, const std::string& text) override {
        told.push_back("file " + path + ": " + text);
      }
      std::vector<std::string> paths;
      std::vector<std::string> told;
    } visitor;
    ReaderPool pool(readers, kListingReadAheadWindow);
    ASSERT_EQ(VisitMp3Files(tmp.Str("music"), true, visitor, &pool), "");
    EXPECT_EQ(visitor.paths, hits);
    EXPECT_EQ(visitor.told, told);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, StatusFaults,
    ::testing::Values(StatusCase{"ADirectoryWhoseStatusFailsOnceOpen",
                                 Call::Fstat,
                                 "music/b",
                                 false,
                                 {"music/a.mp3", "music/link.mp3", "music/c/in-c.mp3"},
                                 {"dir music/b: Input/output error"},
                                 SkipCounts{0, 0, 1},
                                 ""},
                      StatusCase{"ALinkOfTheMaskWhoseStatusFails",
                                 Call::Fstatat,
                                 "music/link.mp3",
                                 false,
                                 {"music/a.mp3", "music/b/in-b.mp3", "music/c/in-c.mp3"},
                                 {"file music/link.mp3: Input/output error"},
                                 SkipCounts{1, 0, 0},
                                 ""},
                      StatusCase{"TheSearchDirectoryWhoseStatusFailsOnceOpen",
                                 Call::Fstat,
                                 "music",
                                 false,
                                 {},
                                 {},
                                 SkipCounts{},
                                 "Input/output error"},
                      // The folder's identity is checked when its files are read: without it they
                      // are not read, and get their lines with "?" for what could not be looked up.
                      StatusCase{
                          "AFolderWhoseStatusFailsWhenItsFilesAreRead",
                          Call::Fstat,
                          "music/b",
                          true,
                          {"music/a.mp3", "music/link.mp3", "music/b/in-b.mp3", "music/c/in-c.mp3"},
                          {"file music/b/in-b.mp3: Input/output error"},
                          SkipCounts{1, 0, 0},
                          ""}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavora
