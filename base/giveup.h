#pragma once

#include <atomic>

namespace quavora {

// What a read in flight gives up on. A read on a slow medium makes several requests, a round
// trip each; once the search it serves is stopped the rest are of no use, so the read looks at
// this between them and ends where it is, with nothing of use made. The read-ahead hands one to
// each read it runs (base/orderedreadahead.h), and never hands out a slot whose read gave up.
// One made empty never gives up.
class GiveUp {
 public:
  GiveUp() = default;
  // Gives up once `stop` is set; none when it is null.
  explicit GiveUp(const std::atomic<bool>* stop) : stop_(stop) {}

  bool Now() const { return stop_ != nullptr && stop_->load(); }

 private:
  const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace quavora
