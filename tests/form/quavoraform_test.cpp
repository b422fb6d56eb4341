// The main window's start-up, options, menus, directory choice, closing and Search, on a view
// in memory.
#include "ui/form/quavoraform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/nativepath.h"
#include "form/formfixture.h"
#include "platform/filesystem.h"
#include "platform/permissions_apply.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"
#include "ui/form/filesform.h"
#include "ui/form/filesmp3form.h"

namespace quavora {
namespace {

using testing::FormPlace;
using testing::MainForm;
using V = std::vector<std::string>;

// Collects what a search hands over.
class HandOverSink final : public ResultsSink {
 public:
  // The hand-over arrives by value and is moved into the list, so a test can still inspect it
  // after the search has returned.
  void ShowResultLines(ResultsHandOver handOver) override { shown.push_back(std::move(handOver)); }
  std::vector<ResultsHandOver> shown;
};

TEST(FormCreate, SetsTheDefaults) {
  FormPlace place;
  MainForm w;
  EXPECT_TRUE(w.view.IsChecked("rbSearchFiles"));
  EXPECT_FALSE(w.view.IsChecked("rbSearchTags"));
  EXPECT_TRUE(w.view.IsChecked("cbSubDirs"));
  const std::string home = HomeDirectory();
  EXPECT_EQ(home, place.home.Str() + std::string(1, PrefixSeparator(NativePathStyle())));
  EXPECT_EQ(w.form.SearchDirectory(), home + "Music");
  EXPECT_EQ(w.form.ParentDirectory(), home);
  EXPECT_EQ(w.view.Text("edDir"), home + "Music");
  const SearchOptions& o = w.form.Options();
  EXPECT_TRUE(o.includeSubdirs && o.titleOr && o.ignoreCase && o.showFullPath);
  EXPECT_FALSE(o.useCreationDate || o.showFileInfo || o.excludeMainGenres ||
               o.excludePersonalGenres || o.standardTags || o.foldAll);
  EXPECT_FALSE(w.view.IsChecked("mOptionsStandardTags"));
  EXPECT_FALSE(w.view.IsChecked("mOptionsFoldAll"));
  EXPECT_TRUE(w.form.State().cache.needsRescan);
  EXPECT_FALSE(w.form.State().cache.listedWithSubdirs);
  EXPECT_EQ(w.form.State().hitCount, 0);
  EXPECT_EQ(w.view.Items("cboGenres"), (V{"Rock", "Krautrock (M)", "My mix (-)", "Jazz"}));
  EXPECT_EQ(w.view.SelectedIndex("cboGenres"), -1);
  EXPECT_EQ(w.view.Text("cboGenres"), "");
  EXPECT_FALSE(w.view.IsVisible(kAboutPopup));
  EXPECT_TRUE(w.services.messages.empty());
}

// The new home is empty, so there is no Music directory to prefer. The search directory becomes
// the home itself, and the parent is then the fallback for the path style.
TEST(FormCreate, WithoutMusicTakesTheHomeDirectory) {
  FormPlace place;
  testing::TempDir bareHome;
  testing::SetHome(bareHome.Str());
  MainForm w;
  const std::string home = HomeDirectory();
  EXPECT_EQ(w.form.SearchDirectory(), home);
  EXPECT_EQ(w.view.Text("edDir"), home);
  EXPECT_EQ(w.form.ParentDirectory(), FallbackParent(NativePathStyle()));
}

TEST(FormCreate, WithoutGenreFileGivesAnEmptyList) {
  FormPlace place;
  // The file has to go after the place has created it and before the form reads it.
  std::filesystem::remove(place.work.path() / "genres.txt");
  MainForm w;
  EXPECT_EQ(w.form.Genres().genreCount, 0);
  EXPECT_EQ(w.view.Items("cboGenres"), V{});
  // A missing genre file is no error to the user, and the rest of the start-up still runs, as the
  // checked radio button shows.
  EXPECT_TRUE(w.services.messages.empty());
  EXPECT_TRUE(w.view.IsChecked("rbSearchFiles"));
}

struct OptionCase {
  const char* item;
  // A pointer to member lets one test body read a different flag for each item.
  bool SearchOptions::*flag;
};

class OptionItems : public ::testing::TestWithParam<OptionCase> {};

// Click has already flipped the item in the view when the form hears of it. The form must follow
// that state; flipping it a second time would bring the old value back and fail the test.
TEST_P(OptionItems, FlipTheirFlagsAndNeverSearch) {
  FormPlace place;
  MainForm w;
  const OptionCase& c = GetParam();
  // Taking the starting state from the view lets options that start on and options that start off
  // share this test.
  const bool before = w.view.IsChecked(c.item);
  EXPECT_EQ(w.form.Options().*c.flag, before);
  w.view.Click(c.item);
  EXPECT_EQ(w.view.IsChecked(c.item), !before);
  EXPECT_EQ(w.form.Options().*c.flag, !before);
  w.view.Click(c.item);
  EXPECT_EQ(w.form.Options().*c.flag, before);
  EXPECT_TRUE(w.services.messages.empty());
  EXPECT_EQ(w.form.State().hitCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, OptionItems,
    ::testing::Values(OptionCase{"mOptionsTitleOR", &SearchOptions::titleOr},
                      OptionCase{"mOptionsCase", &SearchOptions::ignoreCase},
                      OptionCase{"mOptionsFoldAll", &SearchOptions::foldAll},
                      OptionCase{"mOptionsCreationDate", &SearchOptions::useCreationDate},
                      OptionCase{"mOptionsFileInfo", &SearchOptions::showFileInfo},
                      OptionCase{"mOptionsFullPath", &SearchOptions::showFullPath},
                      OptionCase{"mOptionsExcludeMain", &SearchOptions::excludeMainGenres},
                      OptionCase{"mOptionsExcludePers", &SearchOptions::excludePersonalGenres},
                      OptionCase{"mOptionsStandardTags", &SearchOptions::standardTags},
                      OptionCase{"mOptionsCombine", &SearchOptions::combineGroups},
                      OptionCase{"cbSubDirs", &SearchOptions::includeSubdirs}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.item); });

TEST(CreationDate, SwapsTwoCaptionsAndBack) {
  FormPlace place;
  MainForm w;
  w.view.Click("mOptionsCreationDate");
  // The leading space belongs to the caption and is compared too.
  EXPECT_EQ(w.view.Caption("cbFileDate"), " File creation date");
  EXPECT_EQ(w.view.Caption("cbFileTime"), " Time since file creation (days)");
  w.view.Click("mOptionsCreationDate");
  EXPECT_EQ(w.view.Caption("cbFileDate"), " File modification date");
  EXPECT_EQ(w.view.Caption("cbFileTime"), " Time since file modification (days)");
}

// Picking or typing a genre checks its criterion, so refilling the list has to undo both the text
// and the check. The test does this once with a picked entry and once with typed text.
TEST(Exclusions, RefillTheGenreListAndEmptyItsText) {
  FormPlace place;
  MainForm w;
  w.view.Pick("cboGenres", 0);
  EXPECT_TRUE(w.view.IsChecked("cbAlbumGenre"));
  w.view.Click("mOptionsExcludeMain");
  // Excluding the main genres drops the entry marked (M), and excluding the personal ones drops
  // the entry marked (-). Unmarked entries stay in either case.
  EXPECT_EQ(w.view.Items("cboGenres"), (V{"Rock", "My mix (-)", "Jazz"}));
  // The view's SetItems resets the selection but leaves the text, so the empty text shows that the
  // form cleared it.
  EXPECT_EQ(w.view.Text("cboGenres"), "");
  EXPECT_EQ(w.view.SelectedIndex("cboGenres"), -1);
  // The emptied text unchecks the genre criterion.
  EXPECT_FALSE(w.view.IsChecked("cbAlbumGenre"));
  w.view.Click("mOptionsExcludePers");
  EXPECT_EQ(w.view.Items("cboGenres"), (V{"Rock", "Jazz"}));
  // Blues is not in the list, so this covers text that no selection stands for.
  w.view.Type("cboGenres", "Blues");
  // The second click lifts this exclusion again: Krautrock returns, while My mix stays out because
  // the other exclusion still holds.
  w.view.Click("mOptionsExcludeMain");
  EXPECT_EQ(w.view.Items("cboGenres"), (V{"Rock", "Krautrock (M)", "Jazz"}));
  EXPECT_EQ(w.view.Text("cboGenres"), "");
  EXPECT_FALSE(w.view.IsChecked("cbAlbumGenre"));
}

TEST(About, TogglesThePopupAndSetsItsTextEachTime) {
  FormPlace place;
  MainForm w;
  w.view.Click("mHelpAbout");
  EXPECT_TRUE(w.view.IsVisible(kAboutPopup));
  EXPECT_EQ(w.view.Text(kAboutPopup),
            "Search for MP3 files on local computer.\rSearch may be done based on the file "
            "properties,\ras well as on the MP3 tags\r\r");
  w.view.Click("mHelpAbout");
  EXPECT_FALSE(w.view.IsVisible(kAboutPopup));
  // Written straight into the control, without log or report, to show that the next opening sets
  // the text anew instead of relying on the first one.
  w.view.At(kAboutPopup).text = "stale";
  w.view.Click("mHelpAbout");
  EXPECT_EQ(w.view.Text(kAboutPopup), std::string(kAboutText));
}

TEST(Help, OpensTheHelpFileOfTheWorkingDirectory) {
  FormPlace place;
  MainForm w;
  w.view.Click("mHelpHelp");
  ASSERT_EQ(w.services.opened.size(), 1u);
  // Compared as paths rather than strings, so a different spelling of the separators does not
  // matter.
  EXPECT_EQ(std::filesystem::path(w.services.opened[0]),
            std::filesystem::current_path() / "help.txt");
  EXPECT_TRUE(w.services.messages.empty());
}

TEST(Help, AHelpFileThatCannotBeOpenedShowsTheErrorWithItsPath) {
  FormPlace place;
  MainForm w;
  const std::string help = Utf8FromPath(std::filesystem::current_path() / "help.txt");
  w.services.openFailures[help] = "no program to open it could be started";
  w.view.Click("mHelpHelp");
  ASSERT_EQ(w.services.messages.size(), 1u);
  EXPECT_EQ(w.services.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(w.services.messages[0].title, "Help");
  EXPECT_EQ(w.services.messages[0].text,
            "Cannot open \"" + help + "\": no program to open it could be started");
}

// One answer is queued for two clicks. The first click takes it, and the second finds the queue
// empty, which the recording services answer as a cancelled dialog.
TEST(DirectoryDialog, StartsAtTheParentWithTheSearchDirectory) {
  FormPlace place;
  MainForm w;
  testing::TempDir chosen;
  chosen.MakeDir("Songs");
  const std::string home = HomeDirectory();
  w.services.directoryAnswers.push_back(chosen.Str("Songs"));
  w.view.Click("imDir");
  ASSERT_EQ(w.services.directoryAsked.size(), 1u);
  EXPECT_EQ(w.services.directoryAsked[0].initialDir, home);
  EXPECT_EQ(w.services.directoryAsked[0].current, home + "Music");
  EXPECT_EQ(w.form.SearchDirectory(), chosen.Str("Songs"));
  EXPECT_EQ(w.form.ParentDirectory(), chosen.Str());
  EXPECT_EQ(w.view.Text("edDir"), chosen.Str("Songs"));

  // Cancelled: nothing changes.
  w.view.Click("imDir");
  // The dialog now starts at the parent of the directory chosen before, no longer at the home
  // directory.
  EXPECT_EQ(w.services.directoryAsked[1].initialDir, chosen.Str());
  EXPECT_EQ(w.form.SearchDirectory(), chosen.Str("Songs"));
}

TEST(FormClose, DeletesTheListFileThatItWroteAndHidesThePopup) {
  FormPlace place;
  place.home.WriteSized("Music/Alpha.mp3", 10);
  MainForm w;
  HandOverSink sink;
  w.form.SetResultsSink(&sink);
  w.Search();
  ASSERT_TRUE(std::filesystem::exists(place.work.path() / "Quavora.temp"));
  w.view.Click("mHelpAbout");
  w.form.FormClose();
  EXPECT_FALSE(std::filesystem::exists(place.work.path() / "Quavora.temp"));
  EXPECT_FALSE(w.view.IsVisible(kAboutPopup));
  // Without a list file there is nothing to say either.
  w.form.FormClose();
  EXPECT_TRUE(w.services.messages.empty());
}

// This form never searches, so the file in the working directory belongs to someone else. Closing
// goes by who wrote the file, not by its name alone.
TEST(FormClose, LeavesAListFileThatItDidNotWrite) {
  FormPlace place;
  MainForm w;
  place.work.WriteBytes("Quavora.temp", "/music/a.mp3\r\n");
  w.form.FormClose();
  EXPECT_TRUE(std::filesystem::exists(place.work.path() / "Quavora.temp"));
}

TEST(FormClose, TwoWindowsInOneDirectoryKeepToTheirOwnListFiles) {
  FormPlace place;
  place.home.WriteSized("Music/Alpha.mp3", 10);
  place.home.WriteSized("Music/Other/Beta.mp3", 10);
  MainForm first;
  MainForm second;
  HandOverSink firstSink;
  HandOverSink secondSink;
  first.form.SetResultsSink(&firstSink);
  second.form.SetResultsSink(&secondSink);
  first.view.Click("cbSubDirs");
  first.Search();
  ASSERT_EQ(firstSink.shown.size(), 1u);
  // The second window lists the tree with its subdirectories into the shared name.
  second.Search();
  ASSERT_EQ(secondSink.shown.size(), 1u);
  EXPECT_EQ(secondSink.shown[0].hitCount, 2);

  // The first window's next search sees that the file is not its own and lists again.
  first.Search();
  ASSERT_EQ(firstSink.shown.size(), 2u);
  EXPECT_EQ(firstSink.shown[1].paths, V{place.home.Str("Music/Alpha.mp3")});
  // The second window's file is gone from the name, so closing it deletes nothing.
  second.form.FormClose();
  EXPECT_TRUE(std::filesystem::exists(place.work.path() / "Quavora.temp"));
  first.form.FormClose();
  EXPECT_FALSE(std::filesystem::exists(place.work.path() / "Quavora.temp"));
  EXPECT_TRUE(first.services.messages.empty());
  EXPECT_TRUE(second.services.messages.empty());
}

// The finding of two windows started in one folder: the second closes and deletes its own
// list file, which had taken the first one's place; the first window's next search lists again
// without an error, and its results window still opens its lines.
TEST(FormClose, AfterTheSecondWindowClosedTheFirstSearchesOnAtTheFirstClick) {
  FormPlace place;
  place.home.WriteSized("Music/Alpha.mp3", 10);
  MainForm first;
  MainForm second;
  testing::MemoryView resultsView{kFilesWindow, FilesMP3Controls()};
  FilesMP3Form results{resultsView, first.services};
  resultsView.changed = [&](std::string_view control) { results.UserChanged(control); };
  HandOverSink secondSink;
  first.form.SetResultsSink(&results);
  second.form.SetResultsSink(&secondSink);
  first.Search();
  second.Search();
  second.form.FormClose();
  ASSERT_FALSE(std::filesystem::exists(place.work.path() / "Quavora.temp"));

  resultsView.Highlight("memoFiles", 1, "Alpha");
  resultsView.Click("btPlay");
  EXPECT_EQ(first.services.opened, V{place.home.Str("Music/Alpha.mp3")});
  // Nothing changed in the tree: only the lost list file makes the search list again.
  first.Search();
  EXPECT_TRUE(first.services.messages.empty()) << first.services.messages[0].text;
  EXPECT_EQ(results.HitCount(), 1);
  EXPECT_EQ(place.work.ReadBytes("Quavora.temp"), place.home.Str("Music/Alpha.mp3") + "\r\n");
  first.form.FormClose();
  EXPECT_FALSE(std::filesystem::exists(place.work.path() / "Quavora.temp"));
}

// What becomes of the list file after a search, before the user clicks a button of the
// results window and searches again.
struct ListFileChange {
  const char* name;
  std::function<void(const testing::TempDir& work)> change;
};

class ListFileChangedAfterTheSearch : public ::testing::TestWithParam<ListFileChange> {};

TEST_P(ListFileChangedAfterTheSearch, TheLinesStillOpenTheirFilesAndTheNextSearchListsAgain) {
  FormPlace place;
  place.home.WriteSized("Music/Rock/Alpha.mp3", 10);
  MainForm w;
  testing::MemoryView resultsView{kFilesWindow, FilesMP3Controls()};
  FilesMP3Form results{resultsView, w.services};
  resultsView.changed = [&](std::string_view control) { results.UserChanged(control); };
  w.form.SetResultsSink(&results);
  w.Search();
  ASSERT_EQ(results.HitCount(), 1);
  GetParam().change(place.work);

  for (const char* button : {"btBrowse", "btPlay"}) {
    resultsView.Highlight("memoFiles", 1, "Alpha");
    resultsView.Click(button);
  }
  const std::string song = place.home.Str("Music/Rock/Alpha.mp3");
  EXPECT_EQ(w.services.opened, (V{std::string(LineDirectory(song, NativePathStyle())), song}));
  EXPECT_TRUE(w.services.messages.empty());

  // The tree is as it was listed: the list file alone makes the next search list again.
  w.Search();
  EXPECT_TRUE(w.services.messages.empty()) << w.services.messages[0].text;
  EXPECT_EQ(results.HitCount(), 1);
  EXPECT_EQ(place.work.ReadBytes("Quavora.temp"), song + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, ListFileChangedAfterTheSearch,
    ::testing::Values(ListFileChange{"Removed",
                                     [](const testing::TempDir& work) {
                                       std::filesystem::remove(work.path() / "Quavora.temp");
                                     }},
                      ListFileChange{"ReplacedByAnotherWindowsFile",
                                     [](const testing::TempDir& work) {
                                       std::filesystem::remove(work.path() / "Quavora.temp");
                                       work.WriteBytes("Quavora.temp", "/elsewhere/b.mp3\r\n");
                                     }}),
    [](const ::testing::TestParamInfo<ListFileChange>& info) {
      return std::string(info.param.name);
    });

TEST(Exit, ClosesTheMainWindow) {
  FormPlace place;
  MainForm w;
  // The view creates the window's own entry hidden. Without this line the check below would pass
  // even if Exit did nothing.
  w.view.At(kQuavoraWindow.name).visible = true;
  w.view.Click("mFileExit");
  EXPECT_FALSE(w.view.IsVisible(kQuavoraWindow.name));
}

TEST(Search, ReadsTheControls) {
  FormPlace place;
  MainForm w;
  w.view.Click("cbSubDirs");
  w.view.Click("mOptionsCase");
  w.view.Click("mOptionsStandardTags");
  w.view.Click("mOptionsFoldAll");
  w.view.Type("edArtistName", "Abba");
  w.view.Pick("cboArtistName", 0);
  w.view.Pick("cboReleaseYear", 3);
  w.view.Type("edReleaseYear1", "1990");
  w.view.Type("edReleaseYear2", "1999");
  w.view.Type("cboGenres", "Pop (M)");
  w.view.Type("edFileName", "ignored");
  w.view.Click("rbSearchTags");
  const SearchRequest r = w.form.RequestFromControls();
  EXPECT_EQ(r.directory, w.form.SearchDirectory());
  EXPECT_EQ(r.group, SearchGroup::Tags);
  EXPECT_TRUE(r.tags.artist.on);
  EXPECT_EQ(r.tags.artist.mode, 0);
  EXPECT_EQ(r.tags.artist.text, "Abba");
  EXPECT_TRUE(r.tags.year.on);
  EXPECT_EQ(r.tags.year.mode, 3);
  EXPECT_EQ(r.tags.year.text1, "1990");
  EXPECT_EQ(r.tags.year.text2, "1999");
  EXPECT_TRUE(r.tags.genreOn);
  EXPECT_EQ(r.tags.genre, "Pop (M)");
  EXPECT_TRUE(r.file.name.on);
  EXPECT_EQ(r.file.name.mode, 1);
  EXPECT_FALSE(r.options.includeSubdirs);
  EXPECT_FALSE(r.options.ignoreCase);
  EXPECT_TRUE(r.options.standardTags);
  EXPECT_TRUE(r.options.foldAll);
}

// "Ignore accents, and case beyond A-Z": "bjork" finds "Björk" in the artist, and "cafe" the
// file "Café.mp3".
TEST(Search, IgnoringAccentsFindsBjorkForBjork) {
  FormPlace place;
  place.home.WriteBytes("Music/1.mp3", testing::Id3v23({{"TPE1", "Bj\xF6rk"}, {"TIT2", "Joga"}}));
  place.home.WriteBytes("Music/2.mp3", testing::Id3v23({{"TPE1", "Bjorn Again"}}));
  place.home.WriteSized("Music/Caf\xC3\xA9.mp3", 10);
  MainForm w;
  HandOverSink sink;
  w.form.SetResultsSink(&sink);
  w.view.Type("edArtistName", "BJORK");
  w.Search();
  EXPECT_TRUE(sink.shown.empty());
  ASSERT_EQ(w.services.messages.size(), 1u);
  EXPECT_EQ(w.services.messages[0].text, "No MP3 files found whith selected search criteria!");
  w.view.Click("mOptionsFoldAll");
  w.Search();
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].paths, V{place.home.Str("Music/1.mp3")});
  w.view.Type("edFileName", "cafe");
  w.Search();
  ASSERT_EQ(sink.shown.size(), 2u);
  EXPECT_EQ(sink.shown[1].paths, V{place.home.Str("Music/Caf\xC3\xA9.mp3")});
  EXPECT_EQ(w.services.messages.size(), 1u);
}

TEST(Search, WithHitsHandsOverWhileBusyAndShowsNoDialog) {
  FormPlace place;
  place.home.WriteSized("Music/Alpha.mp3", 10);
  place.home.WriteSized("Music/Beta.mp3", 10);
  MainForm w;
  HandOverSink sink;
  w.form.SetResultsSink(&sink);
  w.view.Type("edFileName", "Alpha");
  w.Search();
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].hitCount, 1);
  EXPECT_EQ(sink.shown[0].paths, V{place.home.Str("Music/Alpha.mp3")});
  EXPECT_EQ(w.view.busyDuring, std::vector<bool>{true});
  EXPECT_FALSE(w.view.busy);
  EXPECT_TRUE(w.services.messages.empty());
  EXPECT_TRUE(std::filesystem::exists(place.work.path() / "Quavora.temp"));
}

TEST(FormSearch, RefusesMoreThanSevenThousandFiveHundredFiles) {
  FormPlace place;
  for (int i = 1; i <= kMaxListedFiles + 1; ++i) {
    place.home.WriteBytes("Music/f" + std::to_string(i) + ".mp3", "");
  }
  MainForm w;
  HandOverSink sink;
  w.form.SetResultsSink(&sink);
  w.Search();
  ASSERT_EQ(w.services.messages.size(), 1u);
  EXPECT_EQ(w.services.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(w.services.messages[0].title, "Program error");
  EXPECT_EQ(w.services.messages[0].text,
            "Number of files in searched directory exceeds limit of 7500!");
  EXPECT_TRUE(sink.shown.empty());
}

struct OutcomeCase {
  const char* name;
  V steps;  // "type control text" or "click control"
  DialogKind kind;
  std::string title;
  std::string text;  // empty: any text
};

class SearchOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(SearchOutcomes, ShowTheirDialog) {
  const OutcomeCase& c = GetParam();
  FormPlace place;
  place.home.WriteSized("Music/Alpha.mp3", 10);
  MainForm w;
  HandOverSink sink;
  w.form.SetResultsSink(&sink);
  for (const std::string& step : c.steps) {
    const std::size_t space = step.find(' ', 5);
    if (step.starts_with("click "))
      w.view.Click(step.substr(6));
    else
      w.view.Type(step.substr(5, space - 5), step.substr(space + 1));
  }
  w.Search();
  ASSERT_EQ(w.services.messages.size(), 1u);
  EXPECT_EQ(w.services.messages[0].kind, c.kind);
  EXPECT_EQ(w.services.messages[0].title, c.title);
  if (c.text.empty())
    EXPECT_FALSE(w.services.messages[0].text.empty());
  else
    EXPECT_EQ(w.services.messages[0].text, c.text);
  EXPECT_TRUE(sink.shown.empty());
  EXPECT_FALSE(w.view.busy);
}

// The first case searches for a name that the only file lacks. The second checks the size
// criterion without typing a size, so the input is refused.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, SearchOutcomes,
    ::testing::Values(OutcomeCase{"NoHitsInAPlainMessageBox",
                                  {"type edFileName Gamma"},
                                  DialogKind::Plain,
                                  "Quavora",
                                  "No MP3 files found whith selected search criteria!"},
                      OutcomeCase{"InvalidCriteriaInTheirErrorDialog",
                                  {"click cbFileSize"},
                                  DialogKind::Error,
                                  "Invalid input data",
                                  ""}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// The list file holds one path a line: a search directory whose path holds a line break is
// refused with the reason, before anything is listed.
TEST(Search, ADirectoryWhosePathHoldsALineBreakIsRefusedWithTheReason) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file names cannot hold line breaks";
#else
  FormPlace place;
  place.home.WriteSized("Mu\nsic/Alpha.mp3", 10);
  MainForm w;
  HandOverSink sink;
  w.form.SetResultsSink(&sink);
  w.services.directoryAnswers.push_back(place.home.Str("Mu\nsic"));
  w.view.Click("imDir");
  w.Search();
  ASSERT_EQ(w.services.messages.size(), 1u);
  EXPECT_EQ(w.services.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(w.services.messages[0].title, "Error");
  EXPECT_EQ(w.services.messages[0].text, "The directory \"" + place.home.Str("Mu\nsic") +
                                             "\" cannot be searched: its path holds a line break");
  EXPECT_TRUE(sink.shown.empty());
  EXPECT_FALSE(std::filesystem::exists(place.work.path() / "Quavora.temp"));
#endif
}

struct NoteCase {
  const char* name;
  SkipCounts skipped;
  std::string note;
};

class SkipNotes : public ::testing::TestWithParam<NoteCase> {};

TEST_P(SkipNotes, SayHowManyOfEachKind) {
  EXPECT_EQ(SkipNote(GetParam().skipped), GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(
    HelpMemo, SkipNotes,
    ::testing::Values(NoteCase{"Nothing", {}, ""},
                      NoteCase{"ThreeFilesNotRead", {3, 0, 0}, "3 files could not be read."},
                      NoteCase{"OneFileNotRead", {1, 0, 0}, "1 file could not be read."},
                      NoteCase{"OneFileLeftOut", {0, 1, 0}, "1 file was left out for its name."},
                      NoteCase{"TwoDirectories", {0, 0, 2}, "2 directories could not be searched."},
                      NoteCase{
                          "AllThree",
                          {2, 3, 1},
                          "2 files could not be read. 3 files were left out for their names. 1 "
                          "directory could not be searched."}),
    [](const ::testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

// A file whose name holds a line break is left out, one that cannot be opened is not read:
// the help memo says so after the search, until the user changes something.
TEST(Search, TheHelpMemoSaysHowManyFilesCouldNotBeReadOrWereLeftOut) {
#ifdef _WIN32
  GTEST_SKIP() << "file names cannot hold line breaks, and permission bits do not bind";
#else
  FormPlace place;
  place.home.WriteSized("Music/a.mp3", 10);
  place.home.WriteSized("Music/b\nc.mp3", 10);
  place.home.WriteSized("Music/locked.mp3", 10);
  chmod(place.home.Str("Music/locked.mp3").c_str(), 0);
  testing::PermissionsApply apply;
  if (!apply.active()) GTEST_SKIP() << "permissions do not bind in this process";
  MainForm w;
  HandOverSink sink;
  w.form.SetResultsSink(&sink);
  const std::string help = w.view.Text("memoHelp");
  const std::string note = "1 file could not be read. 1 file was left out for its name.";
  w.view.Click("rbSearchTags");
  w.Search();
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].hitCount, 2);
  EXPECT_EQ(w.view.Text("memoHelp"), note);
  w.view.Click("mOptionsCase");
  EXPECT_EQ(w.view.Text("memoHelp"), help);

  // The next search reads the list file and says the same; one without hits too.
  w.Search();
  EXPECT_EQ(w.view.Text("memoHelp"), note);
  w.view.Type("edArtistName", "nobody");
  EXPECT_EQ(w.view.Text("memoHelp"), help);
  w.Search();
  EXPECT_EQ(w.view.Text("memoHelp"), note);
  ASSERT_EQ(w.services.messages.size(), 1u);
  EXPECT_EQ(w.services.messages[0].text, "No MP3 files found whith selected search criteria!");
  chmod(place.home.Str("Music/locked.mp3").c_str(), 0600);
#endif
}

// No sink is set, so the click must end before the search begins. A search for Alpha would find
// nothing here and show a dialog, and it would leave an entry in busyDuring; both lists stay
// empty.
TEST(Search, WithoutAResultsWindowDoesNothing) {
  FormPlace place;
  MainForm w;
  w.view.Type("edFileName", "Alpha");
  w.view.Click("btSearch");
  EXPECT_TRUE(w.services.messages.empty());
  EXPECT_TRUE(w.view.busyDuring.empty());
}

}  // namespace
}  // namespace quavora
