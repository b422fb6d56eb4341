#include "platform/filebytesource.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>

#include "support/tempdir.h"
#include "tags/memorybytesource.h"

namespace quavora {
namespace {

using testing::TempDir;

const std::string kBytes = "0123456789abcdef";

// A file answers every read as the same bytes in memory do, in any order of reads.
TEST(FileByteSourceTest, ReadsAsTheSameBytesInMemory) {
  TempDir dir;
  FileByteSource file(dir.WriteBytes("bytes.mp3", kBytes).string());
  MemoryByteSource memory(kBytes);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Length(), memory.Length());
  struct Read {
    std::int64_t offset;
    std::int64_t count;
  };
  for (const Read read : {Read{0, 4}, Read{10, 20}, Read{2, 2}, Read{16, 4}, Read{1000, 4},
                          Read{-1, 4}, Read{0, -4}, Read{0, 0}, Read{0, 16}}) {
    SCOPED_TRACE(std::to_string(read.offset) + " " + std::to_string(read.count));
    char fromFile[32] = {};
    char fromMemory[32] = {};
    const std::int64_t got = file.ReadAt(read.offset, fromFile, read.count);
    ASSERT_EQ(got, memory.ReadAt(read.offset, fromMemory, read.count));
    EXPECT_EQ(std::string(fromFile, static_cast<std::size_t>(got)),
              std::string(fromMemory, static_cast<std::size_t>(got)));
  }
  EXPECT_EQ(file.Error(), 0);
}

TEST(FileByteSourceTest, AMissingFileIsNotOpenAndGivesNothing) {
  TempDir dir;
  FileByteSource source(dir.Str("missing.mp3"));
  EXPECT_FALSE(source.IsOpen());
  EXPECT_EQ(source.Error(), ENOENT);
  EXPECT_EQ(source.Length(), -1);
  char buffer[4];
  EXPECT_EQ(source.ReadAt(0, buffer, 4), 0);
}

// Only a regular file is opened: a directory says so, and a named pipe is refused before its
// opening could wait for a writer.
TEST(FileByteSourceTest, OnlyARegularFileIsOpened) {
  TempDir dir;
  const FileByteSource folder(dir.MakeDir("folder.mp3").string());
  EXPECT_FALSE(folder.IsOpen());
  EXPECT_NE(folder.Error(), 0);
#ifndef _WIN32
  EXPECT_EQ(folder.Error(), EISDIR);
  const std::string pipe = dir.Str("pipe.mp3");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const FileByteSource fifo(pipe);
  EXPECT_FALSE(fifo.IsOpen());
  EXPECT_EQ(fifo.Error(), kNotARegularFile);
#endif
}

// A stopped search gives up the reads of a file: none once the flag is set, none at all when
// it was set before the opening; neither is an error.
TEST(FileByteSourceTest, AnAbandonedFileSourceReadsNothingMore) {
  TempDir dir;
  const std::string path = dir.WriteBytes("bytes.mp3", kBytes).string();
  std::atomic<bool> abandon{false};
  FileByteSource source(path, GiveUp(&abandon));
  char buffer[4];
  EXPECT_EQ(source.ReadAt(0, buffer, 4), 4);
  abandon = true;
  EXPECT_EQ(source.ReadAt(0, buffer, 4), 0);
  EXPECT_EQ(source.Error(), 0);
  const FileByteSource late(path, GiveUp(&abandon));
  EXPECT_FALSE(late.IsOpen());
  EXPECT_EQ(late.Error(), 0);
}

}  // namespace
}  // namespace quavora
