/*
 * A table of MatchRange calls, one named test per row, fixes what the mode numbers mean: 0 is
 * exact equality, 1 strictly above, 2 strictly below, 3 between with both ends included. Modes -1
 * and 4 expect false even where value and bounds are all 5.
 */
#include "search/rangematch.h"

#include <gtest/gtest.h>

#include <string>

namespace quavora {
namespace {

struct RangeCase {
  const char* name;
  int mode;
  double value;
  double low;
  double high;
  bool expected;
};

class RangeMatchTable : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeMatchTable, DecidesAsListed) {
  const RangeCase& c = GetParam();
  EXPECT_EQ(MatchRange(c.mode, c.value, c.low, c.high), c.expected);
}

const RangeCase kCases[] = {
    {"equal_531", 0, 531, 531, 0, true},
    {"above_is_strict", 1, 531, 531, 0, false},
    {"below_530_of_531", 2, 530, 531, 0, true},
    {"below_is_strict", 2, 531, 531, 0, false},
    {"between_includes_high", 3, 300, 100, 300, true},
    {"between_includes_low", 3, 100, 100, 300, true},
    {"between_301_outside", 3, 301, 100, 300, false},
    {"between_99_outside", 3, 99, 100, 300, false},
    {"between_reversed_bounds_never", 3, 200, 300, 100, false},
    {"equal_is_exact_5_5", 0, 5.5, 5, 0, false},
    {"above_just_over_5", 1, 5.0000001, 5, 0, true},
    {"equal_ignores_high", 0, 7, 7, 1, true},
    {"mode_minus_one_never", -1, 5, 5, 5, false},
    {"mode_four_never", 4, 5, 5, 5, false},
};

// The row name becomes part of the test name, so it has to be unique and free of spaces, dots and
// dashes, or gtest stops at registration.
INSTANTIATE_TEST_SUITE_P(Cases, RangeMatchTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavora
