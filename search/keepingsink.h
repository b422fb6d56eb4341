#pragma once

#include <optional>
#include <utility>

#include "search/resultssink.h"

namespace quavora {

// A results sink that keeps the hand-over of a run for its owner to take once the run has
// ended: the command line prints the lines then, a window takes them from its run's thread.
class KeepingSink final : public ResultsSink {
 public:
  explicit KeepingSink(bool takesTagValues, bool takesAudio = false)
      : takesTagValues_(takesTagValues), takesAudio_(takesAudio) {}
  void ShowResultLines(ResultsHandOver handOver) override { kept_ = std::move(handOver); }
  bool TakesTagValues() const override { return takesTagValues_; }
  bool TakesAudioProperties() const override { return takesAudio_; }
  // What the last run handed over, if it did; the sink keeps nothing after.
  std::optional<ResultsHandOver> Take() { return std::exchange(kept_, std::nullopt); }

 private:
  bool takesTagValues_;
  bool takesAudio_;
  std::optional<ResultsHandOver> kept_;
};

}  // namespace quavora
