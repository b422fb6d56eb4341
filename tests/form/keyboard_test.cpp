// The windows' rules for the keyboard, on views in memory: a typed search directory, Alt and
// each criterion's key, Enter and Esc while a search runs and afterwards, where the focus goes
// back, and a double-clicked line.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <string>
#include <vector>

#include "base/paths.h"
#include "form/formfixture.h"
#include "support/searchhold.h"
#include "ui/form/changerules.h"
#include "ui/form/directorydialog.h"
#include "ui/form/filesform.h"
#include "ui/form/filesmp3form.h"
#include "ui/form/mainform.h"
#include "ui/form/progresstext.h"

namespace quavora {
namespace {

using testing::FormPlace;
using testing::MainForm;
using testing::MemoryView;
using V = std::vector<std::string>;

// Both windows, as the program has them.
struct Windows {
  MainForm main;
  MemoryView filesView{kFilesWindow, FilesMP3Controls()};
  FilesMP3Form files{filesView, main.services};

  Windows() {
    main.form.SetResultsWindow(&files);
    filesView.changed = [this](std::string_view control) { files.UserChanged(control); };
  }

  // The user replaces the directory edit's text by typing.
  void TypeDirectory(const std::string& text) {
    main.view.MoveFocus("edDir");
    main.view.Erase("edDir");
    main.view.Type("edDir", text);
  }
  V Lines() const { return filesView.Items(kFilesMemo); }
  V Messages() const {
    V texts;
    for (const auto& shown : main.services.messages)
      texts.push_back(shown.title + ": " + shown.text);
    return texts;
  }
};

std::string Native(std::string path) {
  if (NativePathStyle() == PathStyle::Windows)
    for (char& c : path)
      if (c == '/') c = '\\';
  return path;
}

class TypedDirectory : public ::testing::Test {
 protected:
  TypedDirectory() {
    place_.home.WriteSized("Music/a.mp3", 10);
    place_.home.WriteSized("Music/Sub/b.mp3", 10);
    place_.home.WriteSized("Other/c.mp3", 10);
  }
  FormPlace place_;
};

// The typed path is what the search searches, chosen as the dialog's would be: without the
// blanks around it and its last separator, the parent directory after it.
TEST_F(TypedDirectory, IsTakenByEnterAndSearched) {
  Windows w;
  w.main.view.Click("mOptionsFileInfo");
  const std::string other = place_.home.Str("Other");
  w.TypeDirectory("  " + other + Native("/") + " ");
  w.main.view.Click(kQuavoraDefaultButton);
  w.main.AwaitEnd();
  EXPECT_EQ(w.Messages(), V{});
  EXPECT_EQ(w.main.form.SearchDirectory(), other);
  EXPECT_EQ(w.main.form.ParentDirectory(), place_.home.Str());
  EXPECT_EQ(w.main.view.Text("edDir"), other);
  ASSERT_EQ(w.Lines().size(), 1u);
  EXPECT_EQ(w.Lines()[0].rfind(place_.home.Str("Other/c.mp3"), 0), 0u) << w.Lines()[0];
  // The dialog opens where the typed directory lies.
  w.main.view.Click("imDir");
  ASSERT_EQ(w.main.services.directoryAsked.size(), 1u);
  EXPECT_EQ(w.main.services.directoryAsked[0].current, other);
}

struct RefusedRow {
  const char* name;
  const char* typed;  // relative to the home directory where it begins with '+'
};

class TypedDirectoryRefused : public TypedDirectory,
                              public ::testing::WithParamInterface<RefusedRow> {};

// A text that names no directory gives the error with the text, no search, and the focus
// back in the edit with the text kept, so the user mends it.
TEST_P(TypedDirectoryRefused, GivesTheErrorAndDoesNotSearch) {
  Windows w;
  std::string typed = GetParam().typed;
  if (typed.starts_with('+')) typed = place_.home.Str(typed.substr(1));
  const std::string before = w.main.form.SearchDirectory();
  w.TypeDirectory(typed);
  w.main.view.MoveFocus("edArtistName");
  w.main.view.Click(kQuavoraDefaultButton);
  EXPECT_FALSE(w.main.form.Searching());
  EXPECT_EQ(w.Messages(), V{"Invalid input data: " + NoSuchDirectoryText(typed)});
  EXPECT_EQ(w.main.services.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(w.main.form.SearchDirectory(), before);
  EXPECT_EQ(w.main.view.Text("edDir"), typed);
  EXPECT_EQ(w.main.view.focus, "edDir");
  EXPECT_FALSE(w.filesView.IsVisible(kFilesWindow.name));
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedDirectoryRefused,
                         ::testing::Values(RefusedRow{"missing_directory", "+Missing"},
                                           RefusedRow{"a_file", "+Music/a.mp3"},
                                           RefusedRow{"relative_path", "Music"},
                                           RefusedRow{"empty_text", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list file keeps its rules: a directory typed within the tree listed with its
// subdirectories reads the list again, one outside it lists anew.
TEST_F(TypedDirectory, KeepsTheListFileWhereTheDialogWould) {
  Windows w;
  std::atomic<int> listings{0};
  w.main.form.SetSearchHold([&listings](RunStage stage, const RunControl*) {
    if (stage == RunStage::Listing) ++listings;
  });
  w.main.Search();
  ASSERT_EQ(listings, 1);
  w.TypeDirectory(place_.home.Str("Music/Sub"));
  w.main.Search();
  EXPECT_EQ(listings, 1);
  EXPECT_EQ(w.Lines().size(), 1u);
  w.TypeDirectory(place_.home.Str("Other"));
  w.main.Search();
  EXPECT_EQ(listings, 2);
  // The text as it stands is the search directory: nothing is chosen again.
  w.main.Search();
  EXPECT_EQ(listings, 2);
  EXPECT_EQ(w.Messages(), V{});
}

// Alt and a criterion's key: its box is checked (with its rule, which selects the group) and
// the focus goes to the criterion's first control; Alt again keeps it checked.
TEST(AccessKey, OfEachCriterionChecksItsBoxAndMovesToItsFirstControl) {
  FormPlace place;
  for (const CriterionControls& c : QuavoraCriteria()) {
    MainForm w;
    const ControlDef& box = *FindControl(QuavoraControls(), c.box);
    if (!box.enabled) {
      EXPECT_FALSE(w.view.PressAccessKey(box.accessKey)) << c.box;
      continue;
    }
    ASSERT_TRUE(w.view.PressAccessKey(box.accessKey)) << c.box;
    EXPECT_TRUE(w.view.IsChecked(c.box)) << c.box;
    EXPECT_TRUE(w.view.IsChecked(c.group)) << c.box;
    EXPECT_EQ(w.view.focus, c.mode.empty() ? c.first : c.mode) << c.box;
    // Alt with Shift gives the capital letter.
    w.view.PressAccessKey(static_cast<char>(std::toupper(box.accessKey)));
    EXPECT_TRUE(w.view.IsChecked(c.box)) << c.box;
    EXPECT_TRUE(w.services.messages.empty()) << c.box;
  }
}

TEST(AccessKey, OfTheDateAfterTheDaysWarnsAndUnchecksTheDays) {
  FormPlace place;
  MainForm w;
  w.view.PressAccessKey('e');
  EXPECT_TRUE(w.view.IsChecked("cbFileTime"));
  w.view.PressAccessKey('d');
  EXPECT_TRUE(w.view.IsChecked("cbFileDate"));
  EXPECT_FALSE(w.view.IsChecked("cbFileTime"));
  ASSERT_EQ(w.services.messages.size(), 1u);
  EXPECT_EQ(w.services.messages[0].text, kDateUnchecksTime);
  EXPECT_EQ(w.view.focus, "cboFileDate");
}

TEST(AccessKey, OfTheDirectoryLabelMovesToTheEditAndTheOthersAsTheToolkitDoes) {
  FormPlace place;
  MainForm w;
  EXPECT_TRUE(w.view.PressAccessKey('I'));
  EXPECT_EQ(w.view.focus, "edDir");
  w.view.PressAccessKey('m');
  EXPECT_TRUE(w.view.IsChecked("rbSearchTags"));
  EXPECT_EQ(w.view.focus, "rbSearchTags");
  w.view.PressAccessKey('b');
  EXPECT_FALSE(w.form.Options().includeSubdirs);
  EXPECT_FALSE(w.view.PressAccessKey('q'));
}

// A key's letter follows the caption: the creation-date captions keep it underlined.
TEST(AccessKey, StaysWithTheCaptionsOfTheCreationDateOption) {
  FormPlace place;
  MainForm w;
  w.view.Click("mOptionsCreationDate");
  EXPECT_EQ(w.view.Caption("cbFileDate"), " File creation date");
  EXPECT_EQ(w.view.At("cbFileDate").accessKey, 'd');
  EXPECT_EQ(w.view.At("cbFileTime").accessKey, 'e');
  EXPECT_TRUE(w.view.PressAccessKey('d'));
  EXPECT_TRUE(w.view.IsChecked("cbFileDate"));
}

class WhileSearching : public ::testing::Test {
 protected:
  WhileSearching() {
    for (const char* file : {"Music/a.mp3", "Music/b.mp3"}) place_.home.WriteSized(file, 10);
  }
  FormPlace place_;
};

// Enter starts the search, and the help memo, which shows the progress, takes the focus: a
// second Enter does not stop the run; Stop, once the user has moved there, does.
TEST_F(WhileSearching, EnterStopsOnlyOnStopThatTheUserMovedTo) {
  Windows w;
  testing::SearchHold hold(RunStage::SecondPass);
  w.main.form.SetSearchHold(hold.OnStage());
  w.main.view.MoveFocus("edFileName");
  w.main.form.EnterKey();
  ASSERT_TRUE(hold.AwaitHeld());
  EXPECT_EQ(w.main.view.focus, std::string(kQuavoraHelpMemo));
  w.main.form.EnterKey();
  w.main.form.EnterKey();
  EXPECT_TRUE(w.main.form.Searching());
  w.main.view.MoveFocus(kQuavoraDefaultButton);
  w.main.view.Click(kQuavoraDefaultButton);
  w.main.AwaitEnd();
  EXPECT_EQ(w.main.view.Text(kQuavoraHelpMemo), std::string(kSearchStoppedText));
  // The focus goes back to where it was before the search.
  EXPECT_EQ(w.main.view.focus, "edFileName");
}

struct FocusRow {
  const char* name;
  const char* before;  // where the focus was when Search was pressed
  const char* after;   // where it goes back to
};

class FocusAfterTheSearch : public WhileSearching,
                            public ::testing::WithParamInterface<FocusRow> {};

TEST_P(FocusAfterTheSearch, GoesBackToTheControlThatHadIt) {
  Windows w;
  if (*GetParam().before == '\0')
    w.main.view.focus.clear();
  else
    w.main.view.MoveFocus(GetParam().before);
  w.main.form.EnterKey();
  w.main.AwaitEnd();
  EXPECT_EQ(w.Lines().size(), 2u);
  EXPECT_EQ(w.main.view.focus, GetParam().after);
  EXPECT_EQ(w.filesView.focus, std::string(kFilesStartFocus));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, FocusAfterTheSearch,
    ::testing::Values(FocusRow{"an_edit", "edArtistName", "edArtistName"},
                      FocusRow{"the_directory_edit", "edDir", "edDir"},
                      FocusRow{"the_search_button", "btSearch", "btSearch"},
                      FocusRow{"a_radio_button", "rbSearchFiles", "rbSearchFiles"},
                      FocusRow{"the_help_memo_which_no_tab_reaches", "memoHelp", "btSearch"},
                      FocusRow{"none", "", "btSearch"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WhileSearching, EscStopsTheRunElseHidesTheAboutPopup) {
  Windows w;
  w.main.view.Click("mHelpAbout");
  ASSERT_TRUE(w.main.view.IsVisible(kAboutPopup));
  testing::SearchHold hold(RunStage::Listing);
  w.main.form.SetSearchHold(hold.OnStage());
  w.main.view.Click(kQuavoraDefaultButton);
  ASSERT_TRUE(hold.AwaitHeld());
  w.main.form.EscapeKey();
  w.main.AwaitEnd();
  EXPECT_EQ(w.main.view.Text(kQuavoraHelpMemo), std::string(kSearchStoppedText));
  EXPECT_TRUE(w.main.view.IsVisible(kAboutPopup));
  w.main.form.EscapeKey();
  EXPECT_FALSE(w.main.view.IsVisible(kAboutPopup));
  w.main.form.EscapeKey();
  EXPECT_FALSE(w.main.view.IsVisible(kAboutPopup));
  EXPECT_TRUE(w.main.services.messages.empty());
}

// A double-click on a line highlights it whole and plays its file, as Play file does.
TEST_F(WhileSearching, ADoubleClickedLinePlaysItsFile) {
  Windows w;
  w.main.view.Click("mOptionsFileInfo");
  w.main.Search();
  ASSERT_EQ(w.Lines().size(), 2u);
  w.filesView.Highlight(kFilesMemo, 1, "mp3");
  w.files.LineDoubleClicked(1);
  EXPECT_EQ(w.filesView.Selection(kFilesMemo).text, w.Lines()[1]);
  EXPECT_EQ(w.filesView.Selection(kFilesMemo).startLine, 1);
  ASSERT_EQ(w.main.services.opened.size(), 1u);
  // A file-information line begins with the file's full path.
  EXPECT_EQ(w.Lines()[1].rfind(w.main.services.opened[0] + " (", 0), 0u) << w.Lines()[1];
  // Below the last line, or while a search runs and Play file is off, nothing plays.
  w.files.LineDoubleClicked(2);
  w.files.LineDoubleClicked(-1);
  w.files.SetSearching(true);
  w.files.LineDoubleClicked(0);
  EXPECT_EQ(w.main.services.opened.size(), 1u);
  EXPECT_TRUE(w.main.services.messages.empty());
}

}  // namespace
}  // namespace quavora
