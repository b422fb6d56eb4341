// The walk every bench program shares: each "*.mp3" regular file (any case) below a
// directory, in the order the directories give their entries, as "dir/name" paths.

#pragma once

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>

namespace quavora::bench {

inline bool IsMp3Name(const char* name) {
  const std::size_t n = std::strlen(name);
  return n >= 4 && strcasecmp(name + n - 4, ".mp3") == 0;
}

// Calls visit(std::string&&) for each file, inline so that the one-thread floor keeps its
// walk and reads interleaved at no cost.
template <typename Visit>
void WalkMp3Files(const std::string& dir, Visit& visit) {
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
      WalkMp3Files(path, visit);
    } else if (type == DT_REG && IsMp3Name(name)) {
      visit(std::move(path));
    }
  }
  closedir(d);
}

// The directory argument without its trailing slashes, so that paths join with one.
inline std::string TrimmedRoot(const char* arg) {
  std::string root = arg;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

}  // namespace quavora::bench
