#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "search/listfileidentity.h"

namespace quavora {

// How far a run has come, as the window shows it.
struct RunProgress {
  enum class Stage { Starting, Listing, Reading };
  Stage stage = Stage::Starting;
  // The search reads each file (its tag, or its directory entry), so the files done are files
  // read; a search by name alone decides without reading.
  bool reads = false;
  // While listing: the MP3 files found so far. While reading: the files the pass goes through.
  std::int64_t files = 0;
  std::int64_t folders = 0;  // the directories listed so far
  std::int64_t done = 0;     // the files read, or decided without a read, so far
};

// What a run shares with the window that started it: the window's request to stop, the counts
// the run has reached, and the list file it wrote. The run stores them as it goes and the window
// loads them when it likes, both without a lock and without waiting for the other. Every count only
// grows within a run, and a stage's counts are stored before the stage, so a window that loads the
// stage first never sees a later stage with the counts of an earlier one.
class RunControl {
 public:
  // Any thread; the run ends after its step, reads not yet started are not made and those in
  // flight give up their remaining requests. Never cleared: a run has a control of its own.
  void RequestStop() { stop_.store(true); }
  bool StopRequested() const { return stop_.load(); }
  // For the run's read-aheads, which stop reading once it is set.
  const std::atomic<bool>& StopFlag() const { return stop_; }

  RunProgress Progress() const {
    RunProgress progress;
    progress.stage = static_cast<RunProgress::Stage>(stage_.load());
    progress.reads = reads_.load();
    progress.files = files_.load();
    progress.folders = folders_.load();
    progress.done = done_.load();
    return progress;
  }

  // The run's side. FileDone may come from the readers' threads.
  void BeginListing(bool reads) {
    reads_.store(reads);
    stage_.store(static_cast<int>(RunProgress::Stage::Listing));
  }
  void FileListed() { files_.fetch_add(1); }
  void FolderListed() { folders_.fetch_add(1); }
  // `files` is at least the number listed, when a listing came before.
  void BeginReading(std::int64_t files, bool reads) {
    reads_.store(reads);
    files_.store(files);
    stage_.store(static_cast<int>(RunProgress::Stage::Reading));
  }
  void FileDone() { done_.fetch_add(1); }
  // Once, when the run has put a new list file in place: a window that ends without waiting
  // for the run (one of its reads does not return) still deletes that file.
  void ListFileWritten(const ListFileIdentity& identity, const ListFileIdentity& info) {
    written_ = identity;
    writtenInfo_ = info;
    listFileWritten_.store(true, std::memory_order_release);
  }

  // The window's side: the list file the run has put in place, if it has.
  std::optional<ListFileIdentity> WrittenListFile() const {
    if (!listFileWritten_.load(std::memory_order_acquire)) return std::nullopt;
    return written_;
  }
  // Its companion, written with it.
  std::optional<ListFileIdentity> WrittenListInfo() const {
    if (!listFileWritten_.load(std::memory_order_acquire)) return std::nullopt;
    return writtenInfo_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> stage_{static_cast<int>(RunProgress::Stage::Starting)};
  std::atomic<bool> reads_{false};
  std::atomic<std::int64_t> files_{0};
  std::atomic<std::int64_t> folders_{0};
  std::atomic<std::int64_t> done_{0};
  // Written once, before the flag that publishes it, and never again.
  ListFileIdentity written_;
  ListFileIdentity writtenInfo_;
  std::atomic<bool> listFileWritten_{false};
};

}  // namespace quavora
