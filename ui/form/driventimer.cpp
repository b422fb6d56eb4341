#include "ui/form/driventimer.h"

#include <utility>

namespace quavora {

void DrivenTimer::Start(std::chrono::milliseconds interval, std::function<void()> tick) {
  interval_ = interval > std::chrono::milliseconds(0) ? interval : std::chrono::milliseconds(1);
  sinceTick_ = std::chrono::milliseconds(0);
  tick_ = std::move(tick);
}

void DrivenTimer::Stop() { tick_ = nullptr; }

void DrivenTimer::Advance(std::chrono::milliseconds time) {
  while (Running() && sinceTick_ + time >= interval_) {
    time -= interval_ - sinceTick_;
    sinceTick_ = std::chrono::milliseconds(0);
    // The tick runs from a copy, so that it may stop or replace the timer.
    const std::function<void()> tick = tick_;
    tick();
  }
  if (Running()) sinceTick_ += time;
}

}  // namespace quavora
