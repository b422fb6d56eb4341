// A search on its worker thread, driven from the main window's rules on views in memory: the
// window while it runs, its end event, Stop at each stage, closing meanwhile, the progress and
// the option that lifts the limits.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "form/formfixture.h"
#include "search/listfile.h"
#include "support/searchhold.h"
#include "support/tempdir.h"
#include "ui/form/filesform.h"
#include "ui/form/filesmp3form.h"
#include "ui/form/mainform.h"
#include "ui/form/progresstext.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::FormPlace;
using testing::MainForm;
using testing::MemoryView;
using testing::SearchHold;

constexpr char kHelp[] =
    "Choose the directory where you want to search for the files, then select the MP3 "
    "file/tags  search criteria.";

// Both windows, the results window with lines of an earlier search in it.
struct Windows {
  MainForm main;
  MemoryView filesView{kFilesWindow, FilesMP3Controls()};
  FilesMP3Form files{filesView, main.services};

  Windows() { main.form.SetResultsWindow(&files); }

  std::string Memo() const { return main.view.Text(kQuavoraHelpMemo); }
  std::vector<std::string> Lines() const { return filesView.Items(kFilesMemo); }
};

class SearchRunning : public ::testing::Test {
 protected:
  SearchRunning() {
    for (const char* file : {"Music/a.mp3", "Music/b.mp3", "Music/Sub/c.mp3"})
      place_.home.WriteSized(file, 10);
  }

  fs::path ListFile() const { return place_.work.path() / "Quavora.temp"; }

  FormPlace place_;
};

TEST_F(SearchRunning, WhileItRunsTheWindowAnswersWithStopAndLocksWhatTheRunReads) {
  Windows w;
  MemoryView& view = w.main.view;
  SearchHold hold(RunStage::SecondPass);
  w.main.form.SetSearchHold(hold.OnStage());
  view.Click("btSearch");
  ASSERT_TRUE(hold.AwaitHeld());
  EXPECT_TRUE(w.main.form.Searching());
  EXPECT_EQ(view.Caption("btSearch"), "Stop");
  EXPECT_EQ(view.At("btSearch").accessKey, kStopAccessKey);
  // The help memo, which shows the progress, has the focus, so Enter does not stop the run.
  EXPECT_EQ(view.focus, std::string(kQuavoraHelpMemo));
  EXPECT_TRUE(view.busy);
  for (const char* locked :
       {"rbSearchFiles", "cbFileName", "cboFileName", "edFileName", "rbSearchTags", "cboGenres",
        "edDir", "imDir", "cbSubDirs", "mOptions"})
    EXPECT_FALSE(view.IsEnabled(locked)) << locked;
  for (const char* free : {"btSearch", "mFile", "mHelp"}) EXPECT_TRUE(view.IsEnabled(free)) << free;
  for (const char* button : {"btSave", "btBrowse", "btPlay"})
    EXPECT_FALSE(w.filesView.IsEnabled(button)) << button;
  EXPECT_TRUE(w.filesView.IsEnabled("btClose"));
  view.Click("mHelpAbout");
  EXPECT_TRUE(view.IsVisible(kAboutPopup));

  hold.Release();
  w.main.AwaitEnd();
  EXPECT_FALSE(w.main.form.Searching());
  EXPECT_EQ(w.Lines().size(), 3u);
  EXPECT_EQ(w.files.HitCount(), 3);
  EXPECT_TRUE(w.main.services.messages.empty());
  EXPECT_EQ(view.Caption("btSearch"), "Search");
  EXPECT_EQ(view.At("btSearch").accessKey, 'S');
  EXPECT_FALSE(view.busy);
  EXPECT_EQ(w.filesView.focus, std::string(kFilesStartFocus));
  // Every control is as it was: the second edits disabled at start stay so.
  for (const char* enabled :
       {"rbSearchFiles", "edFileName", "edDir", "imDir", "mOptions", "cbPlayTime", "edPlayTime1"})
    EXPECT_TRUE(view.IsEnabled(enabled)) << enabled;
  for (const char* disabled : {"edFileDate2", "edPlayTime2"})
    EXPECT_FALSE(view.IsEnabled(disabled)) << disabled;
  for (const char* button : {"btSave", "btBrowse", "btPlay"})
    EXPECT_TRUE(w.filesView.IsEnabled(button)) << button;
  EXPECT_EQ(w.Memo(), kHelp);
  EXPECT_FALSE(view.TimerRunning());
}

// The search that ends before the progress is due: the memo is never touched, the messages
// come only once it has ended.
TEST_F(SearchRunning, AShortSearchLooksAsItAlwaysDid) {
  Windows w;
  w.main.view.Type("edFileName", "none");
  w.main.view.log.clear();
  w.main.view.Click("btSearch");
  EXPECT_TRUE(w.main.services.messages.empty());
  w.main.view.AdvanceClock(milliseconds(200));
  w.main.AwaitEnd();
  ASSERT_EQ(w.main.services.messages.size(), 1u);
  EXPECT_EQ(w.main.services.messages[0].text, "No MP3 files found whith selected search criteria!");
  for (const std::string& entry : w.main.view.log)
    EXPECT_EQ(entry.find("text memoHelp"), std::string::npos) << entry;
}

struct StopRow {
  const char* name;
  RunStage stage;
  bool searchedBefore;  // a whole listing was made before
  bool treeChanged;     // and a file was added since, so the held search lists again
  bool listFileAfter;   // a list file stands after the stop
  bool sameListFile;    // the one of before, byte for byte
  bool nextLists;       // the next search lists again
};

class StopAtEachStage : public SearchRunning, public ::testing::WithParamInterface<StopRow> {};

TEST_P(StopAtEachStage, EndsWithoutResultsAndLeavesOnlyAWholeListFile) {
  const StopRow& row = GetParam();
  Windows w;
  std::string before;
  if (row.searchedBefore) {
    w.main.Search();
    ASSERT_EQ(w.Lines().size(), 3u);
    before = place_.work.ReadBytes("Quavora.temp");
  }
  if (row.treeChanged) place_.home.WriteSized("Music/d.mp3", 10);
  const std::vector<std::string> lines = w.Lines();
  const std::size_t messages = w.main.services.messages.size();

  SearchHold hold(row.stage);
  w.main.form.SetSearchHold(hold.OnStage());
  w.main.view.Click("btSearch");
  ASSERT_TRUE(hold.AwaitHeld());
  w.main.view.Click("btSearch");
  w.main.AwaitEnd();

  EXPECT_EQ(w.Memo(), std::string(kSearchStoppedText));
  EXPECT_EQ(w.main.services.messages.size(), messages);
  EXPECT_EQ(w.Lines(), lines);
  EXPECT_EQ(w.main.form.State().hitCount, 0);
  EXPECT_EQ(w.main.view.Caption("btSearch"), "Search");
  EXPECT_EQ(fs::exists(ListFile()), row.listFileAfter);
  if (row.sameListFile) {
    EXPECT_EQ(place_.work.ReadBytes("Quavora.temp"), before);
  }
  if (row.listFileAfter) {
    // The list file that stands is whole, and the one the window knows as its own.
    EXPECT_EQ(StandingOf(ListFile().string(), w.main.form.State().cache.listFile),
              FileStanding::Own);
    const std::string listed = place_.work.ReadBytes("Quavora.temp");
    const std::string last = std::string("Sub") + PrefixSeparator(NativePathStyle()) + "c.mp3\r\n";
    EXPECT_TRUE(listed.ends_with(last)) << listed;
  }

  // The next change brings the help text back; the next search lists again where the stopped
  // one had not finished its listing.
  w.main.view.Click("cbSubDirs");
  w.main.view.Click("cbSubDirs");
  EXPECT_EQ(w.Memo(), kHelp);
  const ListFileIdentity known = w.main.form.State().cache.listFile;
  w.main.Search();
  EXPECT_EQ(w.main.form.State().cache.listFile != known, row.nextLists);
  EXPECT_EQ(w.files.HitCount(), row.treeChanged ? 4 : 3);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StopAtEachStage,
    ::testing::Values(
        StopRow{"Listing_FirstSearch", RunStage::Listing, false, false, false, false, true},
        StopRow{"Listing_TreeChanged", RunStage::Listing, true, true, true, true, true},
        StopRow{"FirstPass_AfterAWholeListing", RunStage::FirstPass, false, false, true, false,
                false},
        StopRow{"FirstPass_OverTheListFile", RunStage::FirstPass, true, false, true, true, false},
        StopRow{"SecondPass", RunStage::SecondPass, true, false, true, true, false}),
    [](const ::testing::TestParamInfo<StopRow>& info) { return std::string(info.param.name); });

TEST_F(SearchRunning, EscStopsTheSearchAndDoesNothingElse) {
  Windows w;
  w.main.form.EscapeKey();
  EXPECT_FALSE(w.main.form.Searching());
  EXPECT_EQ(w.Memo(), kHelp);
  SearchHold hold(RunStage::FirstPass);
  w.main.form.SetSearchHold(hold.OnStage());
  w.main.view.Click("btSearch");
  ASSERT_TRUE(hold.AwaitHeld());
  w.main.form.EscapeKey();
  w.main.AwaitEnd();
  EXPECT_EQ(w.Memo(), std::string(kSearchStoppedText));
  EXPECT_TRUE(w.Lines().empty());
  EXPECT_FALSE(w.filesView.IsVisible(kFilesWindow.name));
  // The next search sets the help text again, and ends as any search does.
  w.main.Search();
  EXPECT_EQ(w.Memo(), kHelp);
  EXPECT_EQ(w.files.HitCount(), 3);
}

struct CloseRow {
  const char* name;
  RunStage stage;
};

class ClosingDuringARun : public SearchRunning, public ::testing::WithParamInterface<CloseRow> {};

// The run is stopped and waited for, then the window closes as it always does: its own list
// file goes, whether the run had written one or not, and nothing is shown.
TEST_P(ClosingDuringARun, StopsTheRunFirstAndDeletesTheListFile) {
  Windows w;
  SearchHold hold(GetParam().stage);
  w.main.form.SetSearchHold(hold.OnStage());
  w.main.view.Click("btSearch");
  ASSERT_TRUE(hold.AwaitHeld());
  w.main.form.FormClose();
  EXPECT_FALSE(w.main.form.Searching());
  EXPECT_FALSE(fs::exists(ListFile()));
  EXPECT_FALSE(w.main.view.busy);
  // The end event the run posted changes nothing any more.
  w.main.view.RunPosted();
  EXPECT_TRUE(w.main.services.messages.empty());
  EXPECT_TRUE(w.Lines().empty());
  EXPECT_NE(w.Memo(), std::string(kSearchStoppedText));
}

INSTANTIATE_TEST_SUITE_P(Stages, ClosingDuringARun,
                         ::testing::Values(CloseRow{"Listing", RunStage::Listing},
                                           CloseRow{"FirstPass", RunStage::FirstPass},
                                           CloseRow{"SecondPass", RunStage::SecondPass}),
                         [](const ::testing::TestParamInfo<CloseRow>& info) {
                           return std::string(info.param.name);
                         });

// The numbers of the progress texts, in order of appearance.
std::vector<long> NumbersIn(const std::string& text) {
  std::vector<long> numbers;
  static const std::regex number("[0-9][0-9,]*");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
       it != std::sregex_iterator(); ++it) {
    std::string digits = it->str();
    std::erase(digits, ',');
    numbers.push_back(std::stol(digits));
  }
  return numbers;
}

// Sampled on the driven clock while a tag search lists and reads a tree of some size, the
// progress moves from the listing to the reading, and no count ever falls.
TEST_F(SearchRunning, TheProgressShowsFromThreeTenthsOfASecondAndItsCountsOnlyGrow) {
  constexpr int kFolders = 40;
  constexpr int kFilesPerFolder = 30;
  for (int d = 0; d < kFolders; ++d)
    for (int f = 0; f < kFilesPerFolder; ++f)
      place_.home.WriteSized("Music/D" + std::to_string(d) + "/f" + std::to_string(f) + ".mp3", 10);
  const int files = kFolders * kFilesPerFolder + 3;
  Windows w;
  w.main.view.Type("edArtistName", "nobody");
  SearchHold listing(RunStage::Listing);
  w.main.form.SetSearchHold(listing.OnStage());
  w.main.view.Click("btSearch");
  ASSERT_TRUE(listing.AwaitHeld());
  w.main.view.AdvanceClock(milliseconds(299));
  EXPECT_EQ(w.Memo(), kHelp);
  w.main.view.AdvanceClock(milliseconds(1));
  EXPECT_EQ(w.Memo(), "Listing: 1 MP3 file in 1 folder, 0 read");

  std::vector<std::string> shown{w.Memo()};
  listing.Release();
  while (w.main.form.Searching()) {
    w.main.view.AdvanceClock(milliseconds(100));
    if (shown.back() != w.Memo()) shown.push_back(w.Memo());
    w.main.view.RunPosted();
  }
  std::vector<long> last{0, 0, 0};
  bool reading = false;
  for (const std::string& text : shown) {
    SCOPED_TRACE(text);
    const std::vector<long> numbers = NumbersIn(text);
    if (text.starts_with("Listing: ")) {
      ASSERT_FALSE(reading);
      ASSERT_EQ(numbers.size(), 4u);  // files, "MP3", folders, read
      EXPECT_GE(numbers[0], last[0]);
      EXPECT_GE(numbers[2], last[1]);
      EXPECT_GE(numbers[3], last[2]);
      last = {numbers[0], numbers[2], numbers[3]};
    } else if (text.starts_with("Reading: ")) {
      reading = true;
      ASSERT_EQ(numbers.size(), 2u);
      EXPECT_GE(numbers[0], last[2]);
      EXPECT_EQ(numbers[1], files);
      last[2] = numbers[0];
    } else {
      EXPECT_EQ(text, kHelp);
    }
  }
  ASSERT_EQ(w.main.services.messages.size(), 1u);
  EXPECT_EQ(w.Memo(), kHelp);
}

// The help memo shows the progress during the run, what the search left out after it, and
// "Search stopped." after a stop, each until the next change.
TEST_F(SearchRunning, TheHelpMemoShowsTheProgressThenWhatWasLeftOutOrTheStop) {
#ifdef _WIN32
  GTEST_SKIP() << "file names cannot hold line breaks";
#else
  place_.home.WriteSized("Music/left\nout.mp3", 10);
  Windows w;
  SearchHold listing(RunStage::Listing);
  w.main.form.SetSearchHold(listing.OnStage());
  w.main.view.Click("btSearch");
  ASSERT_TRUE(listing.AwaitHeld());
  w.main.view.AdvanceClock(milliseconds(300));
  EXPECT_EQ(w.Memo(), "Listing: 1 MP3 file in 1 folder");
  listing.Release();
  w.main.AwaitEnd();
  EXPECT_EQ(w.Memo(), "1 file was left out for its name.");
  EXPECT_EQ(w.files.HitCount(), 3);

  SearchHold reading(RunStage::FirstPass);
  w.main.form.SetSearchHold(reading.OnStage());
  w.main.view.Click("btSearch");
  EXPECT_EQ(w.Memo(), kHelp);
  ASSERT_TRUE(reading.AwaitHeld());
  w.main.view.Click("btSearch");
  w.main.AwaitEnd();
  EXPECT_EQ(w.Memo(), std::string(kSearchStoppedText));
  w.main.view.Type("edFileName", "a");
  EXPECT_EQ(w.Memo(), kHelp);
#endif
}

TEST_F(SearchRunning, TheLastOptionLiftsTheLimitsOfFilesAndHits) {
  for (int k = 0; k < kMaxHits + 1; ++k)
    place_.home.WriteSized("Music/Many/" + std::to_string(k) + ".mp3", 0);
  Windows w;
  EXPECT_FALSE(w.main.form.WithoutLimits());
  EXPECT_FALSE(w.main.view.IsChecked("mOptionsNoLimits"));
  EXPECT_EQ(w.main.form.RequestFromControls().limits.maxFiles, kMaxListedFiles);
  EXPECT_EQ(w.main.form.RequestFromControls().limits.maxHits, kMaxHits);
  w.main.Search();
  ASSERT_EQ(w.main.services.messages.size(), 1u);
  EXPECT_EQ(w.main.services.messages[0].text,
            "Number of files found by actual search exceeds limit of 2500!");
  EXPECT_TRUE(w.Lines().empty());

  w.main.view.Click("mOptionsNoLimits");
  EXPECT_TRUE(w.main.form.WithoutLimits());
  EXPECT_EQ(w.main.form.RequestFromControls().limits.maxFiles, kNoLimit);
  EXPECT_EQ(w.main.form.RequestFromControls().limits.maxHits, kNoLimit);
  w.main.Search();
  EXPECT_EQ(w.main.services.messages.size(), 1u);
  EXPECT_EQ(w.Lines().size(), static_cast<std::size_t>(kMaxHits + 4));
  EXPECT_EQ(w.files.HitCount(), kMaxHits + 4);

  w.main.view.Click("mOptionsNoLimits");
  w.main.Search();
  EXPECT_EQ(w.main.services.messages.size(), 2u);
}

struct TextRow {
  const char* name;
  RunProgress progress;
  const char* thousands;
  const char* text;
};

using S = RunProgress::Stage;

class ProgressTexts : public ::testing::TestWithParam<TextRow> {};

TEST_P(ProgressTexts, SayHowFarTheRunHasCome) {
  RegionalSettings regional;
  regional.thousandSeparator = GetParam().thousands;
  EXPECT_EQ(ProgressText(GetParam().progress, regional), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgressTexts,
    ::testing::Values(
        TextRow{"NothingBeforeTheRunListsOrReads", {S::Starting, true, 0, 0, 0}, ",", ""},
        TextRow{"Listing",
                {S::Listing, false, 3412, 210, 0},
                ",",
                "Listing: 3,412 MP3 files in 210 folders"},
        TextRow{"ListingWhileReading",
                {S::Listing, true, 3412, 210, 1200},
                ",",
                "Listing: 3,412 MP3 files in 210 folders, 1,200 read"},
        TextRow{"ListingOneOfEach",
                {S::Listing, false, 1, 1, 0},
                ",",
                "Listing: 1 MP3 file in 1 folder"},
        TextRow{"ListingNothingYet",
                {S::Listing, false, 0, 0, 0},
                ",",
                "Listing: 0 MP3 files in 0 folders"},
        TextRow{
            "Reading", {S::Reading, true, 7500, 210, 1200}, ",", "Reading: 1,200 of 7,500 files"},
        TextRow{"ReadingOne", {S::Reading, true, 1, 1, 0}, ",", "Reading: 0 of 1 file"},
        TextRow{"GermanSeparator",
                {S::Reading, true, 1234567, 1, 999},
                ".",
                "Reading: 999 of 1.234.567 files"},
        TextRow{"NarrowSpaceSeparator",
                {S::Listing, false, 100000, 1000, 0},
                "\xE2\x80\xAF",
                "Listing: 100\xE2\x80\xAF"
                "000 MP3 files in 1\xE2\x80\xAF"
                "000 folders"},
        TextRow{"NoSeparator",
                {S::Reading, false, 12000, 1, 12000},
                "",
                "Reading: 12000 of 12000 files"}),
    [](const ::testing::TestParamInfo<TextRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavora
