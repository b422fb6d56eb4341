#include "platform/descriptorbudget.h"

#include <algorithm>
#include <chrono>

namespace quavora {

namespace {

constexpr int kFewestForReads = 2;
constexpr int kLeastMargin = 8;
constexpr int kMarginShare = 8;  // an eighth of the limit is left to the rest of the program
// A waiting read looks at its stop this often.
constexpr std::chrono::milliseconds kStopLook{10};

}  // namespace

int DescriptorBudgetFor(DescriptorLimit limit) {
  const int margin = std::max(kLeastMargin, limit.most / kMarginShare);
  return std::max(kFewestForReads, limit.most - limit.open - margin);
}

DescriptorBudget& DescriptorBudget::Process() {
  static DescriptorBudget budget(DescriptorBudgetFor(ProcessDescriptorLimit()));
  return budget;
}

DescriptorBudget::DescriptorBudget(int total)
    : total_(std::max(kFewestForReads, total)),
      mostKept_(std::min(total_ / 2, total_ - kFewestForReads)),
      free_(total_) {}

bool DescriptorBudget::Take(int count, GiveUp abandon) {
  count = std::min(count, total_);
  const auto tryTake = [this, count] {
    int free = free_.load();
    while (free >= count) {
      if (free_.compare_exchange_weak(free, free - count)) return true;
    }
    return false;
  };
  if (tryTake()) return true;
  std::unique_lock<std::mutex> lock(mutex_);
  // Counted before the second look, so that a read giving back after it wakes this one; the
  // time limit looks at the stop.
  ++waiting_;
  bool taken = false;
  while (!(taken = tryTake()) && !abandon.Now()) freed_.wait_for(lock, kStopLook);
  --waiting_;
  return taken;
}

void DescriptorBudget::Give(int count) {
  free_ += std::min(count, total_);
  WakeWaiting();
}

void DescriptorBudget::WakeWaiting() {
  if (waiting_.load() == 0) return;
  // A waiting read looks at what is free under the lock and then waits: passing through the
  // lock puts this wake-up after its look, so it is not lost.
  mutex_.lock();
  mutex_.unlock();
  freed_.notify_all();
}

bool DescriptorBudget::Keep() {
  int kept = kept_.load();
  while (kept < mostKept_) {
    if (kept_.compare_exchange_weak(kept, kept + 1)) return true;
  }
  return false;
}

void DescriptorBudget::GiveKept() {
  --kept_;
  Give(1);
}

}  // namespace quavora
