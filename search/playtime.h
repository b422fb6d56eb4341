#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "search/rangematch.h"
#include "tags/audioproperties.h"

namespace quavora {

// A typed play time stands for the seconds it covers at the precision it was typed in, from
// `start` up to `end` (not included): "4" is 4:00.0 to 4:59.999, "3:30" is 3:30.0 to 3:30.999.
struct PlayTimeSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;

  friend bool operator==(const PlayTimeSpan&, const PlayTimeSpan&) = default;
};

// The most digits of a play time's first number (minutes, or hours).
inline constexpr int kMostPlayTimeDigits = 9;

// A play time typed as minutes ("4"), minutes and seconds ("3:30") or hours, minutes and
// seconds ("1:02:00"), with blanks around it; seconds and the minutes after hours are two
// digits below 60. None for any other text, the empty text included.
std::optional<PlayTimeSpan> ReadPlayTime(std::string_view text);

// The two spans of "between" in order: by their starts, and the shorter first where both
// start together, so that "between 4:00 and 4" covers all of the fourth minute.
void OrderPlayTimes(PlayTimeSpan& first, PlayTimeSpan& second);

// The play-time criterion ready to compare: its comparison (a RangeMode of the list "equal
// to", "longer than", "shorter than", "between") and its spans, `second` set only for
// "between" and then in order.
struct PlayTimeCriterion {
  bool on = false;
  int mode = kRangeAbove;  // "longer than"
  PlayTimeSpan first;
  PlayTimeSpan second;
};

// Whether a play time of `seconds` meets the criterion's comparison: "equal to" when it lies
// in the first span, "longer than" when it is at least the span's end, "shorter than" when it
// is below the span's start, "between" when it lies from the first span's start to the
// second's end. Any other mode never matches.
bool MatchPlayTime(int mode, double seconds, const PlayTimeSpan& first, const PlayTimeSpan& second);

// A file whose audio stream is unknown, or was not read, meets no play-time criterion.
bool MatchPlayTime(const PlayTimeCriterion& criterion, const std::optional<AudioProperties>& audio);

}  // namespace quavora
