#pragma once

#include <string>
#include <string_view>

#include "base/paths.h"

namespace quavora {

// What a search looks at: the files in its directory, and below it when subdirectories are
// included. Made once per run from the request; the evaluation pass, the progress count, the
// stale-tree check and the skips told again all ask it. Paths are compared byte for byte, case
// distinct, so "C:\Music2\x.mp3" is never in the scope of "C:\Music".
class SearchScope {
 public:
  SearchScope(std::string_view directory, bool includeSubdirs, PathStyle style)
      : prefix_(DirectoryPrefix(directory, style)),
        includeSubdirs_(includeSubdirs),
        style_(style) {}

  // A list line, or a listed file's path: the line up to its last separator is the directory
  // it lies in.
  bool HoldsFile(std::string_view path) const { return Holds(LineDirectory(path, style_)); }

  // A directory, by its path or by its directory prefix: "C:\Music\Rock" and "C:\Music\Rock\"
  // are the same directory.
  bool HoldsDirectory(std::string_view dir) const {
    const char separator = PrefixSeparator(style_);
    if (!dir.empty() && dir.back() == separator) return Holds(dir);
    // The directory's prefix is `dir` and one separator, which the prefix of the search
    // directory ends with too; compared without making it.
    const std::string_view own(prefix_.data(), prefix_.size() - 1);
    return includeSubdirs_ ? dir == own || dir.starts_with(prefix_) : dir == own;
  }

 private:
  bool Holds(std::string_view dirPrefix) const {
    return includeSubdirs_ ? dirPrefix.starts_with(prefix_) : dirPrefix == prefix_;
  }

  std::string prefix_;  // ends with the prefix separator
  bool includeSubdirs_;
  PathStyle style_;
};

}  // namespace quavora
