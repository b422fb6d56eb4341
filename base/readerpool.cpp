#include "base/readerpool.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <system_error>
#include <utility>

#include "base/atomicwait.h"
#include "base/signalmask.h"
#include "base/threadstart.h"

namespace quavora {

// How the pool keeps its rules, so that no caller has to.
//
// Jobs are numbered in the order the consumer stages them, and counters_ holds, in one word, the
// number of jobs published, the number claimed, and the stop bit. A job is claimed by whoever
// moves the claimed count past its number, a reader or the consumer, so claims are in order.
// That gives three things:
//  - The jobs not yet claimed are the numbers from the claimed count up to the staged one. The
//    read-ahead never has more than `window` jobs staged and not taken, so a ring of `window`
//    entries holds them all, and an entry is written again only after its job was claimed. A
//    claimer reads the entry before its compare-exchange, which succeeds only while that job is
//    still unclaimed, so the entry it read was the job's.
//  - The consumer tells from the claimed count alone whether a job has started. One that has
//    not, it claims and runs itself, together with any unclaimed job before it; so it only ever
//    waits for a running job, which ends without anybody's help. That is why the consumer
//    always gets on, whether readers are awake or not, and why the wake-up policy below is free
//    to leave readers asleep.
//  - The stop bit, in the same word, fails every later claim and publication at once.
//
// No wake-up is lost; each case is closed by sequentially consistent operations on two words,
// of which at least one side sees the other's store:
//  - A reader about to sleep loads wakeUps_, counts itself in sleeping_, then looks for work.
//    A publisher stores counters_, then reads sleeping_ and, to wake a reader, bumps wakeUps_.
//    Either the reader finds the work, or the publisher sees the sleeper, and then the bump
//    makes the reader's wait for the old wakeUps_ return.
//  - Stop sets the stop bit, then reads running_; a reader counts itself in running_, then
//    loads counters_ to claim. Either Stop sees the reader and waits until running_ falls to 0
//    (the last one out wakes it), or the reader sees the bit and claims nothing.
//  - The consumer waits for a running job's ticket in the job's done word, which the reader
//    stores before it wakes it. The wait compares the word itself as it sleeps (a futex,
//    WaitOnAddress), so a ticket stored before is seen.
//  - A closing pool sets closing_, then bumps wakeUps_; a reader checks closing_ after it has
//    loaded wakeUps_.
// Every reader of a run is out of running_, with the stop bit set, before Begin resets counters_
// for the next run, so no claim of one run lands in the next. A run is one read-ahead's, from
// its Begin to its End, and Begin refuses a second while one lives (live_), so that only one
// consumer ever stages jobs into the ring.
//
// Readers are started by the consumer's thread only (at the first run, and when a slow medium
// calls for more), so threads_ needs no lock; a reader started during a run joins it as a
// reader woken would, through running_ and counters_, so the cases above hold for it too.
//
// Nothing above counts on a reader being there: the consumer claims and runs any job that no
// reader has claimed. So a pool whose threads the system refused to start (StartReaders)
// keeps every rule with the readers it has, none included, and starts no more.
//
// Every job, whoever runs it, runs through RunJob, which keeps what it throws in the job before
// its ticket is stored; so a throwing job still ends, nobody waits for it in vain, and its
// consumer, who sees the ticket, sees the exception and throws it again from Take.

namespace {

// How often an idle reader, or a waiting consumer, looks again before it sleeps; each look
// gives the CPU away, so on a machine with few cores the others run meanwhile.
constexpr int kLooksBeforeSleep = 64;
// Jobs waiting per awake reader before one more is woken; on a slow medium, one.
constexpr std::uint64_t kJobsPerAwakeReader = 2;
// The weight of a job's time in the running mean: 1 / 8.
constexpr std::int64_t kReadTimeShift = 3;

constexpr std::uint64_t kStopBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kCountMask = 0x7FFFFFFFu;

std::uint64_t PublishedOf(std::uint64_t counters) { return (counters >> 32) & kCountMask; }
std::uint64_t ClaimedOf(std::uint64_t counters) { return counters & kCountMask; }
bool StoppedIn(std::uint64_t counters) { return (counters & kStopBit) != 0; }
bool Claimable(std::uint64_t counters) {
  return !StoppedIn(counters) && ClaimedOf(counters) < PublishedOf(counters);
}

}  // namespace

ReaderPool::ReaderPool(int readers, std::size_t window, SlowMedium slow)
    : readers_(std::max(readers, 1)),
      mostReaders_(readers_ > 1 ? std::max(slow.mostReaders, readers_) : 1),
      slowRead_(slow.slowRead),
      window_(readers_ > 1 ? std::max<std::size_t>(window, 1) : 1),
      queue_(new std::atomic<Job*>[window_]) {
  for (std::size_t k = 0; k < window_; ++k) queue_[k] = nullptr;
}

ReaderPool::~ReaderPool() {
  Stop();
  closing_ = true;
  wakeUps_.fetch_add(1);
  WakeAll(wakeUps_);
  for (std::thread& thread : threads_) thread.join();
}

void ReaderPool::Begin(Runner run) {
  if (live_.exchange(true)) std::abort();
  Stop();
  run_ = std::move(run);
  staged_ = 0;
  counters_ = 0;
  if (readers_ > 1 && threads_.empty()) StartReaders(readers_);
}

void ReaderPool::End() {
  Stop();
  live_ = false;
}

void ReaderPool::StartReaders(int count) {
  if (startRefused_) return;
  // A signal sent to the program is taken by the thread that started the search, as it was
  // before there were readers.
  const SignalsBlockedForNewThreads mask;
  try {
    // Room for every thread first, so that keeping a started one never fails.
    threads_.reserve(static_cast<std::size_t>(mostReaders_));
    for (int k = 0; k < count; ++k) {
      threads_.push_back(StartThread([this] { Work(); }));
      ++started_;
    }
  } catch (const std::system_error&) {
    startRefused_ = true;
  } catch (const std::bad_alloc&) {
    startRefused_ = true;
  }
}

void ReaderPool::RunJob(Job& job) noexcept {
  try {
    run_(job);
  } catch (...) {
    job.error = std::current_exception();
  }
}

std::uint32_t ReaderPool::Stage(Job& job) {
  queue_[staged_ % window_] = &job;
  return ++staged_;
}

void ReaderPool::Publish() {
  std::uint64_t counters = counters_.load();
  for (;;) {
    if (StoppedIn(counters) || PublishedOf(counters) >= staged_) return;
    if (counters_.compare_exchange_weak(counters,
                                        (std::uint64_t{staged_} << 32) | ClaimedOf(counters))) {
      break;
    }
  }
  WakeIfBehind();
  GrowIfSlow();
}

bool ReaderPool::Await(Job& job, std::uint32_t ticket) {
  Publish();
  const std::uint64_t number = ticket - 1;
  for (;;) {
    if (job.done == ticket) return true;
    std::uint64_t counters = counters_.load();
    if (ClaimedOf(counters) > number) break;
    // Everything staged is published, so only a stop leaves an unclaimed job unclaimable.
    if (!Claimable(counters)) return false;
    Job* next = queue_[ClaimedOf(counters) % window_];
    if (counters_.compare_exchange_weak(counters, counters + 1)) {
      RunJob(*next);
      next->done = static_cast<std::uint32_t>(ClaimedOf(counters) + 1);
    }
  }
  for (int look = 0; look < kLooksBeforeSleep; ++look) {
    if (job.done == ticket) return true;
    std::this_thread::yield();
  }
  for (std::uint32_t seen = job.done; seen != ticket; seen = job.done) {
    WaitWhileEqual(job.done, seen);
  }
  return true;
}

void ReaderPool::Stop() {
  counters_.fetch_or(kStopBit);
  for (std::uint32_t running = running_; running != 0; running = running_) {
    WaitWhileEqual(running_, running);
  }
}

bool ReaderPool::HasWork() const { return Claimable(counters_.load()); }

bool ReaderPool::TryClaim(Job*& job, std::uint32_t& ticket) {
  std::uint64_t counters = counters_.load();
  while (Claimable(counters)) {
    Job* next = queue_[ClaimedOf(counters) % window_];
    if (counters_.compare_exchange_weak(counters, counters + 1)) {
      job = next;
      ticket = static_cast<std::uint32_t>(ClaimedOf(counters) + 1);
      return true;
    }
  }
  return false;
}

void ReaderPool::LeaveRun() {
  if (running_.fetch_sub(1) == 1) WakeAll(running_);
}

// One more reader is woken while the jobs waiting outnumber what the awake ones keep up with.
void ReaderPool::WakeIfBehind() {
  const int sleeping = sleeping_;
  if (sleeping == 0) return;
  const std::uint64_t counters = counters_.load();
  if (!Claimable(counters)) return;
  const std::uint64_t waiting = PublishedOf(counters) - ClaimedOf(counters);
  // On a slow medium the awake readers are busy with their reads for a long while: any job
  // waiting wakes one more.
  const auto awake = static_cast<std::uint64_t>(std::max(started_ - sleeping, 0));
  if (!Slow() && waiting <= kJobsPerAwakeReader * awake) return;
  wakeUps_.fetch_add(1);
  WakeOne(wakeUps_);
}

// On a slow medium, readers are started while jobs wait and no reader sleeps.
void ReaderPool::GrowIfSlow() {
  const int started = started_;
  if (startRefused_ || started == 0 || started >= mostReaders_ || sleeping_ != 0 || !Slow()) return;
  const std::uint64_t counters = counters_.load();
  if (!Claimable(counters)) return;
  const std::uint64_t waiting = PublishedOf(counters) - ClaimedOf(counters);
  StartReaders(static_cast<int>(
      std::min<std::uint64_t>(waiting, static_cast<std::uint64_t>(mostReaders_ - started))));
}

bool ReaderPool::Slow() const {
  return TimesReads() && readTime_.load(std::memory_order_relaxed) > slowRead_.count();
}

void ReaderPool::NoteReadTime(std::chrono::nanoseconds took) {
  const std::int64_t mean = readTime_.load(std::memory_order_relaxed);
  readTime_.store(mean + ((took.count() - mean) >> kReadTimeShift), std::memory_order_relaxed);
}

// False when the pool is closing.
bool ReaderPool::AwaitWork() {
  for (int look = 0; look < kLooksBeforeSleep; ++look) {
    if (closing_) return false;
    if (HasWork()) return true;
    std::this_thread::yield();
  }
  std::uint32_t seen = wakeUps_;
  ++sleeping_;
  while (!closing_ && !HasWork()) {
    WaitWhileEqual(wakeUps_, seen);
    seen = wakeUps_;
  }
  --sleeping_;
  return !closing_;
}

void ReaderPool::Work() {
  for (;;) {
    ++running_;
    Job* job = nullptr;
    std::uint32_t ticket = 0;
    if (TryClaim(job, ticket)) {
      WakeIfBehind();
      if (TimesReads()) {
        const auto start = std::chrono::steady_clock::now();
        RunJob(*job);
        NoteReadTime(std::chrono::steady_clock::now() - start);
      } else {
        RunJob(*job);
      }
      job->done = ticket;
      WakeOne(job->done);
      LeaveRun();
      continue;
    }
    LeaveRun();
    if (!AwaitWork()) return;
  }
}

}  // namespace quavora
