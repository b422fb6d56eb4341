// Memory that runs out under a search, and threads that cannot be started: the run ends with
// the memory message and leaves no partial file, or it goes on with the threads it has. The
// allocations fail through this executable's own operator new, which a test arms: one
// allocation on a thread other than the test's (a reader's, or a window's run), or the n-th
// allocation of the process, whichever thread makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "base/threadstart.h"
#include "form/formfixture.h"
#include "search/listfile.h"
#include "search/searchrun.h"
#include "support/recordingsink.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"
#include "ui/form/mainform.h"

// ThreadSanitizer's runtime defines the allocation functions itself, and an executable of
// its own cannot replace them: there no allocation is made to fail, the cases that need one are
// skipped, and those of refused threads still run.
#if defined(__SANITIZE_THREAD__)
#define QUAVORA_FAILING_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUAVORA_FAILING_ALLOCATIONS 0
#endif
#endif
#ifndef QUAVORA_FAILING_ALLOCATIONS
#define QUAVORA_FAILING_ALLOCATIONS 1
#endif

namespace {

constexpr bool kAllocationsCanFail = QUAVORA_FAILING_ALLOCATIONS != 0;

// Armed by at most one test at a time; every thread allocates through it.
std::atomic<bool> gFailOffThread{false};
std::atomic<long> gFailAt{0};  // the number of the allocation to fail, counted down; 0: none
std::atomic<int> gFailed{0};
thread_local bool tExempt = false;

#if QUAVORA_FAILING_ALLOCATIONS
bool FailsNow() {
  if (gFailOffThread.load(std::memory_order_relaxed) && !tExempt &&
      gFailOffThread.exchange(false)) {
    return true;
  }
  if (gFailAt.load(std::memory_order_relaxed) > 0 && gFailAt.fetch_sub(1) == 1) return true;
  return false;
}

void* Allocate(std::size_t size) {
  if (FailsNow()) {
    ++gFailed;
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}
#endif

}  // namespace

#if QUAVORA_FAILING_ALLOCATIONS
// The deletes hand back to free what Allocate took with malloc, which GCC cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::Id3v23;
using testing::RecordingSink;
using testing::TempDir;

constexpr const char* kNoFailingAllocations =
    "no allocation can be made to fail under ThreadSanitizer's own allocator";

// The next allocation on any thread but the caller's fails, once.
void FailOneAllocationOffThisThread() {
  tExempt = true;
  gFailed = 0;
  gFailOffThread = true;
}
// The n-th allocation from now fails, once, whichever thread makes it.
void FailAllocationNumber(long n) {
  gFailed = 0;
  gFailAt = n;
}
// No allocation fails from now on; whether the armed one did.
bool Disarm() {
  gFailOffThread = false;
  gFailAt = 0;
  return gFailed > 0;
}

// Lifts the limit on thread starts at the end of a test that set one.
struct ThreadStartLimit {
  explicit ThreadStartLimit(int allowed) { LimitThreadStarts(allowed); }
  ~ThreadStartLimit() { LimitThreadStarts(-1); }
  ThreadStartLimit(const ThreadStartLimit&) = delete;
  ThreadStartLimit& operator=(const ThreadStartLimit&) = delete;
};

constexpr int kFiles = 48;

class MemoryFaults : public ::testing::Test {
 protected:
  MemoryFaults() {
    for (int k = 0; k < kFiles; ++k) {
      const std::string name =
          "music/" + std::string(k % 2 == 0 ? "a" : "b/c") + "/Song " + std::to_string(k) + ".mp3";
      tmp.WriteBytes(name, Id3v23({{"TPE1", "Artist " + std::to_string(k)}, {"TIT2", "Song"}}));
      all.push_back(tmp.Str(name));
    }
    std::sort(all.begin(), all.end());
    tmp.MakeDir("work");
    env.listFilePath = tmp.Str("work/Quavora.temp");
    env.today = CivilDate{2025, 6, 15};
    env.readers = 4;
    request.directory = tmp.Str("music");
    request.group = SearchGroup::Tags;
    request.limits = SearchLimits{kNoLimit, kNoLimit};
  }

  SearchOutcome Run() { return SearchRun(request, env, state, sink); }

  std::vector<std::string> HitPaths() const {
    std::vector<std::string> paths = sink.Last().paths;
    std::sort(paths.begin(), paths.end());
    return paths;
  }
  // Whatever is in the list file's folder: the list file and its companion, whole, or nothing.
  void ExpectNoPartialFile() const {
    for (const auto& entry : fs::directory_iterator(tmp.path() / "work")) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "Quavora.temp" || name == "Quavora.temp.info") << name;
    }
    if (!fs::exists(env.listFilePath)) return;
    std::vector<std::string> lines;
    ListFileHandle handle;
    ASSERT_TRUE(OpenListFile(handle, env.listFilePath, AdoptListFile(env.listFilePath)));
    ListLines read(handle);
    while (read.Next()) lines.push_back(read.line());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, all);
  }
  void ExpectTheMemoryMessage(const SearchOutcome& outcome) const {
    EXPECT_EQ(outcome.kind, OutcomeKind::OutOfMemory);
    EXPECT_EQ(outcome.dialog, DialogKind::Error);
    EXPECT_EQ(outcome.title, "Error");
    EXPECT_EQ(outcome.text, "Not enough memory to search \"" + tmp.Str("music") + "\"");
  }

  TempDir tmp;
  SearchEnvironment env;
  SearchRequest request;
  SearchState state;
  RecordingSink sink;
  std::vector<std::string> all;
};

// A reader that cannot allocate ends the run with the memory message, on the thread that runs
// the search: no hit is shown, nothing half written is left, and the next run lists again and
// finds every file. Which jobs the readers take is theirs to choose, so the runs repeat until
// one reader's allocation has failed.
TEST_F(MemoryFaults, AReaderThatCannotAllocateEndsTheRunWithTheMemoryMessage) {
  if (!kAllocationsCanFail) GTEST_SKIP() << kNoFailingAllocations;
  bool failedOnAReader = false;
  for (int round = 0; round < 50 && !failedOnAReader; ++round) {
    state = SearchState{};
    const std::size_t callsBefore = sink.Calls();
    FailOneAllocationOffThisThread();
    const SearchOutcome outcome = Run();
    failedOnAReader = Disarm();
    SCOPED_TRACE("round " + std::to_string(round));
    if (failedOnAReader) {
      ExpectTheMemoryMessage(outcome);
      EXPECT_EQ(sink.Calls(), callsBefore);
      EXPECT_TRUE(state.cache.needsRescan);
      EXPECT_EQ(state.hitCount, 0);
    } else {
      EXPECT_EQ(outcome.kind, OutcomeKind::Hits);
    }
    ExpectNoPartialFile();
  }
  ASSERT_TRUE(failedOnAReader);
  const SearchOutcome next = Run();
  EXPECT_EQ(next.kind, OutcomeKind::Hits);
  EXPECT_TRUE(next.listed);
  EXPECT_EQ(HitPaths(), all);
}

// One allocation fails, at every point of a run in turn, whichever thread makes it: the run
// ends with the memory message, or goes on where the failure only cost it a thread, and never
// aborts or leaves a partial list file; the next run finds every file. Both ways of a run: the
// one that lists, and the one that reads the list file of an earlier listing.
TEST_F(MemoryFaults, AnAllocationThatFailsAnywhereEndsTheRunCleanlyOrCostsItAThread) {
  if (!kAllocationsCanFail) GTEST_SKIP() << kNoFailingAllocations;
  for (const bool readsListFile : {false, true}) {
    SCOPED_TRACE(readsListFile ? "reading the list file" : "listing");
    int memoryEnds = 0;
    bool reachedTheEnd = false;
    for (long n = 1; !reachedTheEnd; n += 1 + n / 64) {
      SCOPED_TRACE("allocation " + std::to_string(n));
      state = SearchState{};
      if (readsListFile) {
        ASSERT_EQ(Run().kind, OutcomeKind::Hits);
      }
      const std::size_t callsBefore = sink.Calls();
      FailAllocationNumber(n);
      const SearchOutcome outcome = Run();
      reachedTheEnd = !Disarm();
      if (outcome.kind == OutcomeKind::OutOfMemory) {
        ++memoryEnds;
        ExpectTheMemoryMessage(outcome);
        EXPECT_EQ(sink.Calls(), callsBefore);
        EXPECT_TRUE(state.cache.needsRescan);
      } else {
        ASSERT_EQ(outcome.kind, OutcomeKind::Hits) << outcome.text;
        EXPECT_EQ(HitPaths(), all);
      }
      ExpectNoPartialFile();
      const SearchOutcome next = Run();
      ASSERT_EQ(next.kind, OutcomeKind::Hits) << next.text;
      EXPECT_EQ(HitPaths(), all);
    }
    EXPECT_GT(memoryEnds, 0);
  }
}

// A system that starts no thread, or only a few: the search reads with what it has, down to
// the thread that runs it, and finds what it always finds.
TEST_F(MemoryFaults, ASearchThatGetsFewOrNoThreadsFindsEveryFile) {
  env.readers = 16;
  for (const int allowed : {0, 1, 3}) {
    SCOPED_TRACE(std::to_string(allowed) + " threads allowed");
    const ThreadStartLimit limit(allowed);
    state = SearchState{};
    const SearchOutcome listed = Run();
    ASSERT_EQ(listed.kind, OutcomeKind::Hits) << listed.text;
    EXPECT_TRUE(listed.listed);
    EXPECT_EQ(HitPaths(), all);
    request.tags.artist = TextCriterion{true, kTextContains, "Artist 1"};
    const SearchOutcome read = Run();
    request.tags.artist = TextCriterion{};
    ASSERT_EQ(read.kind, OutcomeKind::Hits) << read.text;
    EXPECT_FALSE(read.listed);
    EXPECT_EQ(sink.Last().paths.size(), 11u);  // 1 and 10 to 19
  }
}

// The window's search thread cannot allocate: the window shows the memory message once the
// run has ended, and leaves no list file behind when it closes.
TEST(MemoryFaultsInTheWindow, ARunThatCannotAllocateShowsTheMemoryMessage) {
  if (!kAllocationsCanFail) GTEST_SKIP() << kNoFailingAllocations;
  testing::FormPlace place;
  place.home.WriteBytes("Music/Song.mp3", Id3v23({{"TPE1", "Artist"}}));
  testing::MainForm w;
  RecordingSink sink;
  w.form.SetResultsSink(&sink);
  FailOneAllocationOffThisThread();
  w.Search();
  ASSERT_TRUE(Disarm());
  ASSERT_EQ(w.services.messages.size(), 1u);
  EXPECT_EQ(w.services.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(w.services.messages[0].title, "Error");
  EXPECT_EQ(w.services.messages[0].text,
            "Not enough memory to search \"" + place.home.Str("Music") + "\"");
  EXPECT_EQ(sink.Calls(), 0u);
  w.Search();
  EXPECT_EQ(sink.Calls(), 1u);
  w.form.FormClose();
  EXPECT_FALSE(fs::exists(place.work.path() / "Quavora.temp"));
}

}  // namespace
}  // namespace quavora
