#include "base/readerpool.h"

#include <algorithm>
#include <utility>

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

namespace quavora {

namespace {

// How often an idle reader, or a waiting consumer, looks again before it sleeps; each look
// gives the CPU away, so on a machine with few cores the others run meanwhile.
constexpr int kLooksBeforeSleep = 64;
// Jobs waiting per awake reader before one more is woken.
constexpr std::uint64_t kJobsPerAwakeReader = 2;

constexpr std::uint64_t kLowBits = 0xFFFFFFFFu;

// A signal sent to the program (an interrupt, a termination) is taken by the thread that
// started the search, as it was before there were readers: the readers are started with every
// signal blocked that is not the report of a thread's own fault, and keep that mask.
class ReaderSignalMask {
 public:
  ReaderSignalMask() {
#ifndef _WIN32
    sigset_t signals;
    sigfillset(&signals);
    for (const int own : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
      sigdelset(&signals, own);
    }
    pthread_sigmask(SIG_BLOCK, &signals, &previous_);
#endif
  }
  ~ReaderSignalMask() {
#ifndef _WIN32
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
#endif
  }
  ReaderSignalMask(const ReaderSignalMask&) = delete;
  ReaderSignalMask& operator=(const ReaderSignalMask&) = delete;

 private:
#ifndef _WIN32
  sigset_t previous_;
#endif
};

std::uint64_t ReleasedOf(std::uint64_t counters) { return counters >> 32; }
std::uint64_t ClaimedOf(std::uint64_t counters) { return counters & kLowBits; }

}  // namespace

ReaderPool::ReaderPool(int readers, std::size_t window)
    : readers_(std::max(readers, 1)),
      window_(readers_ > 1 ? std::max<std::size_t>(window, 1) : 1),
      finished_(new std::atomic<std::uint64_t>[window_]) {
  for (std::size_t k = 0; k < window_; ++k) finished_[k] = 0;
}

ReaderPool::~ReaderPool() {
  End();
  stopping_ = true;
  { std::lock_guard<std::mutex> lock(mutex_); }
  workReady_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ReaderPool::Begin(Job job) {
  End();
  job_ = std::move(job);
  if (readers_ == 1) return;
  counters_ = 0;
  for (std::size_t k = 0; k < window_; ++k) finished_[k] = 0;
  if (threads_.empty()) {
    const ReaderSignalMask mask;
    threads_.reserve(static_cast<std::size_t>(readers_));
    for (int k = 0; k < readers_; ++k) threads_.emplace_back([this] { Work(); });
  }
}

void ReaderPool::Release(std::uint64_t end) {
  if (readers_ == 1) return;
  std::uint64_t counters = counters_.load();
  for (;;) {
    if (end <= ReleasedOf(counters)) return;
    if (counters_.compare_exchange_weak(counters, (end << 32) | ClaimedOf(counters))) break;
  }
  WakeIfBehind();
}

void ReaderPool::WaitFor(std::uint64_t k) {
  if (readers_ == 1) {
    job_(k);
    return;
  }
  Release(k + 1);
  std::atomic<std::uint64_t>& finished = finished_[k % window_];
  if (finished == k + 1) return;
  if (TryClaimExactly(k)) {
    job_(k);
    finished = k + 1;
    return;
  }
  for (int look = 0; look < kLooksBeforeSleep; ++look) {
    if (finished == k + 1) return;
    std::this_thread::yield();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  awaited_ = k;
  consumerWaits_ = true;
  jobDone_.wait(lock, [&] { return finished == k + 1; });
  consumerWaits_ = false;
}

void ReaderPool::End() {
  if (readers_ == 1 || threads_.empty()) return;
  // No job starts from now on: the released count falls to the claimed one.
  std::uint64_t counters = counters_.load();
  while (!counters_.compare_exchange_weak(counters,
                                          (ClaimedOf(counters) << 32) | ClaimedOf(counters))) {
  }
  if (running_ == 0) return;
  std::unique_lock<std::mutex> lock(mutex_);
  ending_ = true;
  jobDone_.wait(lock, [&] { return running_ == 0; });
  ending_ = false;
}

bool ReaderPool::HasWork() const {
  const std::uint64_t counters = counters_.load();
  return ClaimedOf(counters) < ReleasedOf(counters);
}

bool ReaderPool::TryClaim(std::uint64_t& k) {
  std::uint64_t counters = counters_.load();
  while (ClaimedOf(counters) < ReleasedOf(counters)) {
    if (counters_.compare_exchange_weak(counters, counters + 1)) {
      k = ClaimedOf(counters);
      return true;
    }
  }
  return false;
}

// The consumer takes the job it waits for when no reader has: jobs are claimed in order, so
// that is when the claimed count stands at it.
bool ReaderPool::TryClaimExactly(std::uint64_t k) {
  std::uint64_t counters = counters_.load();
  while (ClaimedOf(counters) == k && k < ReleasedOf(counters)) {
    if (counters_.compare_exchange_weak(counters, counters + 1)) return true;
  }
  return false;
}

void ReaderPool::Finish(std::uint64_t k) {
  finished_[k % window_] = k + 1;
  if (consumerWaits_ && awaited_ == k) {
    { std::lock_guard<std::mutex> lock(mutex_); }
    jobDone_.notify_all();
  }
}

void ReaderPool::LeaveRun() {
  if (running_.fetch_sub(1) == 1 && ending_) {
    { std::lock_guard<std::mutex> lock(mutex_); }
    jobDone_.notify_all();
  }
}

// One more reader is woken while the jobs waiting outnumber what the awake ones keep up with.
void ReaderPool::WakeIfBehind() {
  const int sleeping = sleeping_;
  if (sleeping == 0) return;
  const std::uint64_t counters = counters_.load();
  const std::uint64_t waiting =
      ReleasedOf(counters) - std::min(ClaimedOf(counters), ReleasedOf(counters));
  const auto awake = static_cast<std::uint64_t>(readers_ - sleeping);
  if (waiting == 0 || waiting <= kJobsPerAwakeReader * awake) return;
  { std::lock_guard<std::mutex> lock(mutex_); }
  workReady_.notify_one();
}

// False when the pool is stopping.
bool ReaderPool::AwaitWork() {
  for (int look = 0; look < kLooksBeforeSleep; ++look) {
    if (stopping_) return false;
    if (HasWork()) return true;
    std::this_thread::yield();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  ++sleeping_;
  workReady_.wait(lock, [&] { return stopping_ || HasWork(); });
  --sleeping_;
  return !stopping_;
}

void ReaderPool::Work() {
  for (;;) {
    ++running_;
    std::uint64_t k = 0;
    if (TryClaim(k)) {
      WakeIfBehind();
      job_(k);
      Finish(k);
      LeaveRun();
      continue;
    }
    LeaveRun();
    if (!AwaitWork()) return;
  }
}

}  // namespace quavora
