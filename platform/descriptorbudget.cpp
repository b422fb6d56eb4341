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

DescriptorBudget::DescriptorBudget(int total) : total_(std::max(kFewestForReads, total)) {}

bool DescriptorBudget::Take(int count, GiveUp abandon) {
  count = std::min(count, total_);
  std::unique_lock<std::mutex> lock(mutex_);
  while (taken_ + count > total_) {
    if (abandon.Now()) return false;
    freed_.wait_for(lock, kStopLook);
  }
  taken_ += count;
  return true;
}

void DescriptorBudget::Give(int count) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    taken_ -= std::min(count, total_);
  }
  freed_.notify_all();
}

bool DescriptorBudget::Keep() {
  const std::lock_guard<std::mutex> lock(mutex_);
  const int mostKept = std::min(total_ / 2, total_ - kFewestForReads);
  if (kept_ >= mostKept) return false;
  ++kept_;
  return true;
}

void DescriptorBudget::GiveKept() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    --kept_;
    --taken_;
  }
  freed_.notify_all();
}

}  // namespace quavora
