// The change rules of the main window, driven by user actions on a view in memory: each row
// is a list of actions and the state the window is left in.
#include "ui/form/changerules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "form/formfixture.h"

namespace quavora {
namespace {

using testing::MainForm;
using V = std::vector<std::string>;

// The test collects checked boxes in this order, so a row's `checked` list must follow it and not
// the order of the clicks. The row that types an artist and then clicks cbFileSize still lists
// cbFileSize first.
const V kCriterionBoxes{"cbFileName",    "cbFileDate",  "cbFileTime",  "cbFileSize",
                        "cbArtistName",  "cbAlbumName", "cbTrackName", "cbAlbumGenre",
                        "cbReleaseYear", "cbPlayTime"};
// Rows list their enabled edits in this order, for the same reason.
const V kSecondEdits{"edFileDate2", "edFileTime2", "edFileSize2", "edReleaseYear2", "edPlayTime2"};
// The first text is expected when checking the date takes the time box off, the second when
// checking the time takes the date box off.
const std::string kTimeUnchecked(kDateUnchecksTime);
const std::string kDateUnchecked(kTimeUnchecksDate);

// One action of a user: "type edArtistName A", "erase edArtistName", "pick cboFileSize 3",
// "click cbFileTime".
void Perform(testing::MemoryView& view, const std::string& step) {
  std::istringstream words(step);
  std::string verb, control, value;
  words >> verb >> control;
  // The rest of the line is the value, so it may hold spaces. A step without one, such as "erase
  // edArtistName", leaves it empty.
  std::getline(words >> std::ws, value);
  if (verb == "type") {
    view.Type(control, value);
  } else if (verb == "erase") {
    view.Erase(control);
  } else if (verb == "pick") {
    // The value is a zero-based position in the list; in the comparison boxes the rows use 0 for
    // equal to, 2 for more than and 3 for between. A value that is no number makes stoi throw,
    // which fails the row.
    view.Pick(control, std::stoi(value));
  } else if (verb == "click") {
    view.Click(control);
  } else {
    // FAIL returns from this function only, so the row is marked failed but its remaining steps
    // still run.
    FAIL() << "unknown step " << step;
  }
}

// One row of the table: what the user does and what must hold after the last step. The lists of
// boxes, warnings and enabled edits are compared whole, so an empty list demands that there are
// none, while `texts` tests just the controls it names.
struct RuleCase {
  const char* name;
  V steps;
  V checked;
  // The radio button that must be on; the test also demands that the other one is off.
  std::string group;
  // In the order shown and with repeats, so a single entry also proves that the user was warned
  // once.
  V warnings;
  V enabled;  // the second edits enabled afterwards
  V texts;    // "control=text"
};

class ChangeRules : public ::testing::TestWithParam<RuleCase> {
 protected:
  // As a member it exists before the test body makes its MainForm and outlives it. The tests
  // further down keep that order with a local declared first.
  testing::FormPlace place_;
};

// Plays all steps of a row on one new window, so each step meets the state the earlier ones left,
// and looks at the window only at the end. A state in between shows up just through its effects:
// in the row that unchecks cbFileName, the first click moves the group to the files, the user
// moves it back to the tags, and the second click must leave it there.
TEST_P(ChangeRules, LeaveTheWindowInItsState) {
  const RuleCase& c = GetParam();
  MainForm w;
  for (const std::string& step : c.steps) Perform(w.view, step);
  V checked, enabled, warnings;
  for (const std::string& box : kCriterionBoxes)
    if (w.view.IsChecked(box)) checked.push_back(box);
  for (const std::string& edit : kSecondEdits)
    if (w.view.IsEnabled(edit)) enabled.push_back(edit);
  // Kind and title are the same for each message, so they are tested here and a row carries only
  // the text.
  for (const auto& shown : w.services.messages) {
    EXPECT_EQ(shown.kind, DialogKind::Warning);
    EXPECT_EQ(shown.title, "Invalid selection");
    warnings.push_back(shown.text);
  }
  EXPECT_EQ(checked, c.checked);
  EXPECT_TRUE(w.view.IsChecked(c.group));
  EXPECT_FALSE(w.view.IsChecked(c.group == "rbSearchFiles" ? "rbSearchTags" : "rbSearchFiles"));
  EXPECT_EQ(warnings, c.warnings);
  EXPECT_EQ(enabled, c.enabled);
  for (const std::string& text : c.texts) {
    // The split is at the first '=', so a text may contain further ones, and "edFileSize1="
    // demands an empty edit. Each entry needs its '='.
    const std::size_t eq = text.find('=');
    EXPECT_EQ(w.view.Text(text.substr(0, eq)), text.substr(eq + 1)) << text;
  }
}

// Stands for "no box", "no warning" or "no enabled edit" in a row; as the last field it means that
// no text is compared.
const V none;

INSTANTIATE_TEST_SUITE_P(
    MainWindow, ChangeRules,
    ::testing::Values(RuleCase{"ArtistTypedChecksItAndSelectsTheTagGroup",
                               {"type edArtistName A"},
                               {"cbArtistName"},
                               "rbSearchTags",
                               none,
                               none,
                               none},
                      RuleCase{"ArtistErasedUnchecksItTheTagGroupStays",
                               {"type edArtistName A", "erase edArtistName"},
                               none,
                               "rbSearchTags",
                               none,
                               none,
                               none},
                      RuleCase{"FileNameTypedAfterATagCriterionSelectsTheFileGroup",
                               {"type edAlbumName x", "type edFileName song"},
                               {"cbFileName", "cbAlbumName"},
                               "rbSearchFiles",
                               none,
                               none,
                               none},
                      RuleCase{"TextComparisonPickedChecksItsBox",
                               {"pick cboTrackName 0"},
                               {"cbTrackName"},
                               "rbSearchTags",
                               none,
                               none,
                               none},
                      RuleCase{"FileNameComparisonPickedChecksItsBox",
                               {"pick cboFileName 4"},
                               {"cbFileName"},
                               "rbSearchFiles",
                               none,
                               none,
                               none},
                      RuleCase{"DateTypedWhileTimeIsCheckedWarnsOnceAndUnchecksTime",
                               {"click cbFileTime", "type edFileDate1 1.2.2020"},
                               {"cbFileDate"},
                               "rbSearchFiles",
                               {kTimeUnchecked},
                               none,
                               none},
                      RuleCase{"MoreThanPickedWhileDateIsCheckedWarnsAndUnchecksDate",
                               {"click cbFileDate", "pick cboFileTime 2"},
                               {"cbFileTime"},
                               "rbSearchFiles",
                               {kDateUnchecked},
                               none,
                               none},
                      RuleCase{"DaysTypedWhileDateIsCheckedWarnsOnce",
                               {"type edFileDate1 x", "type edFileTime1 12"},
                               {"cbFileTime"},
                               "rbSearchFiles",
                               {kDateUnchecked},
                               none,
                               none},
                      RuleCase{"AWarningLeavesTheRadioButtonsAsTheyAre",
                               {"type edFileTime1 5", "click rbSearchTags", "click cbFileDate"},
                               {"cbFileDate"},
                               "rbSearchTags",
                               {kTimeUnchecked},
                               none,
                               none},
                      RuleCase{"BetweenEnablesTheSecondEditEqualToDisablesItAndKeepsItsText",
                               {"pick cboFileSize 3", "type edFileSize2 7", "pick cboFileSize 0"},
                               {"cbFileSize"},
                               "rbSearchFiles",
                               none,
                               none,
                               {"edFileSize2=7"}},
                      RuleCase{"TheDisabledSecondEditStillCounts",
                               {"pick cboFileSize 3", "type edFileSize2 7", "type edFileSize1 5",
                                "pick cboFileSize 0", "erase edFileSize1"},
                               {"cbFileSize"},
                               "rbSearchFiles",
                               none,
                               none,
                               {"edFileSize1=", "edFileSize2=7"}},
                      RuleCase{"BothEditsEmptiedUnchecksTheBox",
                               {"pick cboFileTime 3", "type edFileTime1 1", "type edFileTime2 9",
                                "erase edFileTime2", "erase edFileTime1"},
                               none,
                               "rbSearchFiles",
                               none,
                               {"edFileTime2"},
                               none},
                      RuleCase{"DateBetweenEnablesTheSecondDate",
                               {"pick cboFileDate 3"},
                               {"cbFileDate"},
                               "rbSearchFiles",
                               none,
                               {"edFileDate2"},
                               none},
                      RuleCase{"YearBetweenEnablesTheSecondYearAndSelectsTheTagGroup",
                               {"pick cboReleaseYear 3"},
                               {"cbReleaseYear"},
                               "rbSearchTags",
                               none,
                               {"edReleaseYear2"},
                               none},
                      RuleCase{"GenreTypedChecksTheGenreBoxAndStaysAsTyped",
                               {"type cboGenres Ro"},
                               {"cbAlbumGenre"},
                               "rbSearchTags",
                               none,
                               none,
                               {"cboGenres=Ro"}},
                      RuleCase{"GenreErasedUnchecksIt",
                               {"type cboGenres Rock", "erase cboGenres"},
                               none,
                               "rbSearchTags",
                               none,
                               none,
                               none},
                      RuleCase{"GenrePickedChecksTheGenreBox",
                               {"pick cboGenres 1"},
                               {"cbAlbumGenre"},
                               "rbSearchTags",
                               none,
                               none,
                               {"cboGenres=Krautrock (M)"}},
                      RuleCase{"SizeCheckedFromTheTagGroupSelectsTheFileGroup",
                               {"type edArtistName A", "click cbFileSize"},
                               {"cbFileSize", "cbArtistName"},
                               "rbSearchFiles",
                               none,
                               none,
                               none},
                      RuleCase{"UncheckingABoxRunsNoRule",
                               {"type edArtistName A", "click cbFileName", "click rbSearchTags",
                                "click cbFileName"},
                               {"cbArtistName"},
                               "rbSearchTags",
                               none,
                               none,
                               none},
                      RuleCase{"DirectoryTypedChangesNothing",
                               {"type edDir /elsewhere"},
                               none,
                               "rbSearchFiles",
                               none,
                               none,
                               none},
                      RuleCase{"PlayTimeTypedChecksItAndSelectsTheTagGroup",
                               {"type edPlayTime1 3:30"},
                               {"cbPlayTime"},
                               "rbSearchTags",
                               none,
                               none,
                               {"edPlayTime1=3:30"}},
                      RuleCase{"PlayTimeCheckedFromTheFileGroupSelectsTheTagGroup",
                               {"type edFileName x", "click cbPlayTime"},
                               {"cbFileName", "cbPlayTime"},
                               "rbSearchTags",
                               none,
                               none,
                               none},
                      RuleCase{"PlayTimeBetweenEnablesTheSecondEditAndChecksTheBox",
                               {"pick cboPlayTime 3"},
                               {"cbPlayTime"},
                               "rbSearchTags",
                               none,
                               {"edPlayTime2"},
                               none},
                      RuleCase{"PlayTimeEqualDisablesTheSecondEditWhoseTextKeepsTheBoxChecked",
                               {"pick cboPlayTime 3", "type edPlayTime1 2", "type edPlayTime2 3",
                                "pick cboPlayTime 0", "erase edPlayTime1"},
                               {"cbPlayTime"},
                               "rbSearchTags",
                               none,
                               none,
                               {"edPlayTime1=", "edPlayTime2=3"}},
                      RuleCase{"PlayTimeEditsBothErasedUncheckIt",
                               {"pick cboPlayTime 3", "type edPlayTime1 2", "type edPlayTime2 3",
                                "erase edPlayTime1", "erase edPlayTime2"},
                               none,
                               "rbSearchTags",
                               none,
                               {"edPlayTime2"},
                               none}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Pins the order of the follow-on changes, which the table above cannot see because it looks only
// at the final state.
TEST(ChangeRulesFollowOn, ACheckedBoxAppliesAtOnceWhatItImplies) {
  testing::FormPlace place;
  MainForm w;
  w.view.Click("cbFileTime");
  // Drops what the click itself logged, so the comparison below covers the typing alone. The file
  // group is already selected by then, so an entry for a radio button would fail the test.
  w.view.log.clear();
  w.view.Type("edFileDate1", "1");
  // The date box is checked, its rule warns and unchecks the days box, whose rule then runs
  // and finds it unchecked: nothing else is set.
  EXPECT_EQ(w.view.log, (V{"checked cbFileDate 1", "checked cbFileTime 0"}));
  // Fatal on purpose: the next line reads element 0, which an empty list does not have.
  ASSERT_EQ(w.services.messages.size(), 1u);
  EXPECT_EQ(w.services.messages[0].text, kTimeUnchecked);
}

// The first letter checks cbArtistName and selects the tag group. The second finds both as they
// should be, so the log must stay empty; an entry here would mean that every further keystroke
// reports a change again.
TEST(ChangeRulesFollowOn, ABoxSetToTheStateItHasReportsNothing) {
  testing::FormPlace place;
  MainForm w;
  w.view.Type("edArtistName", "A");
  w.view.log.clear();
  w.view.Type("edArtistName", "b");
  EXPECT_EQ(w.view.log, V{});
}

// Ties the two tables together by name: a control renamed in one of them but not in the other
// fails here.
TEST(Criteria, EveryCriterionControlIsInTheWindowTable) {
  for (const CriterionControls& c : QuavoraCriteria()) {
    // An empty name means that the criterion has no such control, so it is not looked up.
    for (std::string_view name : {c.box, c.mode, c.first, c.second, c.group, c.excluded})
      if (!name.empty()) {
        EXPECT_NE(FindControl(QuavoraControls(), name), nullptr) << name;
      }
    // Compares addresses, so the lookup must return the element of this very table and the loop
    // must take it by reference. It also fails if two criteria name the same first edit, since one
    // of them would get the other's entry.
    EXPECT_EQ(CriterionOf(c.first), &c);
  }
  // edDir is a control the user can type in that belongs to no criterion, which fits the row where
  // typing a directory changes nothing.
  EXPECT_EQ(CriterionOf("edDir"), nullptr);
  // An empty name must not match a criterion through one of its own empty names.
  EXPECT_EQ(CriterionOf(""), nullptr);
}

}  // namespace
}  // namespace quavora
