#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "search/resultssink.h"

namespace quavora::testing {

// A results sink that keeps every hand-over of the runs it serves, in order.
class RecordingSink : public ResultsSink {
 public:
  void ShowResultLines(ResultsHandOver handOver) override {
    handOvers.push_back(std::move(handOver));
  }

  bool TakesTagValues() const override { return takesTagValues; }
  bool TakesAudioProperties() const override { return takesAudio; }

  std::size_t Calls() const { return handOvers.size(); }
  // The last hand-over; an empty one when there was none.
  const ResultsHandOver& Last() const {
    static const ResultsHandOver none;
    return handOvers.empty() ? none : handOvers.back();
  }

  std::vector<ResultsHandOver> handOvers;
  bool takesTagValues = false;  // as a results window does, for its playlists
  bool takesAudio = false;      // as --json does
};

}  // namespace quavora::testing
