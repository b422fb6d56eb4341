#include "base/orderedreadahead.h"

#include <gtest/gtest.h>

#include "base/threadstart.h"

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/threadstart.h"

namespace quavora {
namespace {

// Reads that end in another order than they start: every third one takes a little longer.
void Stagger(std::uint64_t k) {
  if (k % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

struct Shape {
  int readers;
  std::size_t window;
};

class ReadAheadShapes : public ::testing::TestWithParam<Shape> {
 protected:
  ReadAheadShapes() : pool_(GetParam().readers, GetParam().window) {}

  // Called at the start of every read: never more than the window of jobs is read past the
  // ones taken, counting the one being taken.
  void NoteReadStarts() {
    const int ahead = ++started_ - taken_;
    if (ahead > static_cast<int>(pool_.window()) + 1) ++beyondWindow_;
  }
  void NoteTaken() { ++taken_; }

  ReaderPool pool_;
  std::atomic<int> started_{0};
  std::atomic<int> taken_{0};
  std::atomic<int> beyondWindow_{0};
};

struct Numbered {
  std::uint64_t input = 0;
  std::uint64_t output = 0;
};

// The consumer of an evaluation pass: it keeps the window full, and takes the oldest job
// before it puts the next. Every job is read once, on its own slot, and taken in order.
TEST_P(ReadAheadShapes, JobsPutInOrderAreReadOnceAndTakenInOrder) {
  constexpr std::uint64_t kJobs = 1000;
  std::vector<std::atomic<int>> reads(kJobs);
  std::vector<std::uint64_t> taken;
  {
    OrderedReadAhead<Numbered> ahead(&pool_, nullptr, [&](Numbered& slot, GiveUp) {
      NoteReadStarts();
      Stagger(slot.input);
      ++reads[slot.input];
      slot.output = slot.input * 2 + 7;
    });
    auto takeOne = [&] {
      const Numbered* slot = ahead.Take();
      ASSERT_NE(slot, nullptr);
      NoteTaken();
      ASSERT_EQ(slot->output, slot->input * 2 + 7) << "job " << slot->input;
      taken.push_back(slot->input);
    };
    for (std::uint64_t k = 0; k < kJobs; ++k) {
      if (ahead.Full()) takeOne();
      ahead.Put().input = k;
    }
    while (!ahead.Empty()) takeOne();
    EXPECT_EQ(ahead.Take(), nullptr);
  }
  ASSERT_EQ(taken.size(), kJobs);
  for (std::uint64_t k = 0; k < kJobs; ++k) {
    EXPECT_EQ(taken[k], k);
    EXPECT_EQ(reads[k].load(), 1) << "job " << k;
  }
  EXPECT_EQ(beyondWindow_.load(), 0);
}

// A tree of numbered directories: the subdirectories of each, in name order.
std::vector<std::vector<int>> Tree(int count) {
  std::vector<std::vector<int>> subdirs(static_cast<std::size_t>(count));
  std::uint32_t x = 2463534242u;
  int next = 1;
  for (int parent = 0; parent < count && next < count; ++parent) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Mostly a few subdirectories, now and then none or many.
    const int fanOut = x % 7 == 0 ? static_cast<int>(x % 40) : static_cast<int>(x % 4);
    for (int k = 0; k < fanOut && next < count; ++k) {
      subdirs[static_cast<std::size_t>(parent)].push_back(next++);
    }
  }
  return subdirs;
}

void PreOrder(const std::vector<std::vector<int>>& tree, int dir, std::vector<int>& order) {
  order.push_back(dir);
  for (const int sub : tree[static_cast<std::size_t>(dir)]) PreOrder(tree, sub, order);
}

struct Directory {
  int id = 0;
  std::vector<int> subdirs;
};

// The consumer of a walk: a directory's subdirectories are known only once it has been read,
// and come before the directories queued after it. The walk takes the directories depth first,
// as the recursive walk visits them, while the readers are at the directories that follow.
TEST_P(ReadAheadShapes, JobsFoundByAJobComeBeforeTheJobsQueuedAfterIt) {
  const std::vector<std::vector<int>> tree = Tree(1500);
  std::vector<int> expected;
  PreOrder(tree, 0, expected);
  ASSERT_GT(expected.size(), 1000u);
  std::vector<std::atomic<int>> reads(tree.size());
  std::vector<int> order;
  {
    OrderedReadAhead<Directory> ahead(&pool_, nullptr, [&](Directory& dir, GiveUp) {
      NoteReadStarts();
      Stagger(static_cast<std::uint64_t>(dir.id));
      ++reads[static_cast<std::size_t>(dir.id)];
      dir.subdirs = tree[static_cast<std::size_t>(dir.id)];
    });
    ahead.Put().id = 0;
    while (const Directory* dir = ahead.Take()) {
      NoteTaken();
      order.push_back(dir->id);
      // The slot taken stays the consumer's while it puts the jobs it found.
      for (const int sub : dir->subdirs) ahead.PutNext().id = sub;
    }
  }
  EXPECT_EQ(order, expected);
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(reads[k].load(), 1) << "dir " << k;
  EXPECT_EQ(beyondWindow_.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReadAheadShapes,
                         ::testing::Values(Shape{1, 256}, Shape{2, 4}, Shape{2, 256}, Shape{16, 1},
                                           Shape{16, 16}, Shape{16, 256}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::to_string(info.param.readers) + "Readers" +
                                  std::to_string(info.param.window) + "Slots";
                         });

// Without threads, a pool of one reader or none at all: each job is read on the consumer's
// thread when it is taken.
TEST(OrderedReadAhead, WithoutReadersEachJobIsReadOnTheConsumersThreadWhenItIsTaken) {
  ReaderPool pool(1, 256);
  EXPECT_EQ(pool.window(), 1u);
  for (ReaderPool* readers : {&pool, static_cast<ReaderPool*>(nullptr)}) {
    SCOPED_TRACE(readers != nullptr ? "a pool of one reader" : "no pool");
    std::vector<int> order;
    std::set<std::thread::id> threads;
    OrderedReadAhead<int> ahead(readers, nullptr, [&](int& job, GiveUp) {
      order.push_back(job);
      threads.insert(std::this_thread::get_id());
    });
    ahead.Put() = 0;
    EXPECT_TRUE(ahead.Full());
    EXPECT_TRUE(order.empty());
    ASSERT_NE(ahead.Take(), nullptr);
    ahead.Put() = 1;
    ahead.PutNext() = 2;
    ASSERT_NE(ahead.Take(), nullptr);
    ASSERT_NE(ahead.Take(), nullptr);
    EXPECT_EQ(ahead.Take(), nullptr);
    EXPECT_EQ(order, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(threads, (std::set<std::thread::id>{std::this_thread::get_id()}));
  }
}

// A stop from another thread, such as the window's, while the consumer waits in Take: the jobs
// not started never start, the reads running are told to give up and end, and the consumer
// gets no slot. Every read holds on until it is told, so some run when the stop comes and the
// rest wait.
TEST(OrderedReadAhead, AStopFromAnotherThreadDropsTheJobsNotStartedAndEndsTheRunningOnes) {
  constexpr int kReaders = 4;
  constexpr int kJobs = 40;
  ReaderPool pool(kReaders, 64);
  std::atomic<bool> stop{false};
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  std::atomic<bool> gotSlot{true};
  {
    OrderedReadAhead<int> ahead(&pool, &stop, [&](int&, GiveUp giveUp) {
      ++started;
      while (!giveUp.Now()) std::this_thread::yield();
      ++finished;
    });
    for (int k = 0; k < kJobs; ++k) ahead.Put() = k;
    std::thread consumer([&] { gotSlot = ahead.Take() != nullptr; });
    while (started == 0) std::this_thread::yield();

    stop = true;
    consumer.join();
    EXPECT_FALSE(gotSlot.load());
    EXPECT_EQ(ahead.Take(), nullptr);
  }
  // The read-ahead's end waited for the reads that had started.
  EXPECT_EQ(started.load(), finished.load());
  // Each thread started one read at most, the readers' and the consumer's.
  EXPECT_LE(started.load(), kReaders + 1);
}

// A stop before a job is taken: no read of it runs, and a read that ran before the stop is not
// handed out after it, so a consumer never sees a slot the stop may have left half read.
TEST(OrderedReadAhead, NoSlotIsGivenAfterAStopWhateverItsReadDid) {
  for (const int readers : {0, 1, 4}) {
    SCOPED_TRACE(std::to_string(readers) + " readers");
    ReaderPool pool(std::max(readers, 1), 8);
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    OrderedReadAhead<int> ahead(readers > 0 ? &pool : nullptr, &stop, [&](int& job, GiveUp) {
      ++reads;
      job *= 2;
    });
    for (int k = 0; k < 8; ++k) ahead.Put() = k;
    const int* first = ahead.Take();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, 0);
    stop = true;
    const int readsAtStop = reads;
    EXPECT_EQ(ahead.Take(), nullptr);
    EXPECT_EQ(ahead.Take(), nullptr);
    // Only the reads released to the readers before the stop may have run.
    if (readers <= 1) {
      EXPECT_EQ(reads.load(), readsAtStop);
    }
  }
}

// A read that cannot allocate on a reader throws again on the consumer's thread, from the Take
// of its slot, where a read on that thread would have thrown; the read-ahead then ends as any
// does, and the pool serves the next one. The consumer's own read waits until a reader has
// thrown, so one surely has.
TEST(OrderedReadAhead, AReadThatThrowsOnAReaderThrowsFromTheTakeOfItsSlot) {
  ReaderPool pool(4, 8);
  const std::thread::id consumer = std::this_thread::get_id();
  std::atomic<int> readerThrows{0};
  int taken = 0;
  bool thrown = false;
  {
    OrderedReadAhead<int> ahead(&pool, nullptr, [&](int&, GiveUp) {
      if (std::this_thread::get_id() == consumer) {
        while (readerThrows == 0) std::this_thread::yield();
        return;
      }
      ++readerThrows;
      throw std::bad_alloc();
    });
    for (int k = 0; k < 8; ++k) ahead.Put() = k;
    try {
      while (ahead.Take() != nullptr) ++taken;
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
  }
  EXPECT_TRUE(thrown);
  EXPECT_LT(taken, 8);
  std::atomic<int> reads{0};
  {
    OrderedReadAhead<int> ahead(&pool, nullptr, [&](int&, GiveUp) { ++reads; });
    for (int k = 0; k < 10; ++k) ahead.Put() = k;
    int next = 0;
    while (ahead.Take() != nullptr) ++next;
    EXPECT_EQ(next, 10);
  }
  EXPECT_EQ(reads.load(), 10);
}

// On the consumer's thread, with a pool of one reader or none, the read's exception comes out
// of the Take that runs it.
TEST(OrderedReadAhead, AReadThatThrowsOnTheConsumersThreadThrowsFromTake) {
  ReaderPool pool(1, 8);
  for (ReaderPool* readers : {&pool, static_cast<ReaderPool*>(nullptr)}) {
    SCOPED_TRACE(readers != nullptr ? "a pool of one reader" : "no pool");
    OrderedReadAhead<int> ahead(readers, nullptr, [](int& job, GiveUp) {
      if (job == 2) throw std::bad_alloc();
    });
    for (int k = 0; k < 4; ++k) ahead.Put() = k;
    ASSERT_NE(ahead.Take(), nullptr);
    ASSERT_NE(ahead.Take(), nullptr);
    EXPECT_THROW(ahead.Take(), std::bad_alloc);
  }
}

// Lifts the limit on thread starts at the end of a test that set one.
struct ThreadStartLimit {
  explicit ThreadStartLimit(int allowed) { LimitThreadStarts(allowed); }
  ~ThreadStartLimit() { LimitThreadStarts(-1); }
  ThreadStartLimit(const ThreadStartLimit&) = delete;
  ThreadStartLimit& operator=(const ThreadStartLimit&) = delete;
};

// A system that starts fewer threads than the pool asks for (out of memory, a limit on
// threads): the pool goes on with those it has, none included, and every job is still read
// once and taken in order; a slow medium starts no more.
TEST(OrderedReadAhead, APoolWhoseThreadsTheSystemRefusesGoesOnWithThoseItHas) {
  for (const int allowed : {0, 2}) {
    SCOPED_TRACE(std::to_string(allowed) + " threads allowed");
    const ThreadStartLimit limit(allowed);
    ReaderPool pool(8, 32, SlowMedium{16, std::chrono::nanoseconds(1)});
    const std::thread::id consumer = std::this_thread::get_id();
    std::mutex idsMutex;
    std::set<std::thread::id> readerIds;
    std::atomic<int> reads{0};
    std::vector<int> taken;
    {
      OrderedReadAhead<Numbered> ahead(&pool, nullptr, [&](Numbered& job, GiveUp) {
        ++reads;
        job.output = job.input * 3;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (std::this_thread::get_id() == consumer) return;
        std::lock_guard<std::mutex> lock(idsMutex);
        readerIds.insert(std::this_thread::get_id());
      });
      for (std::uint64_t k = 0; k < 100; ++k) {
        if (ahead.Full()) {
          const Numbered* done = ahead.Take();
          ASSERT_NE(done, nullptr);
          EXPECT_EQ(done->output, done->input * 3);
          taken.push_back(static_cast<int>(done->input));
        }
        ahead.Put().input = k;
      }
      while (const Numbered* done = ahead.Take()) taken.push_back(static_cast<int>(done->input));
    }
    EXPECT_EQ(pool.started(), allowed);
    EXPECT_LE(readerIds.size(), static_cast<std::size_t>(allowed));
    EXPECT_EQ(reads.load(), 100);
    ASSERT_EQ(taken.size(), 100u);
    for (int k = 0; k < 100; ++k) EXPECT_EQ(taken[static_cast<std::size_t>(k)], k);
  }
}

#ifndef _WIN32
// A pool serves one read-ahead at a time: a second one begun while the first lives would share
// its ring of jobs, so it ends the program instead.
TEST(OrderedReadAheadDeathTest, ASecondReadAheadOnAPoolInUseEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ReaderPool pool(2, 8);
  const OrderedReadAhead<int> first(&pool, nullptr, [](int&, GiveUp) {});
  EXPECT_DEATH(OrderedReadAhead<int>(&pool, nullptr, [](int&, GiveUp) {}), "");
}
#endif

// A consumer that leaves its read-ahead (a limit reached) ends the run there: nothing reads
// on afterwards, and the pool's threads serve the next read-ahead, and only it.
TEST(OrderedReadAhead, AConsumerThatLeavesEndsTheRunAndTheThreadsServeTheNextOne) {
  constexpr int kReaders = 4;
  ReaderPool pool(kReaders, 64);
  std::mutex idsMutex;
  std::set<std::thread::id> readerIds;
  const std::thread::id consumer = std::this_thread::get_id();
  auto noteThread = [&] {
    std::lock_guard<std::mutex> lock(idsMutex);
    if (std::this_thread::get_id() != consumer) readerIds.insert(std::this_thread::get_id());
  };
  std::atomic<int> running{0};
  std::atomic<int> firstReads{0};
  {
    OrderedReadAhead<int> ahead(&pool, nullptr, [&](int&, GiveUp) {
      ++running;
      noteThread();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++firstReads;
      --running;
    });
    for (int k = 0; k < 64; ++k) ahead.Put() = k;
    ASSERT_NE(ahead.Take(), nullptr);
  }
  const int runningAfterEnd = running;
  const int readsAfterEnd = firstReads;
  EXPECT_EQ(runningAfterEnd, 0);
  EXPECT_GE(readsAfterEnd, 1);

  std::atomic<int> secondReads{0};
  {
    OrderedReadAhead<int> ahead(&pool, nullptr, [&](int&, GiveUp) {
      noteThread();
      ++secondReads;
    });
    for (int k = 0; k < 10; ++k) ahead.Put() = k;
    while (ahead.Take() != nullptr) {
    }
  }
  EXPECT_EQ(secondReads.load(), 10);
  EXPECT_EQ(firstReads.load(), readsAfterEnd);
  EXPECT_LE(readerIds.size(), static_cast<std::size_t>(kReaders));
}

// A read-ahead that goes with its jobs released, and then its pool, leaves no reader behind.
TEST(OrderedReadAhead, APoolDestroyedAfterAReadAheadWithJobsQueuedJoinsItsThreads) {
  std::atomic<int> reads{0};
  int readsAtEnd = 0;
  {
    ReaderPool pool(8, 32);
    {
      OrderedReadAhead<int> ahead(&pool, nullptr, [&](int&, GiveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++reads;
      });
      for (int k = 0; k < 32; ++k) ahead.Put() = k;
      ASSERT_NE(ahead.Take(), nullptr);
    }
    readsAtEnd = reads;
  }
  EXPECT_EQ(reads.load(), readsAtEnd);
  EXPECT_LE(readsAtEnd, 32);
}

// Reads that take long, as on a network share, start readers up to the most allowed, and the
// jobs still come back once each and in order; without a slow medium the pool never grows.
TEST(OrderedReadAhead, ReadsSlowerThanTheMediumsMarkStartMoreReaders) {
  constexpr int kJobs = 96;
  for (const bool slowMedium : {true, false}) {
    SCOPED_TRACE(slowMedium ? "slow medium" : "no slow medium");
    ReaderPool pool(2, 64,
                    slowMedium ? SlowMedium{16, std::chrono::milliseconds(1)} : SlowMedium{});
    std::atomic<int> reads{0};
    std::vector<int> taken;
    {
      OrderedReadAhead<int> ahead(&pool, nullptr, [&](int&, GiveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        ++reads;
      });
      int put = 0;
      while (put < 16) ahead.Put() = put++;
      while (const int* job = ahead.Take()) {
        taken.push_back(*job);
        if (put < kJobs) ahead.Put() = put++;
      }
    }
    EXPECT_EQ(reads.load(), kJobs);
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(kJobs));
    for (int k = 0; k < kJobs; ++k) EXPECT_EQ(taken[static_cast<std::size_t>(k)], k);
    EXPECT_EQ(pool.readers(), 2);
    if (slowMedium) {
      EXPECT_GT(pool.started(), 2);
      EXPECT_LE(pool.started(), 16);
    } else {
      EXPECT_EQ(pool.started(), 2);
    }
  }
}

#ifndef _WIN32
bool Blocked(int signal) {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

// An interrupt or a termination reaches the thread that searches, as it did before there were
// readers; a reader's own fault is still reported to it.
TEST(OrderedReadAhead, ReadersLeaveTheProgramsSignalsToTheThreadThatStartedThem) {
  ReaderPool pool(4, 8);
  std::atomic<int> readerBlocks{0};
  std::atomic<int> readerFaults{0};
  std::atomic<int> readerJobs{0};
  const std::thread::id consumer = std::this_thread::get_id();
  {
    OrderedReadAhead<int> ahead(&pool, nullptr, [&](int&, GiveUp) {
      if (std::this_thread::get_id() == consumer) {
        // A job the consumer took itself waits until a reader has run one.
        while (readerJobs == 0) std::this_thread::yield();
        return;
      }
      if (Blocked(SIGINT) && Blocked(SIGTERM) && Blocked(SIGHUP)) ++readerBlocks;
      if (Blocked(SIGSEGV) || Blocked(SIGBUS)) ++readerFaults;
      ++readerJobs;
    });
    for (int k = 0; k < 8; ++k) ahead.Put() = k;
    while (ahead.Take() != nullptr) {
    }
  }
  EXPECT_GE(readerJobs.load(), 1);
  EXPECT_EQ(readerBlocks.load(), readerJobs.load());
  EXPECT_EQ(readerFaults.load(), 0);
  EXPECT_FALSE(Blocked(SIGINT));
  EXPECT_FALSE(Blocked(SIGTERM));
}
#endif

}  // namespace
}  // namespace quavora
