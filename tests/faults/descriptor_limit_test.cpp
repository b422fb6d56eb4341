// A low limit of open descriptors (ulimit -n) slows a search down and never makes it lose a
// file: every file of a 400-file Artist/Album tree is listed and read, as find lists them, by
// the walk, by the searches and by quavora-search, each in a child process of its own whose
// limit is set with setrlimit before anything is opened (the budget is taken from the limit
// when the process first needs it).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/readerpool.h"
#include "platform/listing.h"
#include "search/readercount.h"
#include "search/searchrun.h"
#include "support/childprocess.h"
#include "support/readers.h"
#include "support/recordingsink.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::TempDir;

constexpr int kArtists = 100;
constexpr int kAlbums = 4;
constexpr int kFiles = kArtists * kAlbums;

enum class What { Walk, TagSearch, FileInfoSearch, ProgramPaths, ProgramJson };

struct LimitCase {
  std::string name;
  int limit;
  What what;
};

std::string Two(int k) { return std::string(k < 10 ? "0" : "") + std::to_string(k); }

// The count of lines, and what else the child says, as one text for the test to compare.
std::string Counted(std::size_t found, std::size_t told) {
  return "found " + std::to_string(found) + ", told " + std::to_string(told);
}

class DescriptorLimit : public ::testing::TestWithParam<LimitCase> {
 protected:
  DescriptorLimit() {
    for (int a = 0; a < kArtists; ++a) {
      for (int b = 0; b < kAlbums; ++b) {
        tmp.WriteBytes("music/Artist " + Two(a) + "/Album " + std::to_string(b) + "/Track.mp3",
                       testing::Id3v23({{"TPE1", "Artist " + Two(a)}, {"TIT2", "Track"}}));
      }
    }
    tmp.MakeDir("tmp");
  }

  // In the child, under the limit.
  std::string Engine(What what) const {
    SearchEnvironment env = testing::EnvironmentUnderTest();
    env.listFilePath = tmp.Str("Quavora.temp");
    std::size_t told = 0;
    env.onSkipped = [&told](const std::string&, SkipReason, const std::string&) { ++told; };
    env.onFileSkipped = [&told](const std::string&, SkipReason, const std::string&) { ++told; };
    if (what == What::Walk) {
      struct Counting : ListingVisitor {
        bool File(const std::string&) override {
          ++found;
          return true;
        }
        void Skipped(const std::string&, SkipReason, const std::string&) override { ++told; }
        std::size_t found = 0;
        std::size_t told = 0;
      } visitor;
      ReaderPool pool(testing::PoolReadersUnderTest(), kListingReadAheadWindow);
      const std::string failure = VisitMp3Files(tmp.Str("music"), true, visitor, &pool);
      return failure.empty() ? Counted(visitor.found, visitor.told) : failure;
    }
    SearchRequest request;
    request.directory = tmp.Str("music");
    if (what == What::TagSearch) {
      request.group = SearchGroup::Tags;
      request.tags.artist = TextCriterion{true, kTextContains, "Artist"};
    } else {
      request.options.showFileInfo = true;
      request.file.size = RangeCriterionInput{true, kRangeBelow, "1", ""};
    }
    SearchState state;
    testing::RecordingSink sink;
    const SearchOutcome outcome = SearchRun(request, env, state, sink);
    if (outcome.kind != OutcomeKind::Hits) return outcome.text;
    std::size_t lines = 0;
    for (const std::string& line : sink.Last().lines) {
      // Every file read: its tag's artist, or its size.
      if (line.starts_with("Artist ") ||
          (what == What::FileInfoSearch && line.find("(? MB") == std::string::npos))
        ++lines;
    }
    return Counted(lines, told);
  }

  // Runs quavora-search under the limit; its lines counted.
  std::string Program(int limit, What what) const {
    const std::string out = tmp.Str("out.txt");
    const std::string err = tmp.Str("err.txt");
    const pid_t child = fork();
    if (child == 0) {
      rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(125);
      close(outFd);
      close(errFd);
      if (setrlimit(RLIMIT_NOFILE, &rl) != 0) _exit(126);
      const std::string tmpDir = "TMPDIR=" + tmp.Str("tmp");
      const std::string home = "HOME=" + tmp.Str();
      char* const env[] = {const_cast<char*>(tmpDir.c_str()), const_cast<char*>(home.c_str()),
                           const_cast<char*>("LC_ALL=C.UTF-8"), nullptr};
      const std::string dir = tmp.Str("music");
      const char* format = what == What::ProgramJson ? "--json" : "--paths";
      char* const args[] = {const_cast<char*>(QUAVORA_SEARCH_BINARY), const_cast<char*>(format),
                            const_cast<char*>(dir.c_str()), nullptr};
      execve(QUAVORA_SEARCH_BINARY, args, env);
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const auto lines = [](const std::string& path) {
      std::ifstream in(path);
      std::size_t count = 0;
      for (std::string line; std::getline(in, line);) ++count;
      return count;
    };
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return "status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ": " +
             tmp.ReadBytes(err);
    return Counted(lines(out), lines(err));
  }

  TempDir tmp;
};

TEST_P(DescriptorLimit, LosesNoFile) {
  const LimitCase& c = GetParam();
  std::string got;
  if (c.what == What::ProgramPaths || c.what == What::ProgramJson) {
    got = Program(c.limit, c.what);
  } else {
    got = testing::InChild([&] {
      rlimit rl{static_cast<rlim_t>(c.limit), static_cast<rlim_t>(c.limit)};
      return setrlimit(RLIMIT_NOFILE, &rl) == 0 ? Engine(c.what) : std::string("no limit set");
    });
  }
  EXPECT_EQ(got, Counted(kFiles, 0));
}

std::vector<LimitCase> Cases() {
  std::vector<LimitCase> cases;
  const std::pair<What, const char*> whats[] = {{What::Walk, "Walk"},
                                                {What::TagSearch, "TagSearch"},
                                                {What::FileInfoSearch, "FileInfoSearch"},
                                                {What::ProgramPaths, "ProgramPaths"},
                                                {What::ProgramJson, "ProgramJson"}};
  for (const int limit : {16, 32, 128, 256}) {
    for (const auto& [what, name] : whats) {
      cases.push_back(LimitCase{std::string(name) + "At" + std::to_string(limit), limit, what});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Limits, DescriptorLimit, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quavora
