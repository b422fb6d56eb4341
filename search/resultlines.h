#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/readerpool.h"
#include "search/outcome.h"
#include "search/resultssink.h"
#include "search/searchoptions.h"
#include "search/searchstate.h"
#include "search/skiptally.h"

namespace quavora {

// The size in megabytes cut to two decimals, in the general number form with the regional
// decimal separator: 5767168 bytes give "5.5", 1048575 give "0.99".
std::string SizeText(std::uint64_t bytes, const std::string& decimalSeparator);

// Sorts lines 1 to hitCount (lines[0] is line 1) and moves entries 1 to hitCount of
// resultToFile with them, and the paths and the tag values when they are given for every line.
// Up to 2500 lines equal lines come in the order of the middle-pivot quicksort; above, input
// that would make it slow is finished by a heap sort.
void SortResultLines(std::vector<std::string>& lines, ResultToFile& resultToFile,
                     std::vector<std::string>& paths, std::vector<TagValues>& tags,
                     std::int32_t hitCount);

// Builds the result lines of the hits from a second forward pass over the list file, orders
// them and hands them to `sink`: an outcome of kind Hits. When the list file cannot be opened
// or read, a ListFileError outcome, and after a stop a Stopped one; the sink is then not
// called. The files the lines need read are read ahead by `readers` when given; a file that
// cannot be opened or looked up for its line goes to `tally` when given.
SearchOutcome ShowResults(const std::string& searchDir, const SearchOptions& options,
                          const SearchEnvironment& env, SearchState& state, ResultsSink& sink,
                          ReaderPool* readers = nullptr, SkipTally* tally = nullptr);

}  // namespace quavora
