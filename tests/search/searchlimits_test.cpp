// The limits a search is given: their edges, the messages that name them, and no limit at all.
#include "search/searchlimits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "search/searchrun.h"
#include "support/readers.h"
#include "support/recordingsink.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::RecordingSink;
using testing::TempDir;

// Runs whole searches with limits chosen by the test. The state and the sink last from one Run to
// the next, so a test that needs a fresh listing has to reset the state itself.
class SearchLimitsTest : public ::testing::Test {
 protected:
  SearchLimitsTest() : state_(std::make_unique<SearchState>()) {
    env_.listFilePath = tmp_.Str("Quavora.temp");
    env_.pathStyle = NativePathStyle();
    env_.today = {2019, 1, 11};
  }

  // File-information lines with full paths keep list-file order.
  SearchOutcome Run(const std::string& dir, SearchLimits limits) {
    SearchRequest request;
    request.directory = dir;
    request.options.showFileInfo = true;
    request.options.showFullPath = true;
    request.limits = limits;
    return SearchRun(request, env_, *state_, sink_);
  }

  // Gives an empty list for any outcome but Hits, so that paths an earlier search left in the sink
  // are not taken for those of a refused one.
  std::vector<std::string> Hits(const SearchOutcome& outcome) const {
    if (outcome.kind != OutcomeKind::Hits || sink_.handOvers.empty()) return {};
    return sink_.handOvers.back().paths;
  }

  TempDir tmp_;
  SearchEnvironment env_ = testing::EnvironmentUnderTest();
  std::unique_ptr<SearchState> state_;
  RecordingSink sink_;
};

// The limits are given as files first, then hits. A limit is the last accepted count: 4 files pass
// a limit of 4 and 5 do not. The message names the limit, not the number found.
TEST_F(SearchLimitsTest, ChosenLimitsHoldAtTheirEdgesAndNameThemselves) {
  struct Row {
    const char* name;
    int files;
    SearchLimits limits;
    OutcomeKind kind;
    const char* text;
  };
  const Row rows[] = {
      {"as many files as the file limit", 4, {4, kNoLimit}, OutcomeKind::Hits, ""},
      {"one file more than the file limit",
       5,
       {4, kNoLimit},
       OutcomeKind::TooManyFiles,
       "Number of files in searched directory exceeds limit of 4!"},
      {"as many hits as the hit limit", 3, {kNoLimit, 3}, OutcomeKind::Hits, ""},
      {"one hit more than the hit limit",
       4,
       {kNoLimit, 3},
       OutcomeKind::TooManyHits,
       "Number of files found by actual search exceeds limit of 3!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The row's index gives each row a directory of its own, t0 to t3, so files of earlier rows
    // are not counted.
    const std::string dir = "t" + std::to_string(&row - rows);
    for (int i = 1; i <= row.files; ++i) {
      tmp_.WriteBytes(dir + "/f" + std::to_string(i) + ".mp3", "");
    }
    *state_ = SearchState{};
    const SearchOutcome outcome = Run(tmp_.Str(dir), row.limits);
    EXPECT_EQ(outcome.kind, row.kind);
    EXPECT_EQ(outcome.text, row.text);
    if (row.kind == OutcomeKind::Hits) {
      EXPECT_EQ(Hits(outcome).size(), static_cast<std::size_t>(row.files));
      EXPECT_EQ(state_->hitCount, row.files);
    }
  }
}

TEST_F(SearchLimitsTest, NoLimitsListNumberAndShowMoreThanTheWindowsAllow) {
  // 7501 files, one above the usual file limit and far above the usual hit limit of 2500, so both
  // have to be lifted for this run to pass.
  constexpr int kFiles = kMaxListedFiles + 1;
  char name[32];
  for (int i = 1; i <= kFiles; ++i) {
    std::snprintf(name, sizeof name, "Music/f%04d.mp3", i);
    tmp_.WriteBytes(name, "");
  }
  const SearchOutcome outcome = Run(tmp_.Str("Music"), SearchLimits{kNoLimit, kNoLimit});
  ASSERT_EQ(outcome.kind, OutcomeKind::Hits);
  EXPECT_EQ(state_->cache.listedCount, kFiles);
  EXPECT_EQ(state_->hitCount, kFiles);
  ASSERT_EQ(Hits(outcome).size(), static_cast<std::size_t>(kFiles));
  EXPECT_EQ(Hits(outcome).back(), tmp_.Str("Music/f7501.mp3"));
  // The mapping arrays have to reach index 7501 here, beyond the size the usual file limit would
  // need.
  EXPECT_EQ(state_->fileToResult[kFiles], kFiles);
  EXPECT_EQ(state_->resultToFile[kFiles], kFiles);
  EXPECT_EQ(sink_.handOvers.back().hitCount, kFiles);
}

}  // namespace
}  // namespace quavora
