// SortResultLines on the 2500 album/track lines of a full result list, the most a window
// shows, in the order a listing hands them over; and on lines that rise and then fall, the
// input that drives a middle-pivot quicksort towards its worst case, up to the counts that
// raised limits on the command line reach.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "search/resultlines.h"
#include "search/searchstate.h"

namespace {

std::vector<std::string> AlbumTrackLines(std::size_t count) {
  static const char* const kArtists[] = {
      "Benchmark Artist", "The Wanderers", "Night Owls", "M\xC3\xB6tley Crew", "",
      "Echo Valley",      "Amber Road"};
  static const char* const kGenres[] = {"Rock",
                                        "Jazz",
                                        "Pop",
                                        "",
                                        "Classical",
                                        "Drum\xE2\x80\x99n"
                                        "\xE2\x80\x99"
                                        "Bass"};
  std::vector<std::string> lines;
  std::uint64_t x = 88172645463325252ull;
  for (std::size_t k = 0; k < count; ++k) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const std::string track = std::to_string(x % 13);
    std::string line = std::string(kArtists[x % 7]) + ", \"Benchmark Album " +
                       std::to_string((x >> 8) % 50 + 1) + "\" (" + kGenres[(x >> 16) % 6] + " , " +
                       std::to_string(1960 + (x >> 24) % 65) + ") ";
    if (track != "0") line += ": " + track + ". Golden Morning";
    lines.push_back(std::move(line));
  }
  return lines;
}

// Ascending lines followed by the same lines descending.
std::vector<std::string> OrganPipeLines(std::size_t count) {
  std::vector<std::string> lines;
  lines.reserve(count);
  for (std::size_t k = 0; k < count / 2; ++k) {
    lines.push_back("Artist " + std::to_string(100000 + k) + ", \"Album\" (Rock , 2001) ");
  }
  for (std::size_t k = count - count / 2; k-- > 0;) {
    lines.push_back("Artist " + std::to_string(100000 + k) + ", \"Album\" (Rock , 2001) ");
  }
  return lines;
}

void SortLines(benchmark::State& state, const std::vector<std::string>& original) {
  const auto count = static_cast<std::int32_t>(original.size());
  std::vector<std::string> originalPaths;
  for (std::int32_t k = 1; k <= count; ++k) {
    originalPaths.push_back("/music/Folder " + std::to_string(k / 10) + "/" + std::to_string(k) +
                            ".mp3");
  }
  quavora::ResultToFile resultToFile(original.size() + 1, -1);
  std::vector<quavora::TagValues> noTags;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> lines = original;
    std::vector<std::string> paths = originalPaths;
    for (std::int32_t k = 1; k <= count; ++k) resultToFile[k] = 3 * k;
    state.ResumeTiming();
    quavora::SortResultLines(lines, resultToFile, paths, noTags, count);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
void BM_SortResultLines(benchmark::State& state) {
  SortLines(state, AlbumTrackLines(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_SortResultLines)->Arg(250)->Arg(2500)->Unit(benchmark::kMicrosecond);

void BM_SortOrganPipeLines(benchmark::State& state) {
  SortLines(state, OrganPipeLines(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_SortOrganPipeLines)->Arg(2500)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
