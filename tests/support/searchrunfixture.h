#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/searchrun.h"
#include "support/readers.h"
#include "support/recordingsink.h"
#include "support/tempdir.h"

namespace quavora::testing {

// Searches of a "Music" directory in a fresh temporary directory, with the list file beside it
// and the readers under test.
class SearchRunFixture : public ::testing::Test {
 protected:
  SearchRunFixture() {
    env_.listFilePath = tmp_.Str("Quavora.temp");
    env_.pathStyle = NativePathStyle();
  }

  // File-information lines with full paths keep list-file order, which the tests compare.
  SearchRequest Request(const std::string& dir, bool includeSubdirs = true) const {
    SearchRequest request;
    request.directory = dir;
    request.options.includeSubdirs = includeSubdirs;
    request.options.showFileInfo = true;
    request.options.showFullPath = true;
    return request;
  }

  SearchOutcome Run(const SearchRequest& request) {
    return SearchRun(request, env_, *state_, sink_);
  }

  // The paths of the last hand-over, or nothing when the run had no hits.
  std::vector<std::string> Hits(const SearchOutcome& outcome) const {
    if (outcome.kind != OutcomeKind::Hits || sink_.handOvers.empty()) return {};
    return sink_.handOvers.back().paths;
  }

  std::string Music(const std::string& below = {}) const {
    return tmp_.Str(below.empty() ? "Music" : "Music/" + below);
  }

  TempDir tmp_;
  SearchEnvironment env_ = EnvironmentUnderTest();
  std::unique_ptr<SearchState> state_ = std::make_unique<SearchState>();
  RecordingSink sink_;
};

}  // namespace quavora::testing
