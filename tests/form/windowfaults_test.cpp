// The main window where the world does not behave: a read of its run that never returns when
// it closes, another window searching in the same folder, no thread for its run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/threadstart.h"
#include "form/formfixture.h"
#include "support/searchhold.h"
#include "support/tempdir.h"
#include "ui/form/filesform.h"
#include "ui/form/filesmp3form.h"
#include "ui/form/mainform.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::FormPlace;
using testing::MainForm;
using testing::MemoryView;
using testing::SearchHold;

// A main window and its results window.
struct Windows {
  MainForm main;
  MemoryView filesView{kFilesWindow, FilesMP3Controls()};
  FilesMP3Form files{filesView, main.services};

  Windows() { main.form.SetResultsWindow(&files); }
  std::vector<std::string> Lines() const { return filesView.Items(kFilesMemo); }
};

// The names in the working directory that a list file or its copy in the making may have.
std::vector<std::string> ListFilesIn(const fs::path& work) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(work)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(kListFileName)) names.push_back(name);
  }
  return names;
}

// Lets a stuck hold go if the test has not come past a point within a while, so that a close
// that waits for the run it stopped ends the test with a failure rather than holding it for
// ever; and tells whether it had to.
class Watchdog {
 public:
  explicit Watchdog(SearchHold& hold)
      : thread_([this, &hold] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!passed_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) {
            barked_ = true;
            hold.Release();
          }
        }) {}
  ~Watchdog() {
    Pass();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // The test came past the point; whether the watchdog had let the hold go before.
  bool Pass() {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    passed_.notify_all();
    return barked_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable passed_;
  bool done_ = false;
  bool barked_ = false;
  std::thread thread_;
};

struct StuckRow {
  const char* name;
  RunStage stage;
  bool searchedBefore;  // the window's own list file stands, and the run reads it
};

class ClosingDuringAStuckRun : public ::testing::TestWithParam<StuckRow> {
 protected:
  ClosingDuringAStuckRun() {
    for (const char* file : {"Music/a.mp3", "Music/b.mp3", "Music/Sub/c.mp3"})
      place_.home.WriteSized(file, 10);
  }
  FormPlace place_;
};

// The run is held where a read would never return, deaf to the stop: the close does not wait
// for it beyond its bound, closes the results window, and leaves no list file, neither the one
// the window had, nor the one the run put in place, nor the copy it was writing.
TEST_P(ClosingDuringAStuckRun, ClosesWithoutWaitingForTheRunAndLeavesNoListFile) {
  const StuckRow& row = GetParam();
  // Made before the windows, so that it outlives the run, which their end joins.
  SearchHold hold(row.stage, SearchHold::kDeafToStop);
  Windows w;
  if (row.searchedBefore) {
    w.main.Search();
    ASSERT_EQ(w.Lines().size(), 3u);
  }
  const std::vector<std::string> lines = w.Lines();
  w.filesView.SetVisible(kFilesWindow.name, true);
  w.main.form.SetSearchHold(hold.OnStage());
  w.main.view.Click("btSearch");
  ASSERT_TRUE(hold.AwaitHeld());
  EXPECT_FALSE(ListFilesIn(place_.work.path()).empty());
  w.main.view.Click("mHelpAbout");

  bool waitedForTheRun = false;
  {
    Watchdog watchdog(hold);
    w.main.form.FormClose();
    waitedForTheRun = watchdog.Pass();
  }
  EXPECT_FALSE(waitedForTheRun) << "the close waited until the stuck run was let go";
  EXPECT_FALSE(w.filesView.IsVisible(kFilesWindow.name));
  EXPECT_FALSE(w.main.view.IsVisible(kAboutPopup));
#ifndef _WIN32
  // Windows deletes a file that a handle holds open only once the handle closes, which the
  // program's end does.
  EXPECT_EQ(ListFilesIn(place_.work.path()), std::vector<std::string>{});
#endif

  // Let go now, the run ends, and its end changes nothing: the window is gone.
  hold.Release();
  while (w.main.view.AwaitPosted(std::chrono::milliseconds(200))) {
  }
  EXPECT_TRUE(w.main.services.messages.empty());
  EXPECT_EQ(w.Lines(), lines);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, ClosingDuringAStuckRun,
    ::testing::Values(StuckRow{"ListingIntoACopyInTheMaking", RunStage::Listing, false},
                      StuckRow{"SecondPassAfterAListingPutInPlace", RunStage::SecondPass, false},
                      StuckRow{"FirstPassOverTheWindowsListFile", RunStage::FirstPass, true}),
    [](const ::testing::TestParamInfo<StuckRow>& info) { return std::string(info.param.name); });

// A run that ends within the bound is waited for, and leaves nothing behind: the program then
// ends as it always did. A run that does not is left behind, which the program's end then
// takes care of.
TEST(ClosingDuringARun, TellsWhetherItLeftTheRunBehind) {
  FormPlace place;
  place.home.WriteSized("Music/a.mp3", 10);
  {
    Windows w;
    SearchHold hold(RunStage::FirstPass);
    w.main.form.SetSearchHold(hold.OnStage());
    w.main.view.Click("btSearch");
    ASSERT_TRUE(hold.AwaitHeld());
    w.main.form.FormClose();
    EXPECT_FALSE(w.main.form.RunLeftBehind());
    EXPECT_FALSE(w.main.form.Searching());
  }
  // Made before the windows, so that it outlives the run left behind, which their end joins.
  SearchHold hold(RunStage::FirstPass, SearchHold::kDeafToStop);
  Windows w;
  w.main.form.SetSearchHold(hold.OnStage());
  w.main.view.Click("btSearch");
  ASSERT_TRUE(hold.AwaitHeld());
  w.main.form.FormClose();
  EXPECT_TRUE(w.main.form.RunLeftBehind());
  hold.Release();
}

// Two windows started in one folder, as the launcher starts them when it is opened twice: each
// search of one finishes while the other searches, whatever that does to the list file they
// share the name of.
struct OtherWindowRow {
  const char* name;
  RunStage stage;    // where the first window's search is while the other one acts
  bool firstListed;  // the first window listed the tree before, so the held run reads it
  bool otherCloses;  // the other window then closes, deleting the list file it wrote
};

class TwoWindowsInOneFolder : public ::testing::TestWithParam<OtherWindowRow> {
 protected:
  TwoWindowsInOneFolder() {
    for (const char* file : {"Music/a.mp3", "Music/b.mp3", "Music/Sub/c.mp3"})
      place_.home.WriteSized(file, 10);
  }
  FormPlace place_;
};

TEST_P(TwoWindowsInOneFolder, EachFinishesItsSearchWhileTheOtherSearches) {
  const OtherWindowRow& row = GetParam();
  Windows first;
  Windows other;
  if (row.firstListed) {
    first.main.Search();
    ASSERT_EQ(first.Lines().size(), 3u);
  }
  SearchHold hold(row.stage);
  first.main.form.SetSearchHold(hold.OnStage());
  first.main.view.Click("btSearch");
  ASSERT_TRUE(hold.AwaitHeld());

  other.main.Search();
  EXPECT_TRUE(other.main.services.messages.empty());
  EXPECT_EQ(other.files.HitCount(), 3);
  if (row.otherCloses) {
    other.main.form.FormClose();
    EXPECT_EQ(ListFilesIn(place_.work.path()), std::vector<std::string>{});
  }

  hold.Release();
  first.main.AwaitEnd();
  EXPECT_TRUE(first.main.services.messages.empty())
      << first.main.services.messages[0].title << ": " << first.main.services.messages[0].text;
  EXPECT_EQ(first.files.HitCount(), 3);
  EXPECT_EQ(first.Lines().size(), 3u);

  // Both go on searching as one window alone does, each listing again when the list file is
  // not its own, and each closing deletes its own file only.
  for (int round = 0; round < 2; ++round) {
    first.main.Search();
    if (!row.otherCloses) other.main.Search();
  }
  EXPECT_TRUE(first.main.services.messages.empty());
  EXPECT_TRUE(other.main.services.messages.empty());
  EXPECT_EQ(first.files.HitCount(), 3);
  EXPECT_EQ(other.files.HitCount(), 3);
  if (!row.otherCloses) other.main.form.FormClose();
  // The list file of the window left open, and its companion.
  EXPECT_EQ(ListFilesIn(place_.work.path()).size(), row.otherCloses ? 2u : 0u);
  first.main.form.FormClose();
  EXPECT_EQ(ListFilesIn(place_.work.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoWindowsInOneFolder,
    ::testing::Values(
        OtherWindowRow{"ListedAndBeforeTheSecondPass", RunStage::SecondPass, false, false},
        OtherWindowRow{"ReadingTheListFile", RunStage::FirstPass, true, false},
        OtherWindowRow{"ReadingAndBeforeTheSecondPass", RunStage::SecondPass, true, false},
        OtherWindowRow{"ListedAndTheOtherClosedBeforeTheSecondPass", RunStage::SecondPass, false,
                       true},
        OtherWindowRow{"WhileListing", RunStage::Listing, false, false}),
    [](const ::testing::TestParamInfo<OtherWindowRow>& info) {
      return std::string(info.param.name);
    });

// Lifts the limit on thread starts at the end of a test that set one.
struct ThreadStartLimit {
  explicit ThreadStartLimit(int allowed) { LimitThreadStarts(allowed); }
  ~ThreadStartLimit() { LimitThreadStarts(-1); }
  ThreadStartLimit(const ThreadStartLimit&) = delete;
  ThreadStartLimit& operator=(const ThreadStartLimit&) = delete;
};

// Where the system starts no thread, the search runs on the window's thread, as searches did
// before they had one, and its end comes as the end of any search does.
TEST(NoThreadForTheRun, TheSearchRunsOnTheWindowsThreadAndEndsAsAnyDoes) {
  FormPlace place;
  place.home.WriteSized("Music/a.mp3", 10);
  place.home.WriteSized("Music/Sub/b.mp3", 10);
  Windows w;
  const ThreadStartLimit limit(0);
  w.main.Search();
  EXPECT_TRUE(w.main.services.messages.empty());
  EXPECT_EQ(w.files.HitCount(), 2);
  EXPECT_FALSE(w.main.form.Searching());
  EXPECT_EQ(w.main.view.Caption("btSearch"), "Search");
  w.main.form.FormClose();
  EXPECT_EQ(ListFilesIn(place.work.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace quavora
