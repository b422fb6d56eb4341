// The walk every bench program shares: each "*.mp3" regular file (any case) below a
// directory, or each file of the formats the program reads, in the order the directories give
// their entries, as "dir/name" paths.

#pragma once

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace quavora::bench {

inline bool IsMp3Name(const char* name) {
  const std::size_t n = std::strlen(name);
  return n >= 4 && strcasecmp(name + n - 4, ".mp3") == 0;
}

inline bool EndsWithIgnoringCase(const char* name, std::size_t n, const char* extension) {
  const std::size_t k = std::strlen(extension);
  return n >= k && strcasecmp(name + n - k, extension) == 0;
}

// The names of every format quavora-search --all-formats lists.
inline bool IsAnyFormatName(const char* name) {
  const std::size_t n = std::strlen(name);
  for (const char* extension : {".mp3", ".flac", ".ogg", ".oga", ".opus", ".m4a", ".m4b"}) {
    if (EndsWithIgnoringCase(name, n, extension)) return true;
  }
  return false;
}

// Calls visit(std::string&&) for each regular file whose name wanted(name) takes, inline so
// that the one-thread floor keeps its walk and reads interleaved at no cost.
template <typename Wanted, typename Visit>
void WalkFiles(const std::string& dir, Wanted& wanted, Visit& visit) {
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
      WalkFiles(path, wanted, visit);
    } else if (type == DT_REG && wanted(name)) {
      visit(std::move(path));
    }
  }
  closedir(d);
}

template <typename Visit>
void WalkMp3Files(const std::string& dir, Visit& visit) {
  WalkFiles(dir, IsMp3Name, visit);
}

// The directory argument without its trailing slashes, so that paths join with one.
inline std::string TrimmedRoot(const char* arg) {
  std::string root = arg;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

}  // namespace quavora::bench
