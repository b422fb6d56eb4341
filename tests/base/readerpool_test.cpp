#include "base/readerpool.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace quavora {
namespace {

// Jobs that end in another order than they start: every third one takes a little longer.
void Stagger(std::uint64_t k) {
  if (k % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

struct Shape {
  int readers;
  std::size_t window;
};

class ReaderPoolShapes : public ::testing::TestWithParam<Shape> {};

// The consumer fills a slot, releases its job, and reads the slot once the job has run: every
// job runs once, on its own slot, and the consumer sees each result in order.
TEST_P(ReaderPoolShapes, EveryJobRunsOnceAndIsTakenInOrder) {
  ReaderPool pool(GetParam().readers, GetParam().window);
  constexpr std::uint64_t kJobs = 1000;
  std::vector<std::uint64_t> input(pool.window());
  std::vector<std::uint64_t> output(pool.window());
  std::vector<std::atomic<int>> runs(kJobs);
  pool.Begin([&](std::uint64_t k) {
    Stagger(k);
    ++runs[k];
    output[k % output.size()] = input[k % input.size()] * 2;
  });
  std::uint64_t put = 0;
  for (std::uint64_t k = 0; k < kJobs; ++k) {
    while (put < kJobs && put - k < pool.window()) {
      input[put % input.size()] = put + 7;
      ++put;
    }
    pool.Release(put);
    pool.WaitFor(k);
    ASSERT_EQ(output[k % output.size()], (k + 7) * 2) << "job " << k;
  }
  pool.End();
  for (std::uint64_t k = 0; k < kJobs; ++k) EXPECT_EQ(runs[k].load(), 1) << "job " << k;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReaderPoolShapes,
                         ::testing::Values(Shape{1, 256}, Shape{2, 4}, Shape{2, 256}, Shape{16, 1},
                                           Shape{16, 16}, Shape{16, 256}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::to_string(info.param.readers) + "Readers" +
                                  std::to_string(info.param.window) + "Slots";
                         });

TEST(ReaderPool, OneReaderRunsEachJobOnTheConsumersThreadWhenWaitedFor) {
  ReaderPool pool(1, 256);
  EXPECT_EQ(pool.window(), 1u);
  std::vector<std::uint64_t> order;
  std::thread::id ranOn;
  pool.Begin([&](std::uint64_t k) {
    order.push_back(k);
    ranOn = std::this_thread::get_id();
  });
  pool.Release(3);
  EXPECT_TRUE(order.empty());
  pool.WaitFor(0);
  pool.WaitFor(1);
  EXPECT_EQ(order, (std::vector<std::uint64_t>{0, 1}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// A pass that stops early ends its run: the jobs that had not started never do, none is
// running afterwards, and the next run's jobs are the only ones that run from then on, on
// the threads the first run started (or on the consumer's, which runs a job it waits for
// when no reader has taken it).
TEST(ReaderPool, EndDropsTheJobsNotStartedAndTheThreadsServeTheNextRun) {
  constexpr int kReaders = 4;
  ReaderPool pool(kReaders, 64);
  std::atomic<int> running{0};
  std::atomic<int> firstRuns{0};
  std::mutex idsMutex;
  std::set<std::thread::id> ids;
  const std::thread::id consumer = std::this_thread::get_id();
  auto note = [&] {
    std::lock_guard<std::mutex> lock(idsMutex);
    if (std::this_thread::get_id() != consumer) ids.insert(std::this_thread::get_id());
  };
  pool.Begin([&](std::uint64_t) {
    ++running;
    note();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ++firstRuns;
    --running;
  });
  pool.Release(64);
  pool.WaitFor(0);
  pool.End();
  EXPECT_EQ(running.load(), 0);
  const int ranBeforeEnd = firstRuns.load();
  EXPECT_GE(ranBeforeEnd, 1);
  EXPECT_LE(ranBeforeEnd, 64);

  std::atomic<int> secondRuns{0};
  pool.Begin([&](std::uint64_t) {
    note();
    ++secondRuns;
  });
  pool.Release(10);
  for (std::uint64_t k = 0; k < 10; ++k) pool.WaitFor(k);
  pool.End();
  EXPECT_EQ(secondRuns.load(), 10);
  EXPECT_EQ(firstRuns.load(), ranBeforeEnd);
  EXPECT_LE(ids.size(), static_cast<std::size_t>(kReaders));
}

#ifndef _WIN32
bool Blocked(int signal) {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

// An interrupt or a termination reaches the thread that searches, as it did before there were
// readers; a reader's own fault is still reported to it.
TEST(ReaderPool, ReadersLeaveTheProgramsSignalsToTheThreadThatStartedThem) {
  ReaderPool pool(4, 8);
  std::atomic<int> readerBlocks{0};
  std::atomic<int> readerFaults{0};
  std::atomic<int> readerJobs{0};
  const std::thread::id consumer = std::this_thread::get_id();
  pool.Begin([&](std::uint64_t) {
    if (std::this_thread::get_id() == consumer) {
      // A job the consumer took itself waits until a reader has run one.
      while (readerJobs == 0) std::this_thread::yield();
      return;
    }
    if (Blocked(SIGINT) && Blocked(SIGTERM) && Blocked(SIGHUP)) ++readerBlocks;
    if (Blocked(SIGSEGV) || Blocked(SIGBUS)) ++readerFaults;
    ++readerJobs;
  });
  pool.Release(8);
  for (std::uint64_t k = 0; k < 8; ++k) pool.WaitFor(k);
  pool.End();
  EXPECT_GE(readerJobs.load(), 1);
  EXPECT_EQ(readerBlocks.load(), readerJobs.load());
  EXPECT_EQ(readerFaults.load(), 0);
  EXPECT_FALSE(Blocked(SIGINT));
  EXPECT_FALSE(Blocked(SIGTERM));
}
#endif

TEST(ReaderPool, APoolDestroyedWithJobsReleasedJoinsItsThreads) {
  std::atomic<int> runs{0};
  {
    ReaderPool pool(8, 32);
    pool.Begin([&](std::uint64_t) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++runs;
    });
    pool.Release(32);
  }
  const int afterwards = runs.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(runs.load(), afterwards);
  EXPECT_LE(afterwards, 32);
}

}  // namespace
}  // namespace quavora
