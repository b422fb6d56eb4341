// quavora-search with little memory (`ulimit -v`): a search either finds every file, or ends
// with the memory message and status 3, and leaves nothing in the temporary folder; with a few
// megabytes more than find needs it works, with the threads the limit affords or none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "programrun.h"
#include "support/tempdir.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUAVORA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUAVORA_SANITIZED 1
#endif
#endif

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::TempDir;

[[maybe_unused]] constexpr int kDirectories = 50;
[[maybe_unused]] constexpr int kFilesEach = 100;

[[maybe_unused]] std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CliMemory, WithLittleMemoryASearchFindsEveryFileOrSaysThereIsNotEnough) {
#ifdef QUAVORA_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves more address space than any limit here leaves";
#else
  TempDir tree;
  const fs::path tmp = tree.MakeDir("tmp");
  const fs::path scratch = tree.MakeDir("scratch");
  std::vector<std::string> all;
  for (int d = 0; d < kDirectories; ++d) {
    for (int f = 0; f < kFilesEach; ++f) {
      const std::string file =
          "music/Artist " + std::to_string(d) + "/Track " + std::to_string(f) + ".mp3";
      tree.WriteBytes(file, "");
      all.push_back(tree.Str(file));
    }
  }
  std::sort(all.begin(), all.end());
  const std::string music = tree.Str("music");
  const std::vector<std::string> env =
      testing::EnvironmentWith({{"TMPDIR", tmp.string()}, {"LC_ALL", "C"}, {"LANG", "C"}});

  int memoryEnds = 0;
  // Steps of a quarter megabyte up to 16 MB: the span between a limit too low to load the
  // program and one that is enough for the whole search is narrow, and moves with the build.
  std::vector<int> limits;
  for (int kilobytes = 4096; kilobytes < 16384; kilobytes += 256) limits.push_back(kilobytes);
  for (const int megabytes : {16, 24, 32, 64, 128, 256}) limits.push_back(megabytes * 1024);
  for (const int kilobytes : limits) {
    const int megabytes = kilobytes / 1024;
    SCOPED_TRACE(std::to_string(kilobytes) + " KB");
    const std::string command = "ulimit -v " + std::to_string(kilobytes) + " && exec \"" +
                                QUAVORA_SEARCH_BINARY + "\" --max-files 0 --max-hits 0 --paths \"" +
                                music + "\"";
    const ProgramRun run = testing::RunProgram({"/bin/sh", "-c", command}, env, scratch);
    EXPECT_TRUE(fs::is_empty(tmp)) << "something was left in the temporary folder";
    if (run.exitCode == 127 &&
        run.err.find("error while loading shared libraries") != std::string::npos) {
      // Too little for the program to be loaded at all.
      EXPECT_LT(megabytes, 16);
      continue;
    }
    if (run.exitCode == 3) {
      ++memoryEnds;
      EXPECT_EQ(run.err, "Not enough memory to search \"" + music + "\"\n");
      EXPECT_EQ(run.out, "");
      EXPECT_LT(megabytes, 16) << "a search of 5000 files fails with this much";
      continue;
    }
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> found = Lines(run.out);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found.size(), all.size());
    EXPECT_TRUE(found == all);
  }
  EXPECT_GT(memoryEnds, 0) << "no limit was low enough to see the memory message";
#endif
}

}  // namespace
}  // namespace quavora
