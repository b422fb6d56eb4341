/*
 * Tests a number against one or two bounds, as an integer mode selects.
 */
#include "search/rangematch.h"

namespace quavora {

bool MatchRange(int mode, double value, double low, double high) {
  switch (mode) {
    case kRangeEqual:
      return value == low;
    case kRangeAbove:
      return value > low;
    case kRangeBelow:
      return value < low;
    case kRangeBetween:
      // Reversed bounds, such as low 5 and high 3, match nothing.
      return low <= value && value <= high;
    default:
      return false;
  }
}

}  // namespace quavora
