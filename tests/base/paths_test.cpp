#include "base/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quavora {
namespace {

constexpr PathStyle kWin = PathStyle::Windows;
constexpr PathStyle kPosix = PathStyle::Posix;

struct TextRow {
  const char* name;
  PathStyle style;
  std::string input;
  std::string expected;
};

// Windows accepts three characters when splitting a path but appends just the backslash; in POSIX
// the backslash and the colon are ordinary name bytes.
TEST(PathsTest, SeparatorsOfEachStyle) {
  EXPECT_TRUE(IsPathSeparator('\\', kWin));
  EXPECT_TRUE(IsPathSeparator('/', kWin));
  EXPECT_TRUE(IsPathSeparator(':', kWin));
  EXPECT_FALSE(IsPathSeparator('.', kWin));
  EXPECT_TRUE(IsPathSeparator('/', kPosix));
  EXPECT_FALSE(IsPathSeparator('\\', kPosix));
  EXPECT_FALSE(IsPathSeparator(':', kPosix));
  EXPECT_EQ(PrefixSeparator(kWin), '\\');
  EXPECT_EQ(PrefixSeparator(kPosix), '/');
}

// An ending separator is not doubled, but in Windows that holds for the backslash alone:
// "C:/Music/" still gains one. "C:" becomes "C:\", the root of the drive.
TEST(PathsTest, DirectoryPrefix) {
  const std::vector<TextRow> rows = {
      {"'C:\\Music' gets a backslash", kWin, "C:\\Music", "C:\\Music\\"},
      {"'C:\\Music\\' stays", kWin, "C:\\Music\\", "C:\\Music\\"},
      {"drive 'C:' gives 'C:\\'", kWin, "C:", "C:\\"},
      {"a slash does not end a Windows prefix", kWin, "C:/Music/", "C:/Music/\\"},
      {"'/home/u/Music' gets a slash", kPosix, "/home/u/Music", "/home/u/Music/"},
      {"home with its slash stays", kPosix, "/home/u/", "/home/u/"},
      {"root '/' stays '/'", kPosix, "/", "/"},
  };
  for (const TextRow& row : rows)
    EXPECT_EQ(DirectoryPrefix(row.input, row.style), row.expected) << row.name;
}

// The two parts split behind the last separator, so joined again they give the line back.
// "D:track.mp3" splits into "D:" and "track.mp3", and a line without a separator has an empty
// directory.
TEST(PathsTest, LineDirectoryAndFileName) {
  struct Row {
    const char* name;
    PathStyle style;
    std::string line;
    std::string directory;
    std::string fileName;
  };
  const std::vector<Row> rows = {
      {"backslash path", kWin, "C:\\Music\\Song.MP3", "C:\\Music\\", "Song.MP3"},
      {"slash counts in Windows", kWin, "C:\\Music/Rock/a.mp3", "C:\\Music/Rock/", "a.mp3"},
      {"drive colon counts", kWin, "D:track.mp3", "D:", "track.mp3"},
      {"no separator at all", kWin, "track.mp3", "", "track.mp3"},
      {"posix path", kPosix, "/m/Rock/a.mp3", "/m/Rock/", "a.mp3"},
      {"backslash is a name byte in posix", kPosix, "/m/a\\b.mp3", "/m/", "a\\b.mp3"},
      {"colon is a name byte in posix", kPosix, "/m/a:b.mp3", "/m/", "a:b.mp3"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(LineDirectory(row.line, row.style), row.directory) << row.name;
    EXPECT_EQ(FileNamePart(row.line, row.style), row.fileName) << row.name;
  }
}

TEST(PathsTest, RemoveFirstMp3) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Song.MP3", "Song"},
      {"a.mp3.mp3", "a.mp3"},
      {"My.mp3 Mix.mp3", "My Mix.mp3"},
      {"Live.Mp3.ogg", "Live.ogg"},
      {"noext", "noext"},
      {".mp3", ""},
      {"mp3", "mp3"},
  };
  for (const auto& [name, expected] : rows) EXPECT_EQ(RemoveFirstMp3(name), expected) << name;
}

TEST(AbsolutePath, FromTheWorkingDirectoryOnlyWhenRelative) {
  struct Row {
    const char* name;
    std::string path;
    std::string workingDir;
    PathStyle style;
    std::string expected;
  };
  const Row rows[] = {
      {"posix absolute", "/m/a.mp3", "/home/u", PathStyle::Posix, "/m/a.mp3"},
      {"posix relative with ./", "./m/a.mp3", "/home/u/", PathStyle::Posix, "/home/u/m/a.mp3"},
      {"posix no working directory", "m/a.mp3", "", PathStyle::Posix, "m/a.mp3"},
      {"windows drive path", "D:/m/a.mp3", "C:\\w", PathStyle::Windows, "D:\\m\\a.mp3"},
      {"windows UNC path", "\\\\srv\\m\\a.mp3", "C:\\w", PathStyle::Windows, "\\\\srv\\m\\a.mp3"},
      {"windows root of the drive", "\\m\\a.mp3", "C:\\w", PathStyle::Windows, "C:\\m\\a.mp3"},
      {"windows same drive relative", "c:m\\a.mp3", "C:\\w", PathStyle::Windows, "C:\\w\\m\\a.mp3"},
      {"windows other drive relative", "D:m\\a.mp3", "C:\\w", PathStyle::Windows, "D:m\\a.mp3"},
      {"windows relative with .\\", ".\\m\\a.mp3", "C:\\", PathStyle::Windows, "C:\\m\\a.mp3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AbsolutePath(row.path, row.workingDir, row.style), row.expected);
  }
}

// Takes off at most one separator, and in Windows only a backslash. The POSIX root keeps its
// slash, since removing it would leave an empty path; "//" therefore stops at "/".
TEST(PathsTest, WithoutTrailingSeparator) {
  const std::vector<TextRow> rows = {
      {"'C:\\' gives 'C:'", kWin, "C:\\", "C:"},
      {"only one is removed", kWin, "C:\\Music\\\\", "C:\\Music\\"},
      {"no separator to remove", kWin, "C:\\Music", "C:\\Music"},
      {"slash is not removed in Windows", kWin, "C:\\Music/", "C:\\Music/"},
      {"posix directory", kPosix, "/home/u/", "/home/u"},
      {"posix root stays", kPosix, "/", "/"},
      {"posix double slash", kPosix, "//", "/"},
  };
  for (const TextRow& row : rows)
    EXPECT_EQ(WithoutTrailingSeparator(row.input, row.style), row.expected) << row.name;
}

// Cuts at the last separator. A path with nothing behind that separator, or with no separator at
// all, comes back unchanged, so climbing from "C:\Music\Rock" ends at "C:" and stays there. In
// Windows a slash does not split here, unlike in LineDirectory: "C:\Music/Rock" gives "C:".
// Directly below the POSIX root the result is "/", not an empty text.
TEST(PathsTest, ParentDirectory) {
  const std::vector<TextRow> rows = {
      {"'C:\\Music\\Rock' gives 'C:\\Music'", kWin, "C:\\Music\\Rock", "C:\\Music"},
      {"'C:\\Music' gives 'C:'", kWin, "C:\\Music", "C:"},
      {"'C:' is its own parent", kWin, "C:", "C:"},
      {"nothing after the last backslash", kWin, "C:\\Music\\", "C:\\Music\\"},
      {"only the backslash splits", kWin, "C:\\Music/Rock", "C:"},
      {"posix nested", kPosix, "/home/u/Music", "/home/u"},
      {"posix below the root", kPosix, "/home", "/"},
      {"posix root is its own parent", kPosix, "/", "/"},
      {"posix relative name", kPosix, "music", "music"},
  };
  for (const TextRow& row : rows)
    EXPECT_EQ(ParentDirectory(row.input, row.style), row.expected) << row.name;
}

// A directory lies in its own tree, and a match must end at a separator, so "C:\Music2" is outside
// "C:\Music". An empty tree holds nothing, while the roots "C:" and "/" hold the directories below
// them. The comparison respects letter case.
TEST(PathsTest, LiesInTree) {
  EXPECT_TRUE(LiesInTree("C:\\Music\\Rock", "C:\\Music", kWin));
  EXPECT_TRUE(LiesInTree("C:\\Music", "C:\\Music", kWin));
  EXPECT_FALSE(LiesInTree("C:\\Music2", "C:\\Music", kWin));
  EXPECT_FALSE(LiesInTree("C:", "C:\\Music", kWin));
  EXPECT_TRUE(LiesInTree("C:\\Music", "C:", kWin));
  EXPECT_FALSE(LiesInTree("C:\\Music", "", kWin));
  EXPECT_FALSE(LiesInTree("c:\\music", "C:\\Music", kWin));
  EXPECT_TRUE(LiesInTree("/m/r", "/m", kPosix));
  EXPECT_FALSE(LiesInTree("/m2", "/m", kPosix));
  EXPECT_FALSE(LiesInTree("/", "/m", kPosix));
  EXPECT_TRUE(LiesInTree("/m", "/", kPosix));
}

// Both values are roots that ParentDirectory returns unchanged.
TEST(PathsTest, FallbackParent) {
  EXPECT_EQ(FallbackParent(kWin), "C:");
  EXPECT_EQ(FallbackParent(kPosix), "/");
}

}  // namespace
}  // namespace quavora
