#pragma once

#include <span>
#include <string>
#include <vector>

#include "search/outcome.h"

namespace quavora {

// What the main window's help memo says after a search that could not take every file into
// account, such as "3 files could not be read."; empty when it took them all.
std::string SkipNote(const SkipCounts& skipped);

// The results window's note of the same, one line each: the counts ("Not in these results:
// 3 files could not be read."), then each named directory and file in the words of the command
// line, then how many were not named, when the run named fewer than it counted. Empty when the
// run took every file into account.
std::vector<std::string> LeftOutLines(const SkipCounts& skipped,
                                      std::span<const SkippedEntry> named);

}  // namespace quavora
