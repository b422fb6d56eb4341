#include "ui/form/backgroundsearch.h"

#include <utility>

#include "base/signalmask.h"
#include "search/searchrun.h"

namespace quavora {

BackgroundSearch::BackgroundSearch(SearchRequest request, SearchEnvironment env, SearchState state,
                                   bool takesTagValues, std::function<void()> ended)
    : env_(std::move(env)), lines_(takesTagValues) {
  env_.control = &control_;
  end_.state = std::move(state);
  // Signals sent to the program stay with the window's thread, which handles them.
  const SignalsBlockedForNewThreads mask;
  thread_ = std::thread([this, request = std::move(request), ended = std::move(ended)]() mutable {
    Run(request, std::move(ended));
  });
}

BackgroundSearch::~BackgroundSearch() {
  control_.RequestStop();
  if (thread_.joinable()) thread_.join();
}

void BackgroundSearch::Run(const SearchRequest& request, std::function<void()> ended) {
  end_.outcome = SearchRun(request, env_, end_.state, lines_);
  if (end_.outcome.kind == OutcomeKind::Hits) {
    end_.handOver = lines_.Take();
    if (end_.handOver) {
      end_.handOver->skipped = end_.outcome.skipped;
      end_.handOver->skippedNamed = std::move(end_.outcome.skippedNamed);
    }
  }
  if (ended) ended();
}

BackgroundSearch::End BackgroundSearch::Finish() {
  if (thread_.joinable()) thread_.join();
  return std::move(end_);
}

}  // namespace quavora
