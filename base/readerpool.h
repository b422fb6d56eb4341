#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace quavora {

// A few threads that run numbered jobs ahead of one consumer, which takes their results in
// the jobs' order. The consumer owns a ring of `window` slots and job k works on slot
// k % window; it releases jobs as it fills their slots and waits for job k before it reads
// slot k. Reading files overlaps this way while every decision stays on the consumer's
// thread, in order.
//
// Waking a thread costs about as much as reading a cached file, so the pool wakes no more
// readers than the jobs waiting call for, a reader looks for new jobs a little while before
// it sleeps, and a consumer that waits for a job no reader has taken runs it itself. From a
// cold disk the jobs pile up and every reader is woken.
//
// With one reader there is no thread: each job runs on the consumer's thread when it is
// waited for, which is the plain sequential loop.
class ReaderPool {
 public:
  using Job = std::function<void(std::uint64_t job)>;

  ReaderPool(int readers, std::size_t window);
  ~ReaderPool();
  ReaderPool(const ReaderPool&) = delete;
  ReaderPool& operator=(const ReaderPool&) = delete;

  int readers() const { return readers_; }
  // The slots a consumer may fill ahead of the job it waits for: 1 without threads.
  std::size_t window() const { return window_; }

  // Starts a run of jobs numbered from 0 (fewer than 2^32 in one run); the threads start with
  // the first run that needs them and live until the pool is destroyed.
  void Begin(Job job);
  // Jobs below `end` may start. The consumer never releases more than `window` jobs past the
  // last one it has waited for.
  void Release(std::uint64_t end);
  // Returns when job `k` has run; without threads, runs it.
  void WaitFor(std::uint64_t k);
  // Ends the run: jobs not started yet are dropped and running ones are waited for, so the
  // slots may go away afterwards.
  void End();

  // A run of jobs for the life of a scope: begun when made, ended when it goes, however the
  // scope is left. Made after the slots its jobs work on, it goes before them.
  class Run {
   public:
    Run(ReaderPool& pool, Job job) : pool_(pool) { pool_.Begin(std::move(job)); }
    ~Run() { pool_.End(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    ReaderPool& pool_;
  };

 private:
  bool HasWork() const;
  bool TryClaim(std::uint64_t& k);
  bool TryClaimExactly(std::uint64_t k);
  void Finish(std::uint64_t k);
  void LeaveRun();
  void WakeIfBehind();
  bool AwaitWork();
  void Work();

  int readers_;
  std::size_t window_;
  Job job_;
  std::vector<std::thread> threads_;
  // Released jobs in the high 32 bits, claimed ones in the low 32: one word, so that a run
  // that ends can stop every later claim at once.
  std::atomic<std::uint64_t> counters_{0};
  // Readers between looking for a job and having finished it.
  std::atomic<int> running_{0};
  std::atomic<int> sleeping_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> ending_{false};
  std::atomic<bool> consumerWaits_{false};
  std::atomic<std::uint64_t> awaited_{0};
  // finished_[k % window] == k + 1 once job k has run.
  std::unique_ptr<std::atomic<std::uint64_t>[]> finished_;
  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable jobDone_;
};

}  // namespace quavora
