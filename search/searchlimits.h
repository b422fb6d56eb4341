#pragma once

#include <cstdint>
#include <limits>

namespace quavora {

// The limits the windows search with, and the command line's defaults.
inline constexpr std::int32_t kMaxListedFiles = 7500;
inline constexpr std::int32_t kMaxHits = 2500;
// A limit of 0 lifts it; the count is still held in 32 bits, so it stops just short of them.
inline constexpr std::int32_t kNoLimit = 0;
inline constexpr std::int32_t kLargestCount = std::numeric_limits<std::int32_t>::max() - 1;

// The limits of one search: the files a listing may hold and the hits a search may show.
struct SearchLimits {
  std::int32_t maxFiles = kMaxListedFiles;
  std::int32_t maxHits = kMaxHits;
};

// The count a limit allows: the limit itself, or the largest count for no limit.
constexpr std::int32_t AllowedCount(std::int32_t limit) {
  return limit <= kNoLimit ? kLargestCount : limit;
}

}  // namespace quavora
