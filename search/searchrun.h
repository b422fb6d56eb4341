#pragma once

#include <string>
#include <string_view>

#include "search/outcome.h"
#include "search/resultssink.h"
#include "search/searchrequest.h"
#include "search/searchstate.h"

namespace quavora {

// One search: validation, the rescan decision and listing, the evaluation pass and the hit
// check; with hits, the result lines are built and handed to `sink`.
SearchOutcome SearchRun(const SearchRequest& request, const SearchEnvironment& env,
                        SearchState& state, ResultsSink& sink);

struct DirectoryChoice {
  std::string searchDir;
  std::string parentDir;
};

// The directory confirmed in the directory dialog: the new search and parent directories,
// with the cache's rescan mark recomputed.
DirectoryChoice ChangeSearchDirectory(std::string_view chosen, FileListCache& cache,
                                      PathStyle style);

}  // namespace quavora
