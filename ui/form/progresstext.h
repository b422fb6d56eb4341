#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/regional.h"
#include "search/runcontrol.h"

namespace quavora {

// What the main window's help memo says after a search was stopped, until the next change.
inline constexpr std::string_view kSearchStoppedText = "Search stopped.";

// The count with the regional thousands separator between its groups of three digits:
// 3412 gives "3,412", or "3.412" with a German separator.
std::string GroupedCount(std::int64_t count, const std::string& separator);

// What the help memo shows of a run's progress: "Listing: 3,412 MP3 files in 210 folders",
// with ", 1,200 read" while the files are read as they are listed, then "Reading: 1,200 of
// 7,500 files". Empty before the run lists or reads.
std::string ProgressText(const RunProgress& progress, const RegionalSettings& regional);

}  // namespace quavora
