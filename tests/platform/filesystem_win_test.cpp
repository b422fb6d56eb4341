// The file-system services where Windows does things its own way: UTF-16 names, real creation
// times, directory links, the DOS date conversion. What both systems share runs on both.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "base/nativepath.h"
#include "base/paths.h"
#include "platform/filesystem.h"
#include "support/listing.h"
#include "support/tempdir.h"

#ifdef _WIN32
#include <windows.h>

#include "base/longpath.h"
#include "platform/filebytesource.h"
#include "platform/utf16_win.h"
#endif

namespace quavora {
namespace {

using testing::Listing;
using testing::ListMp3Files;
using testing::TempDir;

// 11644473600 seconds from 1601 to 1970, times 10000000 ticks a second.
constexpr FileTime kUnixEpochAsFileTime = 116444736000000000;
constexpr FileTime kTicksPerSecond = 10000000;
// 15 June 1975, noon UTC: before anything the DOS form can hold, in every time zone.
constexpr FileTime kMid1975 = 118165392000000000;

// Turns "/" into the separator of the system the test runs on, so that expected paths can be
// written one way.
std::string Native(std::string text) {
  const char separator = PrefixSeparator(NativePathStyle());
  for (char& c : text) {
    if (c == '/') c = separator;
  }
  return text;
}

// Noon of the date in local time, as a file time.
FileTime LocalNoon(const CivilDate& date) {
  return static_cast<FileTime>(testing::LocalNoon(date)) * kTicksPerSecond + kUnixEpochAsFileTime;
}

#ifdef _WIN32
// Sets the file's creation time; false where the system keeps none that can be set (wine on
// Linux reports the Linux file's own birth or change time and ignores a new one).
bool SetCreationTime(const std::string& path, FileTime time) {
  const std::filesystem::path file = PathFromUtf8(path);
  HANDLE handle = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  FILETIME creation;
  creation.dwLowDateTime = static_cast<DWORD>(time & 0xFFFFFFFF);
  creation.dwHighDateTime = static_cast<DWORD>(time >> 32);
  const BOOL set = SetFileTime(handle, &creation, nullptr, nullptr);
  CloseHandle(handle);
  const auto entry = LookupEntry(path);
  return set && entry && entry->creation == time;
}
#endif

TEST(DosDateTest, LocalNoonGivesItsOwnDate) {
  for (const CivilDate date : {CivilDate{1980, 1, 2}, CivilDate{2018, 5, 31},
                               CivilDate{2024, 2, 29}, CivilDate{2107, 6, 15}}) {
    EXPECT_EQ(DosDateOf(LocalNoon(date)), date) << date.year << "-" << date.month;
  }
}

TEST(DosDateTest, TimesOutsideTheDosYearsGiveTheFallbackDate) {
  EXPECT_EQ(DosDateOf(kMid1975), kDosFallbackDate);
  EXPECT_EQ(DosDateOf(LocalNoon(CivilDate{2108, 6, 15})), kDosFallbackDate);
  EXPECT_EQ(DosDateOf(0), kDosFallbackDate);
  EXPECT_EQ(DosDateOf(-1), kDosFallbackDate);
  // The extremes of the 64-bit range must give the fallback as well. The largest value lies some
  // 29000 years after 1601, so a conversion must cope with years far beyond the DOS range.
  EXPECT_EQ(DosDateOf(std::numeric_limits<FileTime>::max()), kDosFallbackDate);
  EXPECT_EQ(DosDateOf(std::numeric_limits<FileTime>::min()), kDosFallbackDate);
}

TEST(CreationTimeTest, ANewFileWasCreatedTodayWhateverItsLastWrite) {
  TempDir dir;
  // The date is taken before the file is written and again after the lookup, so a midnight in
  // between cannot fail the test.
  const CivilDate before = Today();
  const auto file = dir.WriteBytes("new.mp3", "x");
  testing::SetModificationDate(file, CivilDate{2019, 7, 8});
  const auto entry = LookupEntry(dir.Str("new.mp3"));
  const CivilDate after = Today();
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(DosDateOf(entry->lastWrite), (CivilDate{2019, 7, 8}));
  const CivilDate created = DosDateOf(entry->creation);
  // Equal times mean that the creation time is only the last-write time handed on, which says
  // nothing about today. The last-write date has been checked by then, so that part counts even
  // where the rest is skipped.
  if (entry->creation == entry->lastWrite)
    GTEST_SKIP() << "this system keeps no creation time of its own and gives the last-write "
                    "time instead (a Linux file system without birth times, wine on Linux)";
  EXPECT_TRUE(created == before || created == after) << created.year << "-" << created.month;
}

TEST(CreationTimeTest, ASetCreationTimeGivesItsDate) {
#ifdef _WIN32
  TempDir dir;
  const auto file = dir.WriteBytes("a.mp3", "x");
  testing::SetModificationDate(file, CivilDate{2019, 7, 8});
  // The creation date differs from the last-write date set just before, so the checks below would
  // notice if the two fields were swapped.
  if (!SetCreationTime(dir.Str("a.mp3"), LocalNoon(CivilDate{2001, 2, 3})))
    GTEST_SKIP() << "this system keeps no creation time that can be set (wine on Linux)";
  const auto entry = LookupEntry(dir.Str("a.mp3"));
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(DosDateOf(entry->creation), (CivilDate{2001, 2, 3}));
  EXPECT_EQ(DosDateOf(entry->lastWrite), (CivilDate{2019, 7, 8}));
#else
  GTEST_SKIP() << "only Windows lets a program set a file's creation time";
#endif
}

TEST(CreationTimeTest, ACreationTimeBefore1980GivesTheFallbackDate) {
#ifdef _WIN32
  TempDir dir;
  dir.WriteBytes("old.mp3", "x");
  if (!SetCreationTime(dir.Str("old.mp3"), kMid1975))
    GTEST_SKIP() << "this system keeps no creation time that can be set (wine on Linux)";
  const auto entry = LookupEntry(dir.Str("old.mp3"));
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(DosDateOf(entry->creation), kDosFallbackDate);
#else
  GTEST_SKIP() << "only Windows lets a program set a file's creation time";
#endif
}

TEST(ListingTest, EachDirectoryGivesItsFilesThenItsSubdirectoriesByName) {
  TempDir dir;
  for (const char* file : {"b.mp3", "A.MP3", "c.txt", "sub2/x.mp3", "sub1/y.mp3", "sub1/deep/z.Mp3",
                           "sub1/deep/notes.txt"})
    dir.WriteBytes(file, "x");
  const Listing listing = ListMp3Files(dir.Str(), true, 100);
  EXPECT_TRUE(listing.error.empty()) << listing.error;
  // Sorted by name within each level: "A.MP3" and "b.mp3" first, then "sub1" with its own file
  // before its subdirectory "deep", then "sub2". The two .txt files match no mask and are not
  // counted either.
  const std::vector<std::string> expected = {dir.Str("A.MP3"), dir.Str("b.mp3"),
                                             dir.Str("sub1/y.mp3"), dir.Str("sub1/deep/z.Mp3"),
                                             dir.Str("sub2/x.mp3")};
  EXPECT_EQ(listing.paths, expected);
  EXPECT_EQ(listing.count, expected.size());
  // Str is used to build the expected paths, so this checks that Str itself gives native
  // separators.
  EXPECT_EQ(expected[2], dir.Str() + Native("/sub1/y.mp3"));
}

TEST(ListingTest, TheMaskLooksAtTheWholeNameOnly) {
  TempDir dir;
  // On Windows "song.mp3x" has a short name such as "SONG~1.MP3" that the system's own
  // "*.mp3" would match.
  for (const char* file : {"song.mp3x", "a.mp3.bak", "mp3", "kept.mP3"}) dir.WriteBytes(file, "x");
  const Listing listing = ListMp3Files(dir.Str(), false, 100);
  EXPECT_EQ(listing.paths, std::vector<std::string>{dir.Str("kept.mP3")});
}

TEST(ListingTest, NamesOutsideAnyCodePageListAndResolve) {
  TempDir dir;
  // The escapes are UTF-8 sequences of two, three and four bytes. A four-byte sequence takes a
  // surrogate pair in UTF-16, so the conversion has to work in both directions for the listed path
  // to equal the one written.
  const std::string name = "\xCE\xA9mega \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5.mp3";
  dir.WriteSized("\xC3\xA4lbum/" + name, 1234);
  const Listing listing = ListMp3Files(dir.Str(), true, 100);
  ASSERT_EQ(listing.paths, std::vector<std::string>{dir.Str("\xC3\xA4lbum/" + name)});
  // The path goes back in exactly as the listing gave it. The size of 1234 shows that it leads to
  // the file that was written.
  const auto entry = LookupEntry(listing.paths[0]);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->size, 1234u);
  EXPECT_TRUE(DirectoryExists(dir.Str("\xC3\xA4lbum")));
  EXPECT_TRUE(RemoveFile(listing.paths[0]));
  EXPECT_FALSE(LookupEntry(listing.paths[0]).has_value());
}

TEST(ListingTest, DirectoryLinksAreNotFollowed) {
  TempDir dir;
  dir.WriteBytes("music/a.mp3", "x");
  // "loop" leads to the parent of the searched directory, so following it would reach "music"
  // again without end. "away" leads to a directory outside the search whose b.mp3 must not appear.
  const auto link = dir.path() / "music" / "loop";
  const auto outside = dir.MakeDir("outside");
  dir.WriteBytes("outside/b.mp3", "x");
#ifdef _WIN32
  // Windows lets programs make links without privilege only in developer mode.
  if (!CreateSymbolicLinkW(
          link.c_str(), dir.path().c_str(),
          SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
      !CreateSymbolicLinkW(
          (dir.path() / "music" / "away").c_str(), outside.c_str(),
          SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
    GTEST_SKIP() << "this system does not let the test create directory links";
#else
  std::filesystem::create_directory_symlink(dir.path(), link);
  std::filesystem::create_directory_symlink(outside, dir.path() / "music" / "away");
#endif
  const Listing listing = ListMp3Files(dir.Str("music"), true, 100);
  EXPECT_EQ(listing.paths, std::vector<std::string>{dir.Str("music/a.mp3")});
}

TEST(ListingTest, DirectoriesNamedLikeFilesAreSearchedNotListed) {
  TempDir dir;
  dir.WriteBytes("x.mp3/inner.mp3", "x");
  EXPECT_TRUE(ListMp3Files(dir.Str(), false, 100).paths.empty());
  EXPECT_EQ(ListMp3Files(dir.Str(), true, 100).paths,
            std::vector<std::string>{dir.Str("x.mp3/inner.mp3")});
  EXPECT_FALSE(LookupEntry(dir.Str("x.mp3")).has_value());
}

TEST(ListingTest, AnUnusableSearchDirectoryGivesTheSystemsDescription) {
  TempDir dir;
  dir.WriteBytes("file.mp3", "x");
  for (const std::string& unusable : {dir.Str("missing"), dir.Str("file.mp3"), std::string()}) {
    const Listing listing = ListMp3Files(unusable, true, 100);
    // The message starts with fixed words and the directory as given; the size check below
    // requires some text from the system after them. That text is not compared, as it differs
    // between systems.
    const std::string start = "Cannot read the directory \"" + unusable + "\": ";
    EXPECT_EQ(listing.error.rfind(start, 0), 0u) << listing.error;
    EXPECT_GT(listing.error.size(), start.size()) << listing.error;
    EXPECT_TRUE(listing.paths.empty());
    EXPECT_EQ(listing.count, 0u);
  }
}

TEST(LookupTest, HiddenAndSystemFilesAreListedAndFound) {
  TempDir dir;
#ifdef _WIN32
  const auto file = dir.WriteSized("quiet.mp3", 10);
  // Windows marks hidden files by attributes, POSIX by a leading dot, so each branch hides its
  // file in its own way and the checks after it are shared.
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  const std::string name = "quiet.mp3";
#else
  dir.WriteSized(".quiet.mp3", 10);
  const std::string name = ".quiet.mp3";
#endif
  EXPECT_EQ(ListMp3Files(dir.Str(), false, 100).paths, std::vector<std::string>{dir.Str(name)});
  const auto entry = LookupEntry(dir.Str(name));
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->size, 10u);
  EXPECT_FALSE(LookupEntry(dir.Str("gone.mp3")).has_value());
  EXPECT_FALSE(LookupEntry("").has_value());
#ifdef _WIN32
  // The attributes go back to normal before dir is destroyed at the end of the test.
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

TEST(PathTextTest, TextThatIsNotUtf8NamesNoFile) {
#ifdef _WIN32
  TempDir dir;
  // The byte 0xFF occurs in no UTF-8 text, so the path has no UTF-16 form and cannot name a file.
  // Each service must answer as it does for something missing, and the listing must give an error.
  const std::string invalid = dir.Str() + "\\\xFF\xFE.mp3";
  EXPECT_FALSE(LookupEntry(invalid).has_value());
  EXPECT_FALSE(DirectoryExists(dir.Str() + "\\\xFF"));
  EXPECT_FALSE(RemoveFile(invalid));
  EXPECT_FALSE(ListMp3Files(dir.Str() + "\\\xFF", true, 100).error.empty());
#else
  GTEST_SKIP() << "POSIX names are bytes: any byte string can name a file there";
#endif
}

TEST(HomeDirectoryTest, ExistsAndEndsInTheSeparator) {
  const std::string home = HomeDirectory();
  ASSERT_FALSE(home.empty());
  EXPECT_EQ(home.back(), PrefixSeparator(NativePathStyle()));
  EXPECT_TRUE(DirectoryExists(home)) << home;
}

TEST(WindowsFileSystem, PathsTooLongForTheShortFormAreListedLookedUpAndOpened) {
#ifndef _WIN32
  GTEST_SKIP() << "the \\\\?\\ form of long paths is Windows'";
#else
  TempDir dir;
  // Gives a path the prefixed wide form that the Windows calls below need beyond the short limit.
  // The converted text is dereferenced at once, so the path must be valid UTF-8.
  const auto Long = [](const std::string& path) { return WithLongPathPrefix(*Utf8ToWide(path)); };
  std::vector<std::string> dirs;
  std::string path = dir.Str();
  // Each level adds a separator and 100 letters, so no single name is too long but the whole path
  // is: four levels and "\deep.mp3" add 4 * 101 + 9 = 413 characters. CreateDirectoryW makes one
  // level at a time, so the parents come first.
  for (int i = 0; i < 4; ++i) {
    path += "\\" + std::string(100, 'd');
    ASSERT_TRUE(CreateDirectoryW(Long(path).c_str(), nullptr)) << GetLastError();
    dirs.push_back(path);
  }
  const std::string file = path + "\\deep.mp3";
  ASSERT_GT(file.size(), kWindowsShortPathLimit + 100);
  // The share mode 0 shuts out other opens while the handle lives, so it is closed before the file
  // is looked up and opened.
  HANDLE handle = CreateFileW(Long(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(handle, "12345", 5, &written, nullptr);
  CloseHandle(handle);

  // The services take and return the plain path, without the long-path prefix.
  EXPECT_EQ(ListMp3Files(dir.Str(), true, 100).paths, std::vector<std::string>{file});
  const std::optional<DirEntry> entry = LookupEntry(file);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->size, 5u);
  EXPECT_TRUE(FileByteSource(file).IsOpen());

  DeleteFileW(Long(file).c_str());
  // RemoveDirectoryW removes only empty directories, so the file goes first and the directories
  // follow from the deepest up.
  for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) RemoveDirectoryW(Long(*it).c_str());
#endif
}

// Made through the "\\?\" form, a file may take a name that the short form of its path gives
// to a device: opened by that path it would be the console or a port, looked up a file of 0
// bytes from 1601. The listing leaves it out and says so, and neither the lookup nor the tag
// reader takes the device for the file.
TEST(WindowsFileSystem, FilesNamedLikeDevicesAreLeftOutAndNeverOpened) {
#ifndef _WIN32
  GTEST_SKIP() << "only Windows keeps names for devices";
#else
  TempDir dir;
  for (const char* name : {"a.mp3", "CON.mp3", "nul.mp3", "COM1.MP3", "CONSOLE.mp3"}) {
    const std::wstring file = L"\\\\?\\" + *Utf8ToWide(dir.Str(name));
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << name << ": " << GetLastError();
    DWORD written = 0;
    WriteFile(handle, "ID3", 3, &written, nullptr);
    CloseHandle(handle);
  }
  struct LeftOutFiles : ListingVisitor {
    std::vector<std::string> listed;
    std::vector<std::string> leftOut;
    bool File(const std::string& path) override {
      listed.push_back(path);
      return true;
    }
    void FileLeftOut(const std::string& path, SkipReason reason, const std::string&) override {
      if (reason == SkipReason::DeviceName) leftOut.push_back(path);
    }
  } visitor;
  ASSERT_EQ(VisitMp3Files(dir.Str(), true, visitor), "");
  EXPECT_EQ(visitor.listed, (std::vector<std::string>{dir.Str("CONSOLE.mp3"), dir.Str("a.mp3")}));
  EXPECT_EQ(visitor.leftOut, (std::vector<std::string>{dir.Str("COM1.MP3"), dir.Str("CON.mp3"),
                                                       dir.Str("nul.mp3")}));
  std::string problem;
  EXPECT_FALSE(LookupEntry(dir.Str("CON.mp3"), &problem).has_value());
  EXPECT_EQ(problem, kNotAFileText);
  const FileByteSource device(dir.Str("nul.mp3"));
  EXPECT_FALSE(device.IsOpen());
  EXPECT_NE(device.Error(), 0);
  for (const char* name : {"a.mp3", "CON.mp3", "nul.mp3", "COM1.MP3", "CONSOLE.mp3"})
    DeleteFileW((L"\\\\?\\" + *Utf8ToWide(dir.Str(name))).c_str());
#endif
}

}  // namespace
}  // namespace quavora
