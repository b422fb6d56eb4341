#include "platform/filesystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/permissions_apply.h"
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/utf16_win.h"
#endif
#include "base/paths.h"
#include "support/listing.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::Listing;
using testing::ListMp3Files;
using testing::TempDir;
namespace fs = std::filesystem;

// 134774 days lie between 1 January 1601 and 1 January 1970, and 134774 * 86400 = 11644473600.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

// The file time of noon, local time, of the date.
FileTime LocalNoon(int year, int month, int day) {
  const std::time_t when = testing::LocalNoon(CivilDate{year, month, day});
  return (static_cast<std::int64_t>(when) + kSecondsFrom1601To1970) * 10000000;
}

// Reads the calendar date through the C library, independently of Today(), so that the two can be
// compared.
CivilDate LocalDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // tm counts years from 1900 and months from 0, hence the two additions; the day of the month
  // already starts at 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

const char kSeparator = PrefixSeparator(NativePathStyle());

// The paths below the temporary directory, as the listing gives them, written with "/".
std::vector<std::string> Relative(const TempDir& tmp, const std::vector<std::string>& paths) {
  std::vector<std::string> relative;
  const std::string prefix = tmp.Str() + kSeparator;
  for (const std::string& path : paths) {
    // rfind with start position 0 can match only at the very beginning, so this checks that the
    // path starts with the prefix.
    EXPECT_EQ(path.rfind(prefix, 0), 0u) << path;
    std::string below = path.substr(prefix.size());
    for (char& c : below) {
      if (c == kSeparator) c = '/';
    }
    relative.push_back(below);
  }
  return relative;
}

TEST(ListMp3FilesTest, MaskIgnoresCaseAndNeedsTheEnding) {
  TempDir tmp;
  for (const char* name : {"a.mp3", "B.MP3", "c.Mp3", "d.txt", "e.mp3.bak", "fmp3", "sub/x.mp3"})
    tmp.WriteBytes(name, "");
  const Listing listing = ListMp3Files(tmp.Str(), false, 100);
  EXPECT_EQ(listing.error, "");
  // Names are ordered by their bytes, not alphabetically: "B" (0x42) sorts before "a" (0x61).
  // "fmp3" is left out because the mask needs the dot as well, and "sub/x.mp3" because the search
  // is not recursive.
  EXPECT_EQ(Relative(tmp, listing.paths), (std::vector<std::string>{"B.MP3", "a.mp3", "c.Mp3"}));
  EXPECT_EQ(listing.count, 3u);
}

TEST(ListMp3FilesTest, PathsAreTheDirectoryPrefixFollowedByThePathBelow) {
  TempDir tmp;
  tmp.WriteBytes("Music/a.mp3", "");
  const std::string music = tmp.Str("Music");
  const std::string file = music + kSeparator + "a.mp3";
  EXPECT_EQ(ListMp3Files(music, false, 10).paths, std::vector<std::string>{file});
  // A directory given with its separator at the end must not lead to a doubled one in the paths.
  EXPECT_EQ(ListMp3Files(music + kSeparator, false, 10).paths, std::vector<std::string>{file});
}

TEST(ListMp3FilesTest, RecursiveOrderIsFilesByNameThenSubdirectoriesByName) {
  TempDir tmp;
  // "B" and "a" rather than "A" and "a": Windows file names ignore case.
  for (const char* name : {"z.mp3", "c/3.mp3", "a/b/2.mp3", "a/1.mp3", "B/0.mp3", "m.mp3"})
    tmp.WriteBytes(name, "");
  const Listing listing = ListMp3Files(tmp.Str(), true, 100);
  // The rule applies again at each level: the files m and z come before any subdirectory, and
  // inside "a" the file 1.mp3 comes before the contents of "a/b".
  EXPECT_EQ(
      Relative(tmp, listing.paths),
      (std::vector<std::string>{"m.mp3", "z.mp3", "B/0.mp3", "a/1.mp3", "a/b/2.mp3", "c/3.mp3"}));
}

TEST(ListMp3FilesTest, OnlyFilesAreListedAndDirectoriesNamedLikeThemAreSearched) {
  TempDir tmp;
  tmp.WriteBytes("x.mp3/inner.mp3", "");
  // "x.mp3" matches the mask but is a directory, so the flat search finds nothing, while the
  // recursive one descends into it.
  EXPECT_TRUE(ListMp3Files(tmp.Str(), false, 10).paths.empty());
  EXPECT_EQ(Relative(tmp, ListMp3Files(tmp.Str(), true, 10).paths),
            std::vector<std::string>{"x.mp3/inner.mp3"});
}

TEST(ListMp3FilesTest, DirectoryLinksAreNotFollowedAndLoopsEnd) {
#ifdef _WIN32
  GTEST_SKIP() << "std::filesystem makes no links on Windows here; filesystem_win_test does";
#endif
  TempDir tmp;
  tmp.WriteBytes("Music/a.mp3", "");
  tmp.WriteBytes("Elsewhere/far.mp3", "");
  // "loop" leads back to the directory that holds it, so a search that followed it would meet
  // a.mp3 again and again. "link" leads to a separate directory, whose far.mp3 would show up if
  // links were followed.
  fs::create_directory_symlink(tmp.path() / "Music", tmp.path() / "Music" / "loop");
  fs::create_directory_symlink(tmp.path() / "Elsewhere", tmp.path() / "Music" / "link");
  const Listing listing = ListMp3Files(tmp.Str("Music"), true, 100);
  EXPECT_EQ(Relative(tmp, listing.paths), std::vector<std::string>{"Music/a.mp3"});
}

TEST(ListMp3FilesTest, FileLinksCountAsTheirFilesAndDanglingLinksAreLeftOut) {
#ifdef _WIN32
  GTEST_SKIP() << "std::filesystem makes no links on Windows here";
#endif
  TempDir tmp;
  tmp.WriteBytes("Store/real.bin", "");
  fs::create_directory(tmp.path() / "Music");
  // The mask is applied to the name of the link, not of its target: "real.bin" would not match,
  // "song.mp3" does. The second link matches by name too, but its target does not exist.
  fs::create_symlink(tmp.path() / "Store" / "real.bin", tmp.path() / "Music" / "song.mp3");
  fs::create_symlink(tmp.path() / "gone.bin", tmp.path() / "Music" / "gone.mp3");
  EXPECT_EQ(Relative(tmp, ListMp3Files(tmp.Str("Music"), true, 10).paths),
            std::vector<std::string>{"Music/song.mp3"});
}

TEST(ListMp3FilesTest, NamesWithLineBreaksAreLeftOut) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file names cannot hold line breaks";
#endif
  TempDir tmp;
  // A line break in a directory's name rules out what lies below it as well: "f.mp3" is a plain
  // name, yet its path would contain the break.
  for (const char* name : {"a.mp3", "b\nc.mp3", "d\re.mp3", "sub\nname/f.mp3", "sub/g.mp3"})
    tmp.WriteBytes(name, "");
  EXPECT_EQ(Relative(tmp, ListMp3Files(tmp.Str(), true, 10).paths),
            (std::vector<std::string>{"a.mp3", "sub/g.mp3"}));
}

TEST(ListMp3FilesTest, UnreadableSubdirectoriesAreSkipped) {
  TempDir tmp;
  tmp.WriteBytes("a.mp3", "");
  tmp.WriteBytes("locked/hidden.mp3", "");
  tmp.WriteBytes("open/b.mp3", "");
  chmod((tmp.path() / "locked").string().c_str(), 0);
  // Root would read the locked directory regardless of its mode, so the overriding capabilities
  // are dropped for the rest of the test. As apply is declared after tmp, it is destroyed first,
  // and the capabilities are back before tmp is destroyed.
  testing::PermissionsApply apply;
  if (!apply.active()) GTEST_SKIP() << "permissions do not bind in this process";
  const Listing listing = ListMp3Files(tmp.Str(), true, 10);
  // A subdirectory that cannot be read is no error for the listing as a whole; only the search
  // directory itself can cause one, as the next two tests show.
  EXPECT_EQ(listing.error, "");
  EXPECT_EQ(Relative(tmp, listing.paths), (std::vector<std::string>{"a.mp3", "open/b.mp3"}));
}

TEST(ListMp3FilesTest, UnusableSearchDirectoryGivesTheSystemsDescription) {
  TempDir tmp;
  tmp.WriteBytes("file.mp3", "");
  struct Row {
    const char* name;
    std::string dir;
    std::string description;
  };
#ifdef _WIN32
  // The system's own words; what a file given as a directory gives differs between versions.
  const std::string missing = SystemErrorText(ERROR_PATH_NOT_FOUND);
  const std::string notADirectory;
#else
  const std::string missing = "No such file or directory";
  const std::string notADirectory = "Not a directory";
#endif
  // Each row gives a directory that cannot be searched and the words its error must contain. The
  // error must also name the directory as it was given, and no path or count may come with it.
  const std::vector<Row> rows = {
      {"missing directory", tmp.Str("missing"), missing},
      {"a file, not a directory", tmp.Str("file.mp3"), notADirectory},
      {"an empty text", "", missing},
  };
  for (const Row& row : rows) {
    const Listing listing = ListMp3Files(row.dir, true, 10);
    EXPECT_NE(listing.error.find(row.description), std::string::npos) << row.name;
    EXPECT_NE(listing.error.find(row.dir), std::string::npos) << row.name;
    EXPECT_TRUE(listing.paths.empty()) << row.name;
    EXPECT_EQ(listing.count, 0u) << row.name;
  }
}

TEST(ListMp3FilesTest, UnreadableSearchDirectoryGivesTheSystemsDescription) {
  TempDir tmp;
  tmp.WriteBytes("locked/a.mp3", "");
  chmod((tmp.path() / "locked").string().c_str(), 0);
  testing::PermissionsApply apply;
  if (!apply.active()) GTEST_SKIP() << "permissions do not bind in this process";
  const Listing listing = ListMp3Files(tmp.Str("locked"), false, 10);
  EXPECT_NE(listing.error.find("Permission denied"), std::string::npos) << listing.error;
}

TEST(ListMp3FilesTest, CountsEveryFilePastTheKeptOnes) {
  TempDir tmp;
  for (const char* name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"}) tmp.WriteBytes(name, "");
  // The limit bounds the paths that are kept, not the search: the first three in order are
  // returned, and the count still covers all five matches.
  const Listing listing = ListMp3Files(tmp.Str(), false, 3);
  EXPECT_EQ(Relative(tmp, listing.paths), (std::vector<std::string>{"1.mp3", "2.mp3", "3.mp3"}));
  EXPECT_EQ(listing.count, 5u);
}

TEST(LookupEntryTest, SizeAndLastWriteDate) {
  TempDir tmp;
  const auto file = tmp.WriteSized("Song.mp3", 5767168);
  testing::SetModificationDate(file, {2018, 5, 31});
  const std::optional<DirEntry> entry = LookupEntry(file.string());
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->size, 5767168u);
  // The comparison is by date, since the test sets no more than the day of the last write.
  EXPECT_EQ(DosDateOf(entry->lastWrite), (CivilDate{2018, 5, 31}));
}

TEST(LookupEntryTest, HiddenFilesAreFoundAndGoneFilesOrDirectoriesAreNone) {
  TempDir tmp;
  tmp.WriteSized(".hidden.mp3", 10);
  ASSERT_TRUE(LookupEntry(tmp.Str(".hidden.mp3")).has_value());
  EXPECT_EQ(LookupEntry(tmp.Str(".hidden.mp3"))->size, 10u);
  EXPECT_FALSE(LookupEntry(tmp.Str("gone.mp3")).has_value());
  // An empty path gives no entry rather than, say, that of the current directory.
  EXPECT_FALSE(LookupEntry("").has_value());
  tmp.MakeDir("now-a-dir.mp3");
  // The name would pass the mask, but the entry is a directory, and lookup answers for files
  // alone.
  EXPECT_FALSE(LookupEntry(tmp.Str("now-a-dir.mp3")).has_value());
}

TEST(LookupEntryTest, CreationIsTheBirthTimeOrElseTheLastWriteTime) {
  TempDir tmp;
  const auto file = tmp.WriteSized("new.mp3", 1);
  // A last write far in the past keeps the two permitted outcomes apart: a creation time near now
  // can only be a birth time, and one in 2001 only the fallback.
  testing::SetModificationDate(file, {2001, 2, 3});
  const std::optional<DirEntry> entry = LookupEntry(file.string());
  ASSERT_TRUE(entry.has_value());
  const auto now = std::chrono::system_clock::now();
  // The current time in the same unit as the entry's times: seconds since 1970 are moved to the
  // 1601 start and then scaled to ticks.
  const FileTime nowTime =
      (std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() +
       kSecondsFrom1601To1970) *
      10000000;
  // An hour either way, 36000000000 ticks, absorbs the time between writing the file and reading
  // the clock.
  const FileTime hour = 3600LL * 10000000;
  const bool birthTime = entry->creation > nowTime - hour && entry->creation < nowTime + hour;
  EXPECT_TRUE(birthTime || entry->creation == entry->lastWrite);
}

TEST(DosDateOfTest, DatesTheDosFormCanHoldAndThoseItCannot) {
  struct Row {
    const char* name;
    FileTime time;
    CivilDate expected;
  };
  // A DOS date stores the year in seven bits counted from 1980, so it reaches 1980 + 127 = 2107.
  // The rows take both edges and the day just beyond each. Zero is the start of 1601, and the
  // negative time lies roughly 3169 years before that.
  const std::vector<Row> rows = {
      {"an ordinary date", LocalNoon(2018, 5, 31), {2018, 5, 31}},
      {"first DOS year", LocalNoon(1980, 1, 1), {1980, 1, 1}},
      {"last DOS year", LocalNoon(2107, 12, 31), {2107, 12, 31}},
      {"before 1980", LocalNoon(1979, 12, 31), kDosFallbackDate},
      {"after 2107", LocalNoon(2108, 1, 1), kDosFallbackDate},
      {"the start of the count", 0, kDosFallbackDate},
      {"before the start of the count", -1000000000000000000, kDosFallbackDate},
  };
  for (const Row& row : rows) EXPECT_EQ(DosDateOf(row.time), row.expected) << row.name;
}

TEST(TodayTest, IsTheLocalCalendarDate) {
  const CivilDate before = LocalDateNow();
  const CivilDate today = Today();
  const CivilDate after = LocalDateNow();
  // Midnight may pass between the calls, so the date read before or the one read after is
  // accepted.
  EXPECT_TRUE(today == before || today == after);
}

class HomeDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "HOME and the account database are POSIX; Windows takes USERPROFILE";
#endif
    // The text is copied because a later setenv may invalidate the pointer that getenv returned.
    if (const char* home = std::getenv("HOME")) saved_ = home;
  }
#ifndef _WIN32
  void TearDown() override {
    // A HOME that was not set at the start is removed again rather than left as an empty variable.
    if (saved_) {
      setenv("HOME", saved_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
#endif
  std::optional<std::string> saved_;
};

TEST_F(HomeDirectoryTest, EndsInTheSeparator) {
#ifndef _WIN32
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(HomeDirectory(), "/home/someone/");
  // A separator that is already there is kept and not doubled.
  setenv("HOME", "/home/other/", 1);
  EXPECT_EQ(HomeDirectory(), "/home/other/");
#endif
}

TEST_F(HomeDirectoryTest, WithoutHomeTheAccountsDirectory) {
#ifndef _WIN32
  unsetenv("HOME");
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  // getpwuid may return static storage that a later call overwrites, so the directory is copied
  // before HomeDirectory runs.
  std::string expected = account->pw_dir;
  if (expected.empty() || expected.back() != '/') expected += '/';
  EXPECT_EQ(HomeDirectory(), expected);
#endif
}

TEST(DirectoryExistsTest, OnlyForDirectories) {
  TempDir tmp;
  tmp.WriteBytes("file.mp3", "");
  tmp.MakeDir("dir");
  EXPECT_TRUE(DirectoryExists(tmp.Str("dir")));
  EXPECT_TRUE(DirectoryExists(tmp.Str("dir") + "/"));
  EXPECT_TRUE(DirectoryExists(DirectoryPrefix(tmp.Str("dir"), NativePathStyle())));
  EXPECT_FALSE(DirectoryExists(tmp.Str("file.mp3")));
  EXPECT_FALSE(DirectoryExists(tmp.Str("missing")));
}

TEST(RemoveFileTest, RemovesFilesOnly) {
  TempDir tmp;
  tmp.WriteBytes("Quavora.temp", "x");
  tmp.MakeDir("dir");
  EXPECT_TRUE(RemoveFile(tmp.Str("Quavora.temp")));
  EXPECT_FALSE(fs::exists(tmp.path() / "Quavora.temp"));
  // The file went with the first call, so a second removal reports false.
  EXPECT_FALSE(RemoveFile(tmp.Str("Quavora.temp")));
  EXPECT_FALSE(RemoveFile(tmp.Str("dir")));
  EXPECT_TRUE(fs::is_directory(tmp.path() / "dir"));
}

}  // namespace
}  // namespace quavora
