#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "search/runcontrol.h"
#include "search/searchstate.h"

namespace quavora::testing {

// A test's hold on a run: the run waits at the stage until the test lets it go or the run is
// asked to stop, so a test sees the run in that stage whatever the timing. Given to the search
// environment as its onStage (OnStage); a run without one never waits. The run passes the
// stage once, the first time; it waits there only once.
class SearchHold {
 public:
  explicit SearchHold(RunStage stage) : stage_(stage) {}

  // A hold that a stop does not end, as a read that never returns: only Release ends it.
  static constexpr bool kDeafToStop = true;
  SearchHold(RunStage stage, bool deafToStop) : stage_(stage), deafToStop_(deafToStop) {}

  // For SearchEnvironment::onStage; the hold outlives the runs it is given to.
  std::function<void(RunStage, const RunControl*)> OnStage() {
    return [this](RunStage stage, const RunControl* control) { At(stage, control); };
  }

  // The test: true once the run waits at the stage, false when it has not come there within
  // `patience`.
  bool AwaitHeld(std::chrono::milliseconds patience = std::chrono::minutes(2)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, patience, [this] { return held_; });
  }
  void Release() {
    const std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  static constexpr std::chrono::milliseconds kLookForStop{5};

  // The run, at each stage it comes to.
  void At(RunStage stage, const RunControl* control) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stage != stage_ || passed_) return;
    held_ = true;
    changed_.notify_all();
    // A stop comes without a word to the hold, so the hold looks for it now and then.
    while (!released_ && (deafToStop_ || !(control != nullptr && control->StopRequested())))
      changed_.wait_for(lock, kLookForStop);
    held_ = false;
    passed_ = true;
  }

  const RunStage stage_;
  const bool deafToStop_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
  bool passed_ = false;
};

}  // namespace quavora::testing
