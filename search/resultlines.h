#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/regional.h"
#include "platform/filesystem.h"
#include "search/searchoptions.h"
#include "search/searchstate.h"
#include "tags/searchtags.h"

namespace quavora {

// The size in megabytes cut to two decimals, in the general number form with the regional
// decimal separator: 5767168 bytes give "5.5", 1048575 give "0.99".
std::string SizeText(std::uint64_t bytes, const std::string& decimalSeparator);

// The file-information line of a file: its full path or its bare name, its size and its date;
// a file without an entry (gone, or not to be looked up) has "?" for both.
std::string FileInfoLine(const std::string& path, const std::optional<DirEntry>& entry,
                         const SearchOptions& options, const RegionalSettings& regional,
                         PathStyle style);
// The album/track line of a file's tag values; the track number and title only with a track.
std::string TagInfoLine(const TagValues& tags);
// Both lines hold no line break: one inside a tag value would split a result line in two and
// put the lines out of step with resultToFile, so it becomes a blank.

// Sorts lines 1 to hitCount (lines[0] is line 1) and moves entries 1 to hitCount of
// resultToFile with them, and the paths and the tag values when they are given for every line.
// Up to 2500 lines equal lines come in the order of the middle-pivot quicksort; above, input
// that would make it slow is finished by a heap sort.
void SortResultLines(std::vector<std::string>& lines, ResultToFile& resultToFile,
                     std::vector<std::string>& paths, std::vector<TagValues>& tags,
                     std::int32_t hitCount);

}  // namespace quavora
