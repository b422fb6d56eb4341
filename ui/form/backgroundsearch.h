#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "search/keepingsink.h"
#include "search/listfileidentity.h"
#include "search/outcome.h"
#include "search/resultssink.h"
#include "search/runcontrol.h"
#include "search/searchrequest.h"
#include "search/searchstate.h"

namespace quavora {

// One search run on a thread of its own, so that the window answers while it runs.
//
// Nothing is shared but the run's control and its end mark: the run works on its own copy of
// the search state (the cache, the list file's identity, the result arrays) and keeps the
// result lines it makes for itself. The window's thread starts it, may ask it to stop and reads
// its progress; the run marks its end and then calls `ended` on its own thread as its last act,
// and the window's thread, told of it by an event (or by the mark, EndsWithin), takes the
// outcome, the state and the lines back with Finish. The results sink and the window are never
// called from the run.
//
// Where the system starts no thread for it (out of memory, a limit on threads), the run is made
// in the constructor, on the window's thread, as a search was before it had a thread; it ends as
// any run does, by `ended`. A run that cannot get the memory it needs ends as OutOfMemory.
class BackgroundSearch {
 public:
  // What the run hands back.
  struct End {
    SearchOutcome outcome;
    SearchState state;
    std::optional<ResultsHandOver> handOver;  // the result lines of a run with hits
  };

  // `takesTagValues`: the results sink's answer, asked on the window's thread beforehand.
  BackgroundSearch(SearchRequest request, SearchEnvironment env, SearchState state,
                   bool takesTagValues, std::function<void()> ended);
  // A run still going is stopped and waited for, however long it takes.
  ~BackgroundSearch();
  BackgroundSearch(const BackgroundSearch&) = delete;
  BackgroundSearch& operator=(const BackgroundSearch&) = delete;

  void RequestStop() { control_.RequestStop(); }
  bool StopRequested() const { return control_.StopRequested(); }
  RunProgress Progress() const { return control_.Progress(); }
  // The list file the run has put in place, if it has: what a window that does not wait for the
  // run's end deletes.
  std::optional<ListFileIdentity> WrittenListFile() const { return control_.WrittenListFile(); }
  std::optional<ListFileIdentity> WrittenListInfo() const { return control_.WrittenListInfo(); }

  // Waits at most `bound` for the run's end; true once it has ended, and Finish then returns at
  // once.
  bool EndsWithin(std::chrono::milliseconds bound);
  // Waits for the run's thread to end (at once, once the run has ended) and hands back what the
  // run left; once only.
  End Finish();

 private:
  void Run();

  RunControl control_;
  SearchRequest request_;
  SearchEnvironment env_;
  std::function<void()> ended_;
  End end_;
  KeepingSink lines_;  // keeps the hand-over for the window's thread
  std::mutex mutex_;
  std::condition_variable endChanged_;
  bool runEnded_ = false;  // under mutex_
  std::thread thread_;
};

}  // namespace quavora
