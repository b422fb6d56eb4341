// The list file's companion: its lines, read back by the rules of its version.
#include "search/listinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "search/listfile.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

TEST(ListInfo, LinesReadBack) {
  for (const ListInfo info : {ListInfo{ListedFormats::kMp3, 0}, ListInfo{ListedFormats::kAll, 7500},
                              ListInfo{ListedFormats::kAll, 2147483647}}) {
    EXPECT_EQ(ParseListInfo(ListInfoLines(info)), info);
  }
  EXPECT_EQ(ListInfoLines({ListedFormats::kAll, 3}),
            (std::vector<std::string>{"Quavora list info 1", "formats all", "paths 3"}));
}

TEST(ListInfo, LinesOfNoListingOfThisVersion) {
  struct Row {
    const char* name;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"nothing", {}},
      {"another version", {"Quavora list info 2", "formats mp3", "paths 1"}},
      {"another header", {"Quavora list 1", "formats mp3", "paths 1"}},
      {"no formats", {"Quavora list info 1", "paths 1"}},
      {"no paths", {"Quavora list info 1", "formats mp3"}},
      {"formats of no kind", {"Quavora list info 1", "formats ogg", "paths 1"}},
      {"formats twice", {"Quavora list info 1", "formats mp3", "formats all", "paths 1"}},
      {"a negative count", {"Quavora list info 1", "formats mp3", "paths -1"}},
      {"a count in hex", {"Quavora list info 1", "formats mp3", "paths $10"}},
      {"a count beyond 32 bits", {"Quavora list info 1", "formats mp3", "paths 4294967296"}},
      {"an unknown record", {"Quavora list info 1", "formats mp3", "paths 1", "kept 3"}},
      {"an empty line", {"Quavora list info 1", "formats mp3", "", "paths 1"}},
  };
  for (const Row& row : rows) EXPECT_FALSE(ParseListInfo(row.lines)) << row.name;
}

TEST(ListInfo, WrittenAndReadOnlyAsTheFileWritten) {
  testing::TempDir tmp;
  const std::string path = ListInfoPath(tmp.Str("Quavora.temp"));
  EXPECT_EQ(path, tmp.Str("Quavora.temp.info"));
  ListFileIdentity written;
  ASSERT_EQ(WriteListInfo(path, {ListedFormats::kAll, 12}, written), "");
  EXPECT_TRUE(written.known);
  EXPECT_EQ(tmp.ReadBytes("Quavora.temp.info"),
            "Quavora list info 1\r\nformats all\r\npaths 12\r\n");
  EXPECT_EQ(ReadListInfo(path, written), (ListInfo{ListedFormats::kAll, 12}));
  EXPECT_FALSE(ReadListInfo(path, ListFileIdentity{}));
  // Another file in its place, with the same text, is not the one written.
  std::filesystem::remove(path);
  tmp.WriteBytes("Quavora.temp.info", "Quavora list info 1\r\nformats all\r\npaths 12\r\n");
  EXPECT_FALSE(ReadListInfo(path, written));
  // A file longer than any of this version.
  std::string many = "Quavora list info 1\r\nformats all\r\npaths 12\r\n";
  for (int i = 0; i < kMostListInfoLines; ++i) many += "paths 12\r\n";
  tmp.WriteBytes("long.info", many);
  EXPECT_FALSE(ReadListInfo(tmp.Str("long.info"), AdoptListFile(tmp.Str("long.info"))));
}

}  // namespace
}  // namespace quavora
