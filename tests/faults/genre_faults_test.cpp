// "genres.txt" as the user may leave it: not a file at all, unreadable, one endless line, or
// a sea of empty lines. The program must start with what it can use and never wait.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/permissions_apply.h"
#include "support/tempdir.h"
#include "ui/form/genrelist.h"

namespace quavora {
namespace {

using testing::TempDir;

TEST(GenreFileFaults, ADirectoryNamedLikeTheFileGivesAnEmptyTable) {
  TempDir dir;
  const GenreTable table = LoadGenres(dir.MakeDir(kGenreFileName).string());
  EXPECT_EQ(table.genreCount, 0);
}

TEST(GenreFileFaults, AFailingReadEndsTheTextInsteadOfThrowing) {
  // A stream on a directory opens, and its first read fails.
#ifdef _WIN32
  GTEST_SKIP() << "Windows does not open a directory as a stream";
#endif
  TempDir dir;
  std::ifstream in(dir.MakeDir("folder"), std::ios::binary);
  ASSERT_TRUE(in.is_open());
  EXPECT_EQ(ReadGenres(in).genreCount, 0);
}

TEST(GenreFileFaults, ANamedPipeGivesAnEmptyTableWithoutWaiting) {
  TempDir dir;
  const std::string path = dir.Str(kGenreFileName);
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no named pipes in the file system";
#else
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
#endif
  EXPECT_EQ(LoadGenres(path).genreCount, 0);
}

TEST(GenreFileFaults, AnUnreadableFileGivesAnEmptyTable) {
  TempDir dir;
  const std::string path = dir.WriteBytes(kGenreFileName, "Rock\r\nPop\r\n").string();
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  testing::PermissionsApply apply;
  if (!apply.active()) GTEST_SKIP() << "file permissions do not bind in this process";
  EXPECT_EQ(LoadGenres(path).genreCount, 0);
}

TEST(GenreFileFaults, OneEndlessLineIsOneGenre) {
  TempDir dir;
  const std::string line(10 * 1024 * 1024, 'g');
  const GenreTable table = LoadGenres(dir.WriteBytes(kGenreFileName, line).string());
  ASSERT_EQ(table.genreCount, 1);
  EXPECT_EQ(table.genres[1], line);
}

TEST(GenreFileFaults, AHundredThousandEmptyLinesUseUpNoPlace) {
  TempDir dir;
  std::string text;
  for (int k = 0; k < 100000; ++k) text += k % 3 == 0 ? "\r\n" : k % 3 == 1 ? "\n" : "\r";
  text += "Jazz";
  const GenreTable table = LoadGenres(dir.WriteBytes(kGenreFileName, text).string());
  ASSERT_EQ(table.genreCount, 1);
  EXPECT_EQ(table.genres[1], "Jazz");
}

TEST(GenreFileFaults, ZeroBytesAreTextLikeAnyOther) {
  TempDir dir;
  const std::string text("Ro\0ck\r\n\0\r\n", 10);
  const GenreTable table = LoadGenres(dir.WriteBytes(kGenreFileName, text).string());
  ASSERT_EQ(table.genreCount, 2);
  EXPECT_EQ(table.genres[1], std::string("Ro\0ck", 5));
  EXPECT_EQ(table.genres[2], std::string("\0", 1));
}

}  // namespace
}  // namespace quavora
