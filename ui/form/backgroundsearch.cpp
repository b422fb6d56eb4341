#include "ui/form/backgroundsearch.h"

#include <new>
#include <system_error>
#include <utility>

#include "base/signalmask.h"
#include "base/threadstart.h"
#include "search/searchrun.h"

namespace quavora {

BackgroundSearch::BackgroundSearch(SearchRequest request, SearchEnvironment env, SearchState state,
                                   bool takesTagValues, std::function<void()> ended)
    : request_(std::move(request)),
      env_(std::move(env)),
      ended_(std::move(ended)),
      lines_(takesTagValues) {
  env_.control = &control_;
  end_.state = std::move(state);
  bool started = false;
  {
    // Signals sent to the program stay with the window's thread, which handles them.
    const SignalsBlockedForNewThreads mask;
    try {
      thread_ = StartThread([this] { Run(); });
      started = true;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }
  if (!started) Run();
}

BackgroundSearch::~BackgroundSearch() {
  control_.RequestStop();
  if (thread_.joinable()) thread_.join();
}

void BackgroundSearch::Run() {
  try {
    end_.outcome = SearchRun(request_, env_, end_.state, lines_);
    if (end_.outcome.kind == OutcomeKind::Hits) {
      end_.handOver = lines_.Take();
      if (end_.handOver) {
        end_.handOver->skipped = end_.outcome.skipped;
        end_.handOver->skippedNamed = std::move(end_.outcome.skippedNamed);
      }
    }
  } catch (const std::bad_alloc&) {
    end_.handOver.reset();
    end_.outcome = SearchOutcome{OutOfMemoryEnd(request_.directory), false, SkipCounts{}, {}};
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    runEnded_ = true;
  }
  endChanged_.notify_all();
  // Without memory for the event the window learns of the end when it closes.
  try {
    if (ended_) ended_();
  } catch (const std::bad_alloc&) {
  }
}

bool BackgroundSearch::EndsWithin(std::chrono::milliseconds bound) {
  std::unique_lock<std::mutex> lock(mutex_);
  return endChanged_.wait_for(lock, bound, [this] { return runEnded_; });
}

BackgroundSearch::End BackgroundSearch::Finish() {
  if (thread_.joinable()) thread_.join();
  return std::move(end_);
}

}  // namespace quavora
