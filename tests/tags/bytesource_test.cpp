#include "tags/bytesource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::TempDir;

// Each byte is the hex digit of its own offset, so a misplaced read shows in the text.
const std::string kBytes = "0123456789abcdef";

// Both sources answer alike for the same bytes.
void ExpectReadsOf(ByteSource& source) {
  EXPECT_EQ(source.Length(), 16);
  char buffer[32] = {};
  EXPECT_EQ(source.ReadAt(0, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // Only 16 - 10 = 6 of the 20 bytes asked for exist.
  EXPECT_EQ(source.ReadAt(10, buffer, 20), 6);
  EXPECT_EQ(std::string(buffer, 6), "abcdef");
  EXPECT_EQ(source.ReadAt(16, buffer, 4), 0);
  EXPECT_EQ(source.ReadAt(1000, buffer, 4), 0);
  EXPECT_EQ(source.ReadAt(-1, buffer, 4), 0);
  EXPECT_EQ(source.ReadAt(0, buffer, -4), 0);
  EXPECT_EQ(source.ReadAt(0, buffer, 0), 0);
  // Reads need not go forward.
  EXPECT_EQ(source.ReadAt(2, buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "23");
}

TEST(ByteSourceTest, AFileSourceReadsAtAnyOffset) {
  // Declared before the source and so destroyed after it, when the directory is removed.
  TempDir dir;
  FileByteSource source(dir.WriteBytes("bytes.mp3", kBytes).string());
  ASSERT_TRUE(source.IsOpen());
  ExpectReadsOf(source);
}

TEST(ByteSourceTest, AMemorySourceReadsAtAnyOffset) {
  MemoryByteSource source(kBytes);
  ExpectReadsOf(source);
}

TEST(ByteSourceTest, AMissingFileIsNotOpenAndGivesNothing) {
  TempDir dir;
  FileByteSource source(dir.Str("missing.mp3"));
  EXPECT_FALSE(source.IsOpen());
  EXPECT_EQ(source.Length(), -1);
  char buffer[4];
  EXPECT_EQ(source.ReadAt(0, buffer, 4), 0);
}

// A stopped search gives up the reads of a file: none once the flag is set, none at all when
// it was set before the opening.
TEST(ByteSourceTest, AnAbandonedFileSourceReadsNothingMore) {
  TempDir dir;
  const std::string path = dir.WriteBytes("bytes.mp3", kBytes).string();
  std::atomic<bool> abandon{false};
  FileByteSource source(path, GiveUp(&abandon));
  char buffer[4];
  EXPECT_EQ(source.ReadAt(0, buffer, 4), 4);
  abandon = true;
  EXPECT_EQ(source.ReadAt(0, buffer, 4), 0);
  const FileByteSource late(path, GiveUp(&abandon));
  EXPECT_FALSE(late.IsOpen());
}

}  // namespace
}  // namespace quavora
