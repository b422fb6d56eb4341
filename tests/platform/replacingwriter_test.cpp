#include "platform/replacingwriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/uniquename.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::TempDir;

// The names in the directory other than `except`.
std::vector<std::string> OthersIn(const TempDir& dir, const std::string& except) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != except) names.push_back(name);
  }
  return names;
}

// While the content is written it stands in a copy beside the file, "….save~" and a tail of its
// own; a commit puts it in the file's place, and nothing else is left.
TEST(ReplacingWriterTest, WritesBesideTheFileAndPutsTheWholeContentInPlace) {
  TempDir dir;
  dir.WriteBytes("hits.txt", "old");
  ReplacingWriter writer(dir.Str("hits.txt"));
  writer.Write("new ");
  writer.Write("lines");
  const std::vector<std::string> copies = OthersIn(dir, "hits.txt");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].rfind("hits.txt.save~", 0), 0u) << copies[0];
  EXPECT_EQ(copies[0].size(), std::string("hits.txt.save~").size() + kUniqueTailLength);
  EXPECT_EQ(dir.ReadBytes("hits.txt"), "old");
  EXPECT_EQ(writer.Commit(), "");
  EXPECT_EQ(dir.ReadBytes("hits.txt"), "new lines");
  EXPECT_TRUE(OthersIn(dir, "hits.txt").empty());
}

TEST(ReplacingWriterTest, AWriterNotCommittedLeavesTheFileAsItWas) {
  TempDir dir;
  dir.WriteBytes("hits.txt", "old");
  {
    ReplacingWriter writer(dir.Str("hits.txt"));
    writer.Write("new");
  }
  EXPECT_EQ(dir.ReadBytes("hits.txt"), "old");
  EXPECT_TRUE(OthersIn(dir, "hits.txt").empty());
}

TEST(ReplacingWriterTest, ADirectoryIsNotReplaced) {
  TempDir dir;
  dir.MakeDir("hits.txt");
  ReplacingWriter writer(dir.Str("hits.txt"));
  writer.Write("new");
  EXPECT_NE(writer.Commit(), "");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "hits.txt"));
  EXPECT_TRUE(OthersIn(dir, "hits.txt").empty());
}

}  // namespace
}  // namespace quavora
