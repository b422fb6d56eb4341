#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quavora {

// Everything the results window is given at the end of a run with hits.
struct ResultsHandOver {
  std::string caption;
  std::string saveTitle;
  std::vector<std::string> lines;  // lines[k - 1] is result line k
  // paths[k - 1] is the full path of the file of line k, the file that entry k of the run's
  // resultToFile names: the window opens these, so it needs neither the array nor the list file.
  std::vector<std::string> paths;
  std::int32_t hitCount = 0;
};

// Where the result lines of a run go: the results window, or the command line.
class ResultsSink {
 public:
  virtual ~ResultsSink() = default;
  virtual void ShowResultLines(ResultsHandOver handOver) = 0;
};

}  // namespace quavora
