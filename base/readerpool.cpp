#include "base/readerpool.h"

#include <algorithm>
#include <utility>

namespace quavora {

ReaderPool::ReaderPool(int readers, std::size_t window)
    : readers_(std::max(readers, 1)), window_(readers_ > 1 ? std::max<std::size_t>(window, 1) : 1) {
  finished_.assign(window_, 0);
}

ReaderPool::~ReaderPool() {
  End();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  workReady_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ReaderPool::Begin(Job job) {
  End();
  job_ = std::move(job);
  if (readers_ == 1) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = claimed_ = 0;
    std::fill(finished_.begin(), finished_.end(), 0);
  }
  if (threads_.empty()) {
    threads_.reserve(static_cast<std::size_t>(readers_));
    for (int k = 0; k < readers_; ++k) threads_.emplace_back([this] { Work(); });
  }
}

// One idle reader is woken; a reader that takes a job while more are waiting wakes the next,
// so a batch wakes as many readers as it has jobs, not all of them at once.
void ReaderPool::Release(std::uint64_t end) {
  if (readers_ == 1) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (end <= released_) return;
    released_ = end;
    wake = idle_ > 0;
  }
  if (wake) workReady_.notify_one();
}

void ReaderPool::WaitFor(std::uint64_t k) {
  if (readers_ == 1) {
    job_(k);
    return;
  }
  Release(k + 1);
  std::unique_lock<std::mutex> lock(mutex_);
  const std::size_t slot = static_cast<std::size_t>(k % window_);
  if (finished_[slot] == k + 1) return;
  awaited_ = k;
  waiting_ = true;
  jobDone_.wait(lock, [&] { return finished_[slot] == k + 1; });
  waiting_ = false;
}

void ReaderPool::End() {
  if (readers_ == 1 || threads_.empty()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  released_ = claimed_;
  if (running_ == 0) return;
  ending_ = true;
  jobDone_.wait(lock, [&] { return running_ == 0; });
  ending_ = false;
}

void ReaderPool::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    while (!stopping_ && claimed_ >= released_) {
      ++idle_;
      workReady_.wait(lock);
      --idle_;
    }
    if (stopping_) return;
    const std::uint64_t k = claimed_++;
    ++running_;
    const bool wakeAnother = claimed_ < released_ && idle_ > 0;
    lock.unlock();
    if (wakeAnother) workReady_.notify_one();
    job_(k);
    lock.lock();
    --running_;
    finished_[static_cast<std::size_t>(k % window_)] = k + 1;
    if ((waiting_ && awaited_ == k) || (ending_ && running_ == 0)) jobDone_.notify_one();
  }
}

}  // namespace quavora
