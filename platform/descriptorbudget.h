#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "base/giveup.h"

namespace quavora {

// The descriptors (on Windows the C library's streams) that a search's reads may have open at
// once, so that a low limit (`ulimit -n 32`) slows a search down and never makes it lose a file:
// the process's limit (getrlimit), less those open when the budget is first asked and a margin
// for the rest of the program (the list file, the window's own). One budget serves the whole
// process, the walk and the file reads alike, on any thread.
//
// A read takes what it opens before it opens it, waiting while other reads hold the rest, and
// gives it back when it closes; every read ends, so a wait ends too. A descriptor kept beyond
// its read (an open directory that its subdirectories are opened from, a listed folder that its
// files are opened from) is kept only while the kept ones leave half of the budget to the reads;
// otherwise it is closed with its read and what needs it opens by path instead. So the reads
// always have room, and nothing waits for a descriptor that only a waiting read could give back.
class DescriptorBudget {
 public:
  // The process's budget.
  static DescriptorBudget& Process();

  // A budget of `total` descriptors (at least 2), for tests.
  explicit DescriptorBudget(int total);

  // Takes `count` descriptors for a read, waiting until they are free; false, taking none, once
  // `abandon` says so.
  bool Take(int count, GiveUp abandon = {});
  // Gives back what a read took.
  void Give(int count);
  // One of the descriptors a read took stays open beyond it: true when the kept ones leave
  // room for the reads (it is then given back by GiveKept, not by Give), false when the read
  // is to close it. Half of the budget at most is kept, and always 2 are left to the reads, so
  // that a read which takes 2 is never left waiting for a kept one.
  bool Keep();
  // Gives back a kept descriptor.
  void GiveKept();

  int total() const { return total_; }

 private:
  void WakeWaiting();

  const int total_;
  const int mostKept_;
  // Taken and given back without a lock, as every file's read does both; only a read that
  // must wait takes the lock, and a read that gives back wakes it when one waits.
  std::atomic<int> free_;
  std::atomic<int> kept_{0};
  std::atomic<int> waiting_{0};
  std::mutex mutex_;
  std::condition_variable freed_;
};

// The descriptors one read has taken, given back when it ends, less those it kept or passed on.
class DescriptorLease {
 public:
  // Waits for `count` descriptors of `budget`; none once `abandon` says so (Held is then false).
  DescriptorLease(DescriptorBudget& budget, int count, GiveUp abandon = {})
      : budget_(budget), count_(budget.Take(count, abandon) ? count : 0) {}
  ~DescriptorLease() {
    if (count_ > 0) budget_.Give(count_);
  }
  DescriptorLease(const DescriptorLease&) = delete;
  DescriptorLease& operator=(const DescriptorLease&) = delete;

  bool Held() const { return count_ > 0; }
  // One of them stays open beyond the read, if the budget keeps it (DescriptorBudget::Keep).
  bool Keep() {
    if (count_ == 0 || !budget_.Keep()) return false;
    --count_;
    return true;
  }
  // One of them goes with a descriptor that its holder closes later, and gives back then.
  void PassOn() {
    if (count_ > 0) --count_;
  }
  // One of them went to a descriptor kept by other means (ListedFolder::Descriptor's `kept`).
  void Kept() { PassOn(); }

 private:
  DescriptorBudget& budget_;
  int count_;
};

// The descriptors open in the process when asked and the most it may open (the soft limit),
// as the system tells them; the budget is made from these.
struct DescriptorLimit {
  int open = 0;
  int most = 0;
};
DescriptorLimit ProcessDescriptorLimit();

// The budget a process of this limit gets: the limit less those open and a margin of an
// eighth of it (at least 8), but never less than 2, so a read can open a folder and its file.
int DescriptorBudgetFor(DescriptorLimit limit);

}  // namespace quavora
