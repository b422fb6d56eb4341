#pragma once

#include <functional>
#include <optional>
#include <thread>

#include "search/keepingsink.h"
#include "search/outcome.h"
#include "search/resultssink.h"
#include "search/runcontrol.h"
#include "search/searchrequest.h"
#include "search/searchstate.h"

namespace quavora {

// One search run on a thread of its own, so that the window answers while it runs.
//
// Nothing is shared but the run's control: the run works on its own copy of the search state
// (the cache, the list file's identity, the result arrays) and keeps the result lines it makes
// for itself. The window's thread starts it, may ask it to stop and reads its progress; the run
// calls `ended` on its own thread as its last act, and the window's thread, told of it by an
// event, takes the outcome, the state and the lines back with Finish. The results sink and the
// window are never called from the run.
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
  // A run still going is stopped and waited for.
  ~BackgroundSearch();
  BackgroundSearch(const BackgroundSearch&) = delete;
  BackgroundSearch& operator=(const BackgroundSearch&) = delete;

  void RequestStop() { control_.RequestStop(); }
  bool StopRequested() const { return control_.StopRequested(); }
  RunProgress Progress() const { return control_.Progress(); }

  // Waits for the run's thread to end (at once, once `ended` was called) and hands back what
  // the run left; once only.
  End Finish();

 private:
  void Run(const SearchRequest& request, std::function<void()> ended);

  RunControl control_;
  SearchEnvironment env_;
  End end_;
  KeepingSink lines_;  // keeps the hand-over for the window's thread
  std::thread thread_;
};

}  // namespace quavora
