#include "search/searchscope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quavora {
namespace {

constexpr PathStyle kWin = PathStyle::Windows;
constexpr PathStyle kPosix = PathStyle::Posix;

struct ScopeRow {
  const char* name;
  PathStyle style;
  std::string searchDir;
  bool includeSubdirs;
  std::string path;
  bool holds;
};

TEST(SearchScope, HoldsTheFilesInTheDirectoryAndBelowItWithSubdirectories) {
  const std::vector<ScopeRow> rows = {
      {"own file, subdirs off", kWin, "C:\\Music", false, "C:\\Music\\a.mp3", true},
      {"subdir file, subdirs off", kWin, "C:\\Music", false, "C:\\Music\\Rock\\b.mp3", false},
      {"subdir file, subdirs on", kWin, "C:\\Music", true, "C:\\Music\\Rock\\b.mp3", true},
      {"sibling Music2 never", kWin, "C:\\Music", true, "C:\\Music2\\x.mp3", false},
      {"case differs", kWin, "C:\\Music", true, "c:\\music\\a.mp3", false},
      {"search dir with trailing separator", kWin, "C:\\Users\\u\\", false, "C:\\Users\\u\\a.mp3",
       true},
      {"drive root with subdirs", kWin, "C:", true, "C:\\Music2\\x.mp3", true},
      {"slash separates a line on Windows", kWin, "C:\\Music", false, "C:\\Music/a.mp3", false},
      {"a line without separator", kWin, "C:\\Music", true, "a.mp3", false},
      {"posix own file", kPosix, "/m", false, "/m/a.mp3", true},
      {"posix subdir file off", kPosix, "/m", false, "/m/r/a.mp3", false},
      {"posix subdir file on", kPosix, "/m", true, "/m/r/a.mp3", true},
      {"posix sibling m2 never", kPosix, "/m", true, "/m2/x.mp3", false},
      {"posix home with slash", kPosix, "/home/u/", false, "/home/u/a.mp3", true},
      {"posix root", kPosix, "/", false, "/a.mp3", true},
      {"posix backslash is part of a name", kPosix, "/m", false, "/m\\r/a.mp3", false},
  };
  for (const ScopeRow& row : rows) {
    EXPECT_EQ(SearchScope(row.searchDir, row.includeSubdirs, row.style).HoldsFile(row.path),
              row.holds)
        << row.name;
  }
}

// A directory is asked by its path (a directory the listing could not read) or by its prefix
// (a directory it read); both give the same answer.
TEST(SearchScope, HoldsADirectoryByItsPathOrByItsPrefix) {
  const std::vector<ScopeRow> rows = {
      {"the search directory, subdirs off", kPosix, "/m", false, "/m", true},
      {"the search directory, subdirs on", kPosix, "/m", true, "/m", true},
      {"a subdirectory, subdirs off", kPosix, "/m", false, "/m/r", false},
      {"a subdirectory, subdirs on", kPosix, "/m", true, "/m/r", true},
      {"deeper down, subdirs on", kPosix, "/m", true, "/m/r/s", true},
      {"sibling m2 never", kPosix, "/m", true, "/m2", false},
      {"the parent never", kPosix, "/m/r", true, "/m", false},
      {"search dir with trailing separator", kPosix, "/m/", false, "/m", true},
      {"posix root, subdirs off", kPosix, "/", false, "", true},
      {"below the root, subdirs off", kPosix, "/", false, "/m", false},
      {"below the root, subdirs on", kPosix, "/", true, "/m", true},
      {"case differs", kWin, "C:\\Music", true, "c:\\music\\Rock", false},
      {"a subdirectory on Windows, subdirs on", kWin, "C:\\Music", true, "C:\\Music\\Rock", true},
      {"a subdirectory on Windows, subdirs off", kWin, "C:\\Music", false, "C:\\Music\\Rock",
       false},
      {"sibling Music2 on Windows", kWin, "C:\\Music", true, "C:\\Music2", false},
      {"drive root with subdirs", kWin, "C:", true, "C:\\Music", true},
  };
  for (const ScopeRow& row : rows) {
    const SearchScope scope(row.searchDir, row.includeSubdirs, row.style);
    EXPECT_EQ(scope.HoldsDirectory(row.path), row.holds) << row.name << ", by its path";
    const std::string prefix = DirectoryPrefix(row.path, row.style);
    EXPECT_EQ(scope.HoldsDirectory(prefix), row.holds) << row.name << ", by its prefix";
  }
}

}  // namespace
}  // namespace quavora
