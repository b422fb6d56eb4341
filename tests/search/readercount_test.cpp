#include "search/readercount.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quavora {
namespace {

constexpr std::uint64_t kMB = std::uint64_t{1} << 20;

// A thread as the GNU C library on a 64-bit system starts it: an 8 MB stack and a 64 MB arena.
constexpr std::uint64_t kThread = 72 * kMB;

TEST(ReadersWithin, AQuarterOfTheAddressSpaceGoesToAPoolsThreadsAndNoMore) {
  struct Row {
    const char* name;
    int wanted;
    std::uint64_t limit;
    std::uint64_t perThread;
    int readers;
  };
  const Row rows[] = {
      {"no limit: every reader", 16, 0, kThread, 16},
      {"no cost known: every reader", 16, 300 * kMB, 0, 16},
      {"300 MB afford no thread: the taking thread reads", 16, 300 * kMB, kThread, 1},
      {"100 MB afford no thread either", 16, 100 * kMB, kThread, 1},
      {"a quarter of 1 GB holds three threads", 16, 1024 * kMB, kThread, 3},
      {"a quarter of 8 GB holds 28, of which 16 are wanted", 16, 8192 * kMB, kThread, 16},
      {"one reader wanted stays one", 1, 8192 * kMB, kThread, 1},
      {"none wanted is the taking thread", 0, 0, kThread, 1},
      {"small threads fit more", 16, 100 * kMB, 2 * kMB, 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ReadersWithin(row.wanted, row.limit, row.perThread), row.readers);
  }
}

}  // namespace
}  // namespace quavora
