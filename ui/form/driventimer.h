#pragma once

#include <chrono>
#include <functional>

namespace quavora {

// A repeating timer on a clock that moves only when it is told to: the clock of the window in
// memory, and of a real window whose clock a test drives.
class DrivenTimer {
 public:
  void Start(std::chrono::milliseconds interval, std::function<void()> tick);
  void Stop();
  bool Running() const { return static_cast<bool>(tick_); }
  // Moves the clock on by `time`, ticking once for every interval that ends on the way; a tick
  // may stop the timer, or start it anew.
  void Advance(std::chrono::milliseconds time);

 private:
  std::chrono::milliseconds interval_{0};
  std::chrono::milliseconds sinceTick_{0};
  std::function<void()> tick_;
};

}  // namespace quavora
