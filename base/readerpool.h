#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quavora {

// A few threads that run numbered jobs ahead of one consumer, which takes their results in
// the jobs' order. The consumer owns a ring of `window` slots and job k works on slot
// k % window; it releases jobs as it fills their slots and waits for job k before it reads
// slot k. Reading files overlaps this way while every decision stays on the consumer's
// thread, in order.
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

  // Starts a run of jobs numbered from 0; the threads start with the first run that needs
  // them and live until the pool is destroyed.
  void Begin(Job job);
  // Jobs below `end` may start. The consumer never releases more than `window` jobs past the
  // last one it has waited for.
  void Release(std::uint64_t end);
  // Returns when job `k` has run; without threads, runs it.
  void WaitFor(std::uint64_t k);
  // Ends the run: jobs not started yet are dropped and running ones are waited for, so the
  // slots may go away afterwards.
  void End();

 private:
  void Work();

  int readers_;
  std::size_t window_;
  Job job_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable jobDone_;
  std::uint64_t released_ = 0;
  std::uint64_t claimed_ = 0;
  std::uint64_t running_ = 0;
  std::uint64_t idle_ = 0;
  // The job the consumer waits for, while it waits, and whether it waits for the end of a run.
  std::uint64_t awaited_ = 0;
  bool waiting_ = false;
  bool ending_ = false;
  bool stopping_ = false;
  // finished_[k % window] == k + 1 once job k has run.
  std::vector<std::uint64_t> finished_;
};

}  // namespace quavora
