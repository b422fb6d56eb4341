#pragma once

#include <string>
#include <vector>

#include "search/listfile.h"
#include "search/listfileidentity.h"

namespace quavora::testing {

// Writes the lines as a new list file through a ListFileWriter, as a listing would. Returns the
// system's description of a failure, empty on success.
inline std::string WriteListFile(const std::string& path, const std::vector<std::string>& lines,
                                 ListFileIdentity* written = nullptr) {
  ListFileWriter writer(path);
  for (const std::string& line : lines) writer.Add(line);
  ListFileIdentity identity;
  std::string failure = writer.Commit(identity);
  if (written != nullptr) *written = identity;
  return failure;
}

}  // namespace quavora::testing
