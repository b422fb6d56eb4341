#pragma once

#include <string>

#include "search/criteria.h"
#include "search/searchlimits.h"
#include "search/searchoptions.h"

namespace quavora {

enum class SearchGroup { FileData, Tags };

// What one search is asked for: the directory, the group of criteria it searches by, the
// criteria as the user gave them, the options and the limits.
struct SearchRequest {
  std::string directory;
  SearchGroup group = SearchGroup::FileData;
  FileCriteriaInput file;
  TagCriteriaInput tags;
  SearchOptions options;
  SearchLimits limits;
};

}  // namespace quavora
