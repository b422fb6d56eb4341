#include "search/playtime.h"

#include <array>
#include <utility>

#include "search/rangematch.h"

namespace quavora {

namespace {

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr int kMostParts = 3;
constexpr std::size_t kTwoDigits = 2;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A number of digits only, at most `most` of them.
std::optional<std::int64_t> Digits(std::string_view part, std::size_t most) {
  if (part.empty() || part.size() > most) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Seconds, or minutes after hours: two digits below 60.
std::optional<std::int64_t> Sixtieths(std::string_view part) {
  if (part.size() != kTwoDigits) return std::nullopt;
  const std::optional<std::int64_t> value = Digits(part, kTwoDigits);
  if (!value || *value >= kSecondsPerMinute) return std::nullopt;
  return value;
}

}  // namespace

std::optional<PlayTimeSpan> ReadPlayTime(std::string_view text) {
  text = Trimmed(text);
  std::array<std::string_view, kMostParts> parts;
  int count = 0;
  for (std::size_t start = 0;;) {
    if (count == kMostParts) return std::nullopt;
    const std::size_t colon = text.find(':', start);
    parts[static_cast<std::size_t>(count++)] = text.substr(start, colon - start);
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  const std::optional<std::int64_t> lead = Digits(parts[0], kMostPlayTimeDigits);
  if (!lead) return std::nullopt;
  if (count == 1) return PlayTimeSpan{*lead * kSecondsPerMinute, (*lead + 1) * kSecondsPerMinute};
  const std::optional<std::int64_t> last = Sixtieths(parts[static_cast<std::size_t>(count - 1)]);
  if (!last) return std::nullopt;
  std::int64_t seconds = *lead * kSecondsPerMinute + *last;
  if (count == kMostParts) {
    const std::optional<std::int64_t> minutes = Sixtieths(parts[1]);
    if (!minutes) return std::nullopt;
    seconds = *lead * kSecondsPerHour + *minutes * kSecondsPerMinute + *last;
  }
  return PlayTimeSpan{seconds, seconds + 1};
}

void OrderPlayTimes(PlayTimeSpan& first, PlayTimeSpan& second) {
  if (first.start > second.start || (first.start == second.start && first.end > second.end))
    std::swap(first, second);
}

bool MatchPlayTime(int mode, double seconds, const PlayTimeSpan& first,
                   const PlayTimeSpan& second) {
  const auto start = static_cast<double>(first.start);
  switch (mode) {
    case kRangeEqual:
      return seconds >= start && seconds < static_cast<double>(first.end);
    case kRangeAbove:
      return seconds >= static_cast<double>(first.end);
    case kRangeBelow:
      return seconds < start;
    case kRangeBetween:
      return seconds >= start && seconds < static_cast<double>(second.end);
    default:
      return false;
  }
}

bool MatchPlayTime(const PlayTimeCriterion& criterion,
                   const std::optional<AudioProperties>& audio) {
  return audio && audio->known &&
         MatchPlayTime(criterion.mode, audio->seconds, criterion.first, criterion.second);
}

}  // namespace quavora
