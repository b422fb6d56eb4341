#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/giveup.h"
#include "base/readerpool.h"

namespace quavora {

// Jobs that a pool's readers run ahead of one consumer, who takes them back one at a time in an
// order of its own making: Put queues a job after every job queued, PutNext before them (after
// the jobs put next since the last Take). So the result of a job can add the jobs that must
// come right after it, as a depth-first walk finds a directory's subdirectories only once it has
// read the directory, while the readers are already at the directories that follow.
//
// A slot holds what the consumer writes for its job and what the read function makes of it;
// the read runs on a reader's thread or on the consumer's and touches nothing but its slot,
// while every decision stays on the consumer's thread, in order. A slot comes back as its last
// job left it, so the buffers it holds are kept from job to job.
//
// Jobs go to the readers in the order they are to be taken as it stands when they go, at most
// the pool's window of them ahead of the consumer; jobs past the window wait unread in their
// slots. They go in batches, as waking a reader costs about as much as a read from the cache.
// Without a pool every job is read on the consumer's thread as it is taken.
//
// The read-ahead is the pool's run from its making to its end, however the consumer leaves, and
// its end waits for the reads that have started: the slots outlive every read. The pool serves
// no other read-ahead meanwhile, and ends the program if it is asked to.
//
// A read that throws (std::bad_alloc), on a reader or on the consumer's thread, throws from the
// Take that would give its slot, on the consumer's thread; the read-ahead can then only end.
//
// The run's stop flag, set from any thread, ends the reading: no read starts once it is set,
// the reads in flight give up their remaining requests (each read is handed the GiveUp of the
// flag), and Take gives no slot from then on. The flag only ever goes from clear to set, and
// Take looks at it after the read of the slot it is about to give has ended, so a read that
// gave up, or that never ran, is never handed out.
template <class Slot>
class OrderedReadAhead {
 public:
  using Read = std::function<void(Slot&, GiveUp)>;

  // `pool` null: read on the taking thread. `stop` null: nothing stops the reading.
  OrderedReadAhead(ReaderPool* pool, const std::atomic<bool>* stop, Read read)
      : pool_(pool), stop_(stop), read_(std::move(read)) {
    if (pool_ != nullptr) {
      pool_->Begin([this](ReaderPool::Job& job) { ReadSlot(static_cast<Node&>(job).slot); });
    }
  }
  ~OrderedReadAhead() {
    if (pool_ != nullptr) pool_->End();
  }
  OrderedReadAhead(const OrderedReadAhead&) = delete;
  OrderedReadAhead& operator=(const OrderedReadAhead&) = delete;

  // A window of jobs is queued: a consumer that keeps its memory flat takes one before it puts
  // the next.
  bool Full() const { return queued_ >= Window(); }
  bool Empty() const { return order_.first == nullptr; }

  // The slot of a new job after every job queued, to be written before the next call.
  Slot& Put() { return Queue(false).slot; }
  // The slot of a new job before every job queued, after those put next since the last Take.
  Slot& PutNext() { return Queue(true).slot; }

  // The slot of the next job in order, once its read has run (here, if no reader has started
  // it); it stays the caller's until the next Take. None when no job is queued, and none from
  // the stop on: a consumer waiting in Take gets none as soon as the read it waits for has
  // given up.
  Slot* Take();

 private:
  // Readers are woken for several jobs at once rather than for each.
  static constexpr std::size_t kReleaseBatch = 16;

  struct Node : ReaderPool::Job {
    Node* next = nullptr;         // the job taken after it
    Node* nextWaiting = nullptr;  // the next job in order not yet released to the readers
    std::uint32_t ticket = 0;     // the pool's ticket once released, 0 before
    Slot slot;
  };

  // A list of nodes linked through one of their members, with the place where the jobs put
  // next since the last Take go: after `nextAt`, or at the front while it is none.
  struct Chain {
    Node* first = nullptr;
    Node* last = nullptr;
    Node* nextAt = nullptr;

    void Insert(Node& node, Node* Node::*link, bool next) {
      Node* after = next ? nextAt : last;
      Node*& before = after != nullptr ? after->*link : first;
      node.*link = before;
      before = &node;
      if (node.*link == nullptr) last = &node;
      if (next) nextAt = &node;
    }
    Node& PopFront(Node* Node::*link) {
      Node& node = *first;
      first = node.*link;
      if (first == nullptr) last = nullptr;
      if (nextAt == &node) nextAt = nullptr;
      node.*link = nullptr;
      return node;
    }
  };

  std::size_t Window() const { return pool_ != nullptr ? pool_->window() : 1; }
  bool Stopped() const { return stop_.Now(); }
  void ReadSlot(Slot& slot) {
    if (!Stopped()) read_(slot, stop_);
  }
  Node& Queue(bool next);
  void Release();

  ReaderPool* pool_;
  GiveUp stop_;
  Read read_;
  // The slots, made a window at a time (a consumer that keeps its memory flat needs one
  // window and the slot in its hand), so that none moves while readers work on it.
  std::vector<std::unique_ptr<Node[]>> chunks_;
  std::size_t chunkUsed_ = 0;
  std::vector<Node*> free_;
  Node* hand_ = nullptr;  // the slot Take gave last
  Chain order_;           // the jobs queued, in the order they are taken
  Chain waiting_;         // those of them not released yet, in the same order
  std::size_t queued_ = 0;
  std::size_t released_ = 0;  // released and not taken
  std::size_t unreleased_ = 0;
};

template <class Slot>
typename OrderedReadAhead<Slot>::Node& OrderedReadAhead<Slot>::Queue(bool next) {
  // Released before the new slot is linked, which the caller has yet to write.
  if (unreleased_ >= kReleaseBatch) Release();
  Node* node;
  if (free_.empty()) {
    const std::size_t chunk = Window() + 1;
    if (chunks_.empty() || chunkUsed_ == chunk) {
      // Default-initialized: a slot's members start as they declare, the rest of its room
      // is not cleared for nothing. Owned before it is kept, should keeping it fail.
      std::unique_ptr<Node[]> made(new Node[chunk]);
      chunks_.push_back(std::move(made));
      chunkUsed_ = 0;
    }
    node = &chunks_.back()[chunkUsed_++];
  } else {
    node = free_.back();
    free_.pop_back();
  }
  node->ticket = 0;
  node->error = nullptr;
  order_.Insert(*node, &Node::next, next);
  waiting_.Insert(*node, &Node::nextWaiting, next);
  ++queued_;
  ++unreleased_;
  return *node;
}

// The jobs waiting are released in order while the window has room. Without threads nothing
// is released: each job is read when it is taken.
template <class Slot>
void OrderedReadAhead<Slot>::Release() {
  if (pool_ == nullptr || pool_->readers() == 1) return;
  while (waiting_.first != nullptr && released_ < pool_->window()) {
    Node& node = waiting_.PopFront(&Node::nextWaiting);
    node.ticket = pool_->Stage(node);
    --unreleased_;
    ++released_;
  }
  pool_->Publish();
}

template <class Slot>
Slot* OrderedReadAhead<Slot>::Take() {
  if (hand_ != nullptr) {
    free_.push_back(hand_);
    hand_ = nullptr;
  }
  order_.nextAt = nullptr;
  waiting_.nextAt = nullptr;
  if (order_.first == nullptr || Stopped()) return nullptr;
  Node& node = order_.PopFront(&Node::next);
  --queued_;
  hand_ = &node;
  if (node.ticket == 0) {
    // Every job before it has been taken, so it is the first one waiting; the window has no
    // room for it, or there are no readers: it is read here, while the readers go on.
    waiting_.PopFront(&Node::nextWaiting);
    --unreleased_;
    Release();
    ReadSlot(node.slot);
  } else {
    // Counted in the window until its read has run, since it may still be unclaimed.
    Release();
    const bool ran = pool_->Await(node, node.ticket);
    --released_;
    if (!ran) return nullptr;
    if (node.error != nullptr && !Stopped())
      std::rethrow_exception(std::exchange(node.error, nullptr));
  }
  return Stopped() ? nullptr : &node.slot;
}

}  // namespace quavora
