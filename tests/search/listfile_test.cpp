#include "search/listfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/permissions_apply.h"
#include "support/listfile.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::TempDir;
using testing::WriteListFile;

// A file that cannot be opened gives no lines, just like an empty one; tests about failures use
// the handle directly.
std::vector<std::string> ReadLines(const std::string& path) {
  ListFileHandle handle;
  std::vector<std::string> lines;
  if (!OpenListFile(handle, path, AdoptListFile(path))) return lines;
  std::string line;
  for (;;) {
    ReadNextListLine(handle, line);
    // The end is known only after a read that finds nothing, and that read leaves the line
    // untouched. Storing before this check would add the last line twice.
    if (handle.atEnd) break;
    lines.push_back(line);
  }
  CloseListFile(handle);
  return lines;
}

// Directory iteration has no defined order. The callers expect exactly one name, so the result
// needs no sorting.
std::vector<std::string> EntriesOf(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(ListFileTest, WritesCrLfAfterEveryLineWithoutBom) {
  TempDir tmp;
  const std::string path = tmp.Str("Quavora.temp");
  EXPECT_EQ(WriteListFile(path, {"/m/a.mp3", "/m/Bär b.mp3"}), "");
  EXPECT_EQ(tmp.ReadBytes(path), "/m/a.mp3\r\n/m/Bär b.mp3\r\n");
  EXPECT_EQ(WriteListFile(path, {}), "");
  EXPECT_EQ(tmp.ReadBytes(path), "");
}

TEST(ListFileTest, ReplacesTheOldFileAndLeavesNothingBeside) {
  TempDir tmp;
  const std::string path = tmp.Str("Quavora.temp");
  tmp.WriteBytes("Quavora.temp", "old line one\r\nold line two\r\nold line three\r\n");
  EXPECT_EQ(WriteListFile(path, {"/m/new.mp3"}), "");
  EXPECT_EQ(tmp.ReadBytes(path), "/m/new.mp3\r\n");
  EXPECT_EQ(EntriesOf(tmp.path()), std::vector<std::string>{"Quavora.temp"});
}

TEST(ListFileTest, FailedWriteKeepsTheOldFileAndGivesTheSystemsDescription) {
  TempDir tmp;
  const auto work = tmp.MakeDir("work");
  const std::string path = tmp.Str("work/Quavora.temp");
  tmp.WriteBytes("work/Quavora.temp", "/m/old.mp3\r\n");
  chmod(work.string().c_str(), 0555);
  testing::PermissionsApply apply;
  if (!apply.active()) GTEST_SKIP() << "permissions do not bind in this process";
  const std::string error = WriteListFile(path, {"/m/new.mp3"});
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(tmp.ReadBytes(path), "/m/old.mp3\r\n");
  EXPECT_EQ(EntriesOf(work), std::vector<std::string>{"Quavora.temp"});
}

TEST(ListFileTest, FailedRenameRemovesTheTemporaryFile) {
  TempDir tmp;
  // A directory with content in the list file's place cannot be replaced by a file.
  tmp.WriteBytes("Quavora.temp/keep", "x");
  const std::string error = WriteListFile(tmp.Str("Quavora.temp"), {"/m/a.mp3"});
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  EXPECT_NE(error.find("Quavora.temp"), std::string::npos) << error;
  EXPECT_EQ(EntriesOf(tmp.path()), std::vector<std::string>{"Quavora.temp"});
  EXPECT_EQ(tmp.ReadBytes("Quavora.temp/keep"), "x");
}

// One CR directly before the LF belongs to the line end; a second CR, or one inside the line, is
// content, so "a\r\r\n" gives "a\r". A lone line end is one empty line, while an empty file has
// none.
TEST(ListFileTest, ReadsLinesWithoutTheirLineEnds) {
  struct Row {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  };
  const std::vector<Row> rows = {
      {"CRLF lines", "a\r\nb\r\n", {"a", "b"}},
      {"bare LF lines", "a\nb\n", {"a", "b"}},
      {"last line without a line end", "a\r\nb", {"a", "b"}},
      {"empty line kept in place", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"only a CR before LF is stripped", "a\r\r\nb\rc\r\n", {"a\r", "b\rc"}},
      {"empty file", "", {}},
      {"one line end only", "\r\n", {""}},
  };
  for (const Row& row : rows) {
    TempDir tmp;
    tmp.WriteBytes("list", row.content);
    EXPECT_EQ(ReadLines(tmp.Str("list")), row.lines) << row.name;
  }
}

// Opening a file that has lines leaves atEnd false, and so does reading the last line; the mark
// comes with the next read. Reaching the end is no error, so the error text stays empty. Closing
// sets the mark again and clears the file pointer.
TEST(ListFileTest, EndMarkLeavesTheLineAsItWas) {
  TempDir tmp;
  tmp.WriteBytes("list", "/m/only.mp3\r\n");
  ListFileHandle handle;
  ASSERT_TRUE(OpenListFile(handle, tmp.Str("list"), AdoptListFile(tmp.Str("list"))));
  EXPECT_FALSE(handle.atEnd);
  std::string line = "before";
  ReadNextListLine(handle, line);
  EXPECT_FALSE(handle.atEnd);
  EXPECT_EQ(line, "/m/only.mp3");
  ReadNextListLine(handle, line);
  EXPECT_TRUE(handle.atEnd);
  EXPECT_EQ(line, "/m/only.mp3");
  EXPECT_EQ(handle.error, "");
  CloseListFile(handle);
  EXPECT_TRUE(handle.atEnd);
  EXPECT_EQ(handle.file, nullptr);
}

// The reading position belongs to the handle: the first one is two lines ahead while the second
// still starts at "one".
TEST(ListFileTest, TwoHandlesReadIndependently) {
  TempDir tmp;
  tmp.WriteBytes("list", "one\r\ntwo\r\n");
  ListFileHandle first;
  ListFileHandle second;
  ASSERT_TRUE(OpenListFile(first, tmp.Str("list"), AdoptListFile(tmp.Str("list"))));
  ASSERT_TRUE(OpenListFile(second, tmp.Str("list"), AdoptListFile(tmp.Str("list"))));
  std::string a;
  std::string b;
  ReadNextListLine(first, a);
  ReadNextListLine(first, a);
  ReadNextListLine(second, b);
  EXPECT_EQ(a, "two");
  EXPECT_EQ(b, "one");
}

// AdoptListFile runs before the open even though nothing is there; the missing file is reported by
// OpenListFile through handle.error, with the path in the text.
TEST(ListFileTest, MissingFileGivesTheSystemsDescription) {
  TempDir tmp;
  ListFileHandle handle;
  const std::string path = tmp.Str("Quavora.temp");
  EXPECT_FALSE(OpenListFile(handle, path, AdoptListFile(path)));
  EXPECT_TRUE(handle.atEnd);
  EXPECT_NE(handle.error.find("No such file or directory"), std::string::npos) << handle.error;
  EXPECT_NE(handle.error.find(path), std::string::npos) << handle.error;
}

// POSIX lets a directory be opened for reading, so a successful open does not prove that there is
// a list to read. The failure is expected from OpenListFile itself, not from the first read.
TEST(ListFileTest, ADirectoryInPlaceGivesTheSystemsDescription) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows refuses to open a directory as a file with its own words";
#endif
  TempDir tmp;
  tmp.MakeDir("Quavora.temp");
  ListFileHandle handle;
  EXPECT_FALSE(
      OpenListFile(handle, tmp.Str("Quavora.temp"), AdoptListFile(tmp.Str("Quavora.temp"))));
  EXPECT_TRUE(handle.atEnd);
  EXPECT_NE(handle.error.find("Is a directory"), std::string::npos) << handle.error;
}

// The handle is opened again without a close in between, after both lines were read. The second
// open must drop the old position.
TEST(ListFileTest, ReopeningStartsAgainAtTheFirstLine) {
  TempDir tmp;
  tmp.WriteBytes("list", "one\r\ntwo\r\n");
  ListFileHandle handle;
  std::string line;
  ASSERT_TRUE(OpenListFile(handle, tmp.Str("list"), AdoptListFile(tmp.Str("list"))));
  ReadNextListLine(handle, line);
  ReadNextListLine(handle, line);
  ASSERT_TRUE(OpenListFile(handle, tmp.Str("list"), AdoptListFile(tmp.Str("list"))));
  ReadNextListLine(handle, line);
  EXPECT_EQ(line, "one");
}

// The lines as both passes number them: the non-empty ones from 1, up to the allowed count.
TEST(ListLinesTest, GivesTheNonEmptyLinesNumberedFromOneUpToTheAllowed) {
  struct Row {
    const char* name;
    std::string content;
    std::int32_t allowed;
    std::vector<std::string> lines;
  };
  const std::vector<Row> rows = {
      {"every line", "a\r\nb\r\nc\r\n", kLargestCount, {"a", "b", "c"}},
      {"empty lines passed over", "\r\na\r\n\r\n\nb\r\n\r\n", kLargestCount, {"a", "b"}},
      {"stops at the allowed", "a\r\nb\r\nc\r\n", 2, {"a", "b"}},
      {"empty lines count for nothing", "a\r\n\r\n\r\nb\r\nc\r\n", 2, {"a", "b"}},
      {"allowed as many as there are", "a\r\nb\r\n", 2, {"a", "b"}},
      {"none allowed", "a\r\n", 0, {}},
      {"only empty lines", "\r\n\r\n", kLargestCount, {}},
      {"empty file", "", kLargestCount, {}},
  };
  for (const Row& row : rows) {
    TempDir tmp;
    tmp.WriteBytes("list", row.content);
    ListFileHandle handle;
    ASSERT_TRUE(OpenListFile(handle, tmp.Str("list"), AdoptListFile(tmp.Str("list"))));
    ListLines lines(handle, row.allowed);
    std::vector<std::string> given;
    while (lines.Next()) {
      given.push_back(lines.line());
      EXPECT_EQ(lines.number(), static_cast<std::int32_t>(given.size())) << row.name;
    }
    EXPECT_EQ(given, row.lines) << row.name;
    EXPECT_EQ(handle.error, "") << row.name;
  }
}

// The second pass reads on to the lines of its hits, in increasing order; a line the file no
// longer holds, or one already passed, is not reached.
TEST(ListLinesTest, SkipsToALineByItsNumber) {
  TempDir tmp;
  tmp.WriteBytes("list", "a\r\n\r\nb\r\nc\r\nd\r\n");
  ListFileHandle handle;
  ASSERT_TRUE(OpenListFile(handle, tmp.Str("list"), AdoptListFile(tmp.Str("list"))));
  ListLines lines(handle);
  ASSERT_TRUE(lines.SkipTo(2));
  EXPECT_EQ(lines.line(), "b");
  ASSERT_TRUE(lines.SkipTo(2));
  EXPECT_EQ(lines.line(), "b");
  ASSERT_TRUE(lines.SkipTo(4));
  EXPECT_EQ(lines.line(), "d");
  EXPECT_FALSE(lines.SkipTo(3));
  EXPECT_FALSE(lines.SkipTo(5));
  EXPECT_EQ(lines.number(), 4);
}

// ListFileInProgress gives the name of the unfinished file while a writer is at work and an empty
// string otherwise, so a signal handler can find out what is left to remove. Both ways to finish,
// Commit and Abandon, have to clear it.
TEST(ListFileTest, TheTemporaryFileIsNamedForASignalHandlerWhileItIsWritten) {
  TempDir tmp;
  const std::string path = tmp.Str("Quavora.temp");
  EXPECT_STREQ(ListFileInProgress(), "");
  // Committing comes first, so the second pass abandons a write over an existing list. The final
  // listing then shows that the list survived.
  for (const bool commit : {true, false}) {
    ListFileWriter writer(path);
    writer.Add("/m/a.mp3");
    // The name is copied into a string because ListFileInProgress turns empty once the writer is
    // done, while the check for the vanished file still needs it.
    const std::string temporary = ListFileInProgress();
    // Finding the prefix at position 0 shows that the temporary file lies in the list's own
    // directory, where a rename stays within one file system.
    EXPECT_EQ(temporary.rfind(path + ".", 0), 0u) << temporary;
    EXPECT_TRUE(std::filesystem::is_regular_file(temporary));
    struct stat st {};
    ASSERT_EQ(stat(temporary.c_str(), &st), 0);
#ifndef _WIN32
    // Only the owner may read or write the unfinished file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
    ListFileIdentity written;
    if (commit) {
      EXPECT_EQ(writer.Commit(written), "");
      EXPECT_TRUE(written.known);
    } else {
      writer.Abandon();
    }
    EXPECT_STREQ(ListFileInProgress(), "");
    // After a commit the temporary name is gone because the file was moved into place, after
    // Abandon because it was removed.
    EXPECT_FALSE(std::filesystem::exists(temporary));
  }
  EXPECT_EQ(EntriesOf(tmp.path()), std::vector<std::string>{"Quavora.temp"});
}

}  // namespace
}  // namespace quavora
