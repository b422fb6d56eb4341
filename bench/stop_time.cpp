// How long a stop takes: a tag search of the window (artist contains a text, no limits) runs
// on a thread of its own over DIR, is asked to stop after the given milliseconds, and the time
// from the request to the run's end is printed, with how far the run had come. Each run
// starts without a cache, so each one lists; its list file goes to a temporary directory.
//   quavora-stop-time DIR MILLISECONDS [RUNS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "search/runcontrol.h"
#include "search/searchrun.h"
#include "search/searchstate.h"

namespace {

using Clock = std::chrono::steady_clock;

class NoLines : public quavora::ResultsSink {
 public:
  void ShowResultLines(quavora::ResultsHandOver) override {}
};

const char* StageName(quavora::RunProgress::Stage stage) {
  switch (stage) {
    case quavora::RunProgress::Stage::Starting:
      return "starting";
    case quavora::RunProgress::Stage::Listing:
      return "listing";
    case quavora::RunProgress::Stage::Reading:
      return "reading";
  }
  return "?";
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: quavora-stop-time DIR MILLISECONDS [RUNS]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::chrono::milliseconds before(std::atoll(argv[2]));
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() /
      ("quavora-stop-time-" + std::to_string(Clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(work);

  quavora::SearchRequest request;
  request.directory = dir;
  request.group = quavora::SearchGroup::Tags;
  request.tags.artist = {.on = true, .text = "a"};
  request.limits = {quavora::kNoLimit, quavora::kNoLimit};
  int status = 0;
  for (int run = 0; run < runs; ++run) {
    quavora::RunControl control;
    quavora::SearchEnvironment env;
    env.listFilePath = (work / "Quavora.temp").string();
    env.control = &control;
    quavora::SearchState state;
    NoLines sink;
    Clock::time_point ended;
    quavora::SearchOutcome outcome;
    std::thread search([&] {
      outcome = quavora::SearchRun(request, env, state, sink);
      ended = Clock::now();
    });
    std::this_thread::sleep_for(before);
    const quavora::RunProgress progress = control.Progress();
    const Clock::time_point asked = Clock::now();
    control.RequestStop();
    search.join();
    const double ms = std::chrono::duration<double, std::milli>(ended - asked).count();
    const bool stopped = outcome.kind == quavora::OutcomeKind::Stopped;
    std::printf(
        "stop after %lld ms, while %s (%lld files, %lld folders, %lld done): %s in %.1f ms\n",
        static_cast<long long>(before.count()), StageName(progress.stage),
        static_cast<long long>(progress.files), static_cast<long long>(progress.folders),
        static_cast<long long>(progress.done), stopped ? "stopped" : "ended before", ms);
    if (!stopped) status = 1;
    std::filesystem::remove(work / "Quavora.temp");
  }
  std::filesystem::remove_all(work);
  return status;
}
