#pragma once

namespace quavora {

// The position of the selected entry of a range comparison list; -1 means nothing selected.
enum RangeMode : int {
  kRangeEqual = 0,    // "equal to"
  kRangeAbove = 1,    // "after", "bigger than", "less than" (days)
  kRangeBelow = 2,    // "before", "smaller than", "more than" (days)
  kRangeBetween = 3,  // "between", both ends included
  // The release year's list only: the year text is empty, so there is no number to compare.
  kRangeEmpty = 4,  // "is empty"
};

// Whether `value` satisfies the bounds under `mode` (a RangeMode, or any other integer,
// which never matches; kRangeEmpty is decided on the text, never here). `high` matters only
// for kRangeBetween. Exact comparisons.
bool MatchRange(int mode, double value, double low, double high);

}  // namespace quavora
