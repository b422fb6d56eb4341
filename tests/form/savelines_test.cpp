/*
 * Checks WithDefaultSuffix on a table of paths, with ".txt" as the suffix to add; each row becomes
 * a test of its own through GetParam.
 */
#include "ui/form/savelines.h"

#include <gtest/gtest.h>

#include <string>

namespace quavora {
namespace {

struct SuffixCase {
  const char* name;
  std::string path;
  std::string expected;
};

class DefaultSuffix : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(DefaultSuffix, IsAddedOnlyToANameWithoutExtension) {
  EXPECT_EQ(WithDefaultSuffix(GetParam().path, ".txt"), GetParam().expected);
}

// The extension is looked for after the last separator: the dot in "/home/u.v/hits" belongs to the
// directory, so ".txt" is still added.
INSTANTIATE_TEST_SUITE_P(
    SaveInfo, DefaultSuffix,
    ::testing::Values(SuffixCase{"BareName", "/home/u/hits", "/home/u/hits.txt"},
                      SuffixCase{"OwnExtensionKept", "/home/u/hits.list", "/home/u/hits.list"},
                      SuffixCase{"DotInTheDirectoryOnly", "/home/u.v/hits", "/home/u.v/hits.txt"},
                      SuffixCase{"NameOnly", "hits", "hits.txt"}),
    [](const ::testing::TestParamInfo<SuffixCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavora
