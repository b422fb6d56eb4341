// MatchText over its seven modes, with and without ignoring case, with and without the fold of
// every letter, on fields like those of a music library: some hits, mostly misses, as a search
// over many files meets them.

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "search/textmatch.h"

namespace {

constexpr std::array<std::string_view, 7> kModeNames{
    "equal", "contains", "contains-word", "starts", "starts-word", "ends", "ends-word"};

constexpr std::array<std::string_view, 8> kFields{"Benchmark Artist",
                                                  "The Wanderers",
                                                  "Benchmark Artist & Friends",
                                                  "M\xC3\xB6tley Crew",
                                                  "Night Owls, Live!",
                                                  "Hélène Ségara et Benchmark Artist",
                                                  "Silver Lining",
                                                  "An Evening with the Benchmark Artist Orchestra"};

void BM_MatchText(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const bool ignoreCase = state.range(1) != 0;
  const bool allLetters = state.range(2) != 0;
  const quavora::TextFold fold{.ignoreCase = ignoreCase, .allLetters = allLetters};
  const std::string_view criterion = "benchmark artist";
  std::size_t hits = 0;
  for (auto _ : state) {
    for (std::string_view field : kFields) {
      hits += quavora::MatchText(mode, field, criterion, fold);
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFields.size()));
  state.SetLabel(std::string(kModeNames[mode]) + (ignoreCase ? ", ignore case" : ", case") +
                 (allLetters ? ", every letter" : ""));
}
BENCHMARK(BM_MatchText)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1, 0}, {0, 1}});

}  // namespace
