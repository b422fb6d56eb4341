#include "tags/memorybytesource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quavora {
namespace {

const std::string kBytes = "0123456789abcdef";

TEST(MemoryByteSourceTest, ToldItsLength) {
  MemoryByteSource source(kBytes);
  EXPECT_EQ(source.Length(), 16);
  EXPECT_EQ(MemoryByteSource("").Length(), 0);
}

TEST(MemoryByteSourceTest, ReadsAtAnyOffsetAndStopsAtTheEnd) {
  struct Row {
    const char* name;
    std::int64_t offset;
    std::int64_t count;
    std::string expected;
  };
  const Row rows[] = {
      {"the first bytes", 0, 4, "0123"},
      {"a read past the end is cut at the end", 10, 20, "abcdef"},
      {"a read backwards after a later one", 2, 2, "23"},
      {"nothing at the end", 16, 4, ""},
      {"nothing past the end", 1000, 4, ""},
      {"nothing at a negative offset", -1, 4, ""},
      {"nothing for a negative count", 0, -4, ""},
      {"nothing for no count", 0, 0, ""},
  };
  MemoryByteSource source(kBytes);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    char buffer[32] = {};
    const std::int64_t got = source.ReadAt(row.offset, buffer, row.count);
    EXPECT_EQ(got, static_cast<std::int64_t>(row.expected.size()));
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), row.expected);
  }
}

}  // namespace
}  // namespace quavora
