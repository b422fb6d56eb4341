// The reference every benchmark figure is divided by: walk the tree and, for each "*.mp3"
// file (any case), open it, read its first 10 bytes and its tag region (at most 64 KiB) and
// close it. Nothing else: no list, no decoding, no output but one summary line.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kHeaderBytes = 10;
constexpr std::size_t kMaxTagRegion = 64 * 1024;

struct Totals {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

bool IsMp3Name(const char* name) {
  const std::size_t n = std::strlen(name);
  return n >= 4 && strcasecmp(name + n - 4, ".mp3") == 0;
}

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

void Walk(const std::string& dir, Totals& totals, unsigned char* buffer) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* entry = readdir(d)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    std::string path = dir + "/" + name;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (lstat(path.c_str(), &st) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      Walk(path, totals, buffer);
    } else if (type == DT_REG && IsMp3Name(name)) {
      ReadTagRegion(path, totals, buffer);
    }
  }
  closedir(d);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quavora-floor DIRECTORY\n");
    return 2;
  }
  static unsigned char buffer[kMaxTagRegion];
  Totals totals;
  std::string root = argv[1];
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  Walk(root, totals, buffer);
  std::printf("%llu files, %llu bytes read\n", static_cast<unsigned long long>(totals.files),
              static_cast<unsigned long long>(totals.bytes));
  return totals.files > 0 ? 0 : 1;
}
