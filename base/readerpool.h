#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace quavora {

template <class Slot>
class OrderedReadAhead;

// A few threads that read ahead of one consumer. The consumer works through an
// OrderedReadAhead (base/orderedreadahead.h), which gives the pool its jobs and takes their
// results back in its own order. A pool serves one read-ahead at a time: one that begins while
// another lives ends the program, since both would share one ring of jobs. Its threads, started
// with the first read-ahead that needs them, serve every later one until the pool goes.
//
// Waking a thread costs about as much as reading a cached file, so the pool wakes no more
// readers than the jobs waiting call for, a reader looks for new jobs a little while before it
// sleeps, and a consumer that needs a job no reader has started runs it itself. From a cold
// disk the jobs pile up and every reader is woken.
//
// With one reader there is no thread: the read-ahead runs each job on the consumer's thread
// when it is taken, which is the plain sequential loop.
//
// A system that refuses to start a thread (out of memory, a limit on threads) leaves the pool
// with the readers it has started, or none: it goes on with them, and without any the consumer
// runs every job itself, so a search works wherever one thread can read. A job that throws
// (std::bad_alloc) on a reader throws again on the consumer's thread, from the Take that gives
// its slot, as if it had run there.
//
// A slow medium (a network share, answering each request after a round trip) turns this round:
// a read there costs far more than a wake-up, and the more reads are in flight, the sooner they
// are all done. So a pool told of one times its readers' jobs, and while they take longer than
// `slowRead` each, it wakes a reader for every job waiting and starts more readers, up to
// `mostReaders`, as the jobs waiting call for them.
struct SlowMedium {
  int mostReaders = 0;  // never more readers than the pool starts with while not above these
  std::chrono::nanoseconds slowRead{0};
};

class ReaderPool {
 public:
  ReaderPool(int readers, std::size_t window, SlowMedium slow = {});
  ~ReaderPool();
  ReaderPool(const ReaderPool&) = delete;
  ReaderPool& operator=(const ReaderPool&) = delete;

  // The readers the pool starts with.
  int readers() const { return readers_; }
  // The readers it has started so far, more than it started with after slow reads.
  int started() const { return started_; }
  // The jobs a read-ahead may have released to the readers and not yet taken: 1 without
  // threads.
  std::size_t window() const { return window_; }

 private:
  template <class Slot>
  friend class OrderedReadAhead;

  // What the pool knows of a job; a read-ahead's slot is built around it.
  struct Job {
    // The job's ticket once it has run: its number in the run, plus one.
    std::atomic<std::uint32_t> done{0};
    // What the job threw, stored before its ticket, for the consumer to throw again.
    std::exception_ptr error;
  };
  using Runner = std::function<void(Job&)>;

  // Starts the run of a read-ahead (fewer than 2^31 jobs); none may be live.
  void Begin(Runner run);
  // Ends the run: Stop, and the pool is free for the next read-ahead.
  void End();
  // Numbers the job in the run and returns its ticket; it may start once published. At most
  // `window` jobs are staged and not yet taken by the consumer.
  std::uint32_t Stage(Job& job);
  // Every job staged may start.
  void Publish();
  // Returns true once the job of the ticket has run, here if no reader has started it; false
  // when a stop dropped it first. What a job threw is left in its `error`.
  bool Await(Job& job, std::uint32_t ticket);
  // No job of the run starts from now on; returns once those running have ended.
  void Stop();

  void RunJob(Job& job) noexcept;
  bool HasWork() const;
  bool TryClaim(Job*& job, std::uint32_t& ticket);
  void LeaveRun();
  void WakeIfBehind();
  void GrowIfSlow();
  void StartReaders(int count);
  bool TimesReads() const { return slowRead_.count() > 0; }
  bool Slow() const;
  void NoteReadTime(std::chrono::nanoseconds took);
  bool AwaitWork();
  void Work();

  int readers_;
  int mostReaders_;
  std::chrono::nanoseconds slowRead_;
  std::size_t window_;
  Runner run_;
  std::vector<std::thread> threads_;
  // Job k of the run is queue_[k % window_] from its staging until it is claimed.
  std::unique_ptr<std::atomic<Job*>[]> queue_;
  std::uint32_t staged_ = 0;  // the consumer's: the jobs numbered in this run
  // The stop bit (63), the jobs published (bits 32-62) and those claimed (bits 0-31), in one
  // word: see readerpool.cpp.
  std::atomic<std::uint64_t> counters_{0};
  // Readers between looking for a job and having finished it.
  std::atomic<std::uint32_t> running_{0};
  // Bumped to wake sleeping readers, who wait for it to change.
  std::atomic<std::uint32_t> wakeUps_{0};
  std::atomic<int> sleeping_{0};
  std::atomic<bool> closing_{false};
  // Between a read-ahead's Begin and its End.
  std::atomic<bool> live_{false};
  // The threads started, which only the consumer starts.
  std::atomic<int> started_{0};
  // The consumer's: the system refused a thread, so the pool starts no more.
  bool startRefused_ = false;
  // A running mean of the time the readers' jobs take, in nanoseconds, kept only while the
  // pool may grow; its updates may race, as it only steers the wake-ups.
  std::atomic<std::int64_t> readTime_{0};
};

}  // namespace quavora
