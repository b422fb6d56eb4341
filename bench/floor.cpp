// The reference every benchmark figure is divided by: walk the tree and, for each "*.mp3"
// file (any case), open it, read its first 10 bytes and its tag region (at most 64 KiB) and
// close it. Nothing else: no list, no decoding, no output but one summary line.
//
// With --threads N (N > 1) the tree is walked first into a list of paths, then N threads do
// the same per-file work, each taking the next path of the list: how far overlapped reads can
// go. One thread keeps the walk and the reads interleaved, since every ratio is divided by it.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/tree_walk.h"

namespace {

constexpr std::size_t kHeaderBytes = 10;
constexpr std::size_t kMaxTagRegion = 64 * 1024;
constexpr unsigned long kMaxThreads = 1024;

struct Totals {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

void ReadTagRegion(const std::string& path, Totals& totals, unsigned char* buffer) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ++totals.files;
  const ssize_t got = read(fd, buffer, kHeaderBytes);
  if (got == static_cast<ssize_t>(kHeaderBytes) && std::memcmp(buffer, "ID3", 3) == 0) {
    totals.bytes += kHeaderBytes;
    const std::size_t size = (std::size_t{buffer[6]} << 21) | (std::size_t{buffer[7]} << 14) |
                             (std::size_t{buffer[8]} << 7) | buffer[9];
    const std::size_t want = size < kMaxTagRegion ? size : kMaxTagRegion;
    const ssize_t region = read(fd, buffer, want);
    if (region > 0) totals.bytes += static_cast<std::uint64_t>(region);
  } else if (got > 0) {
    totals.bytes += static_cast<std::uint64_t>(got);
  }
  close(fd);
}

Totals ReadInterleaved(const std::string& root) {
  static unsigned char buffer[kMaxTagRegion];
  Totals totals;
  auto visit = [&](std::string&& path) { ReadTagRegion(path, totals, buffer); };
  quavora::bench::WalkMp3Files(root, visit);
  return totals;
}

Totals ReadInParallel(const std::string& root, unsigned threads) {
  std::vector<std::string> paths;
  auto keep = [&](std::string&& path) { paths.push_back(std::move(path)); };
  quavora::bench::WalkMp3Files(root, keep);

  std::atomic<std::size_t> next{0};
  std::vector<Totals> totals(threads);
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      // Counted locally and stored once, so that the threads share no cache line per file.
      std::vector<unsigned char> buffer(kMaxTagRegion);
      Totals mine;
      for (std::size_t k = next.fetch_add(1, std::memory_order_relaxed); k < paths.size();
           k = next.fetch_add(1, std::memory_order_relaxed)) {
        ReadTagRegion(paths[k], mine, buffer.data());
      }
      totals[t] = mine;
    });
  }
  Totals sum;
  for (unsigned t = 0; t < threads; ++t) {
    pool[t].join();
    sum.files += totals[t].files;
    sum.bytes += totals[t].bytes;
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long threads = 1;
  int arg = 1;
  if (argc == 4 && std::strcmp(argv[1], "--threads") == 0) {
    char* end = nullptr;
    threads = std::strtoul(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || threads == 0 || threads > kMaxThreads) argc = 0;
    arg = 3;
  }
  if (argc != arg + 1) {
    std::fprintf(stderr, "usage: quavora-floor [--threads N] DIRECTORY\n");
    return 2;
  }
  const std::string root = quavora::bench::TrimmedRoot(argv[arg]);
  const Totals totals =
      threads == 1 ? ReadInterleaved(root) : ReadInParallel(root, static_cast<unsigned>(threads));
  std::printf("%llu files, %llu bytes read\n", static_cast<unsigned long long>(totals.files),
              static_cast<unsigned long long>(totals.bytes));
  return totals.files > 0 ? 0 : 1;
}
