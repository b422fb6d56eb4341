#pragma once

#include <string>

#include "search/criteria.h"
#include "search/searchlimits.h"
#include "search/searchoptions.h"
#include "tags/searchtags.h"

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
  // Which tag values the hits hand over: those of the album/track lines, or every value (the
  // command line's JSON lines print them all).
  TagFields hitTagFields = TagFields::kLines;

  // Which criteria count: those of the chosen group, or with combineGroups both.
  bool SearchesFileData() const { return options.combineGroups || group == SearchGroup::FileData; }
  bool SearchesTags() const { return options.combineGroups || group == SearchGroup::Tags; }
};

}  // namespace quavora
