// The tables of the two windows: what every toolkit builds them from.
#include "ui/form/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/asciifold.h"
#include "ui/form/filesform.h"
#include "ui/form/mainform.h"

namespace quavora {
namespace {

using V = std::vector<std::string>;

V FocusOrder(std::span<const ControlDef> controls) {
  std::vector<const ControlDef*> order;
  for (const ControlDef& c : controls)
    if (c.tabOrder != kNoTabStop) order.push_back(&c);
  std::sort(order.begin(), order.end(),
            [](const ControlDef* a, const ControlDef* b) { return a->tabOrder < b->tabOrder; });
  V names;
  for (const ControlDef* c : order) names.emplace_back(c->name);
  return names;
}

bool Overlap(const Place& a, const Place& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

TEST(MainWindowTable, FocusOrderRunsAsTheWindowIsUsed) {
  EXPECT_EQ(
      FocusOrder(QuavoraControls()),
      (V{"rbSearchFiles",  "cbFileName",     "cboFileName",    "edFileName",   "cbFileDate",
         "cboFileDate",    "edFileDate1",    "edFileDate2",    "cbFileSize",   "cboFileSize",
         "edFileSize1",    "edFileSize2",    "rbSearchTags",   "cbArtistName", "cboArtistName",
         "edArtistName",   "cbAlbumName",    "cboAlbumName",   "edAlbumName",  "cbTrackName",
         "cboTrackName",   "edTrackName",    "cbAlbumGenre",   "cboGenres",    "cbReleaseYear",
         "cboReleaseYear", "edReleaseYear1", "edReleaseYear2", "cbPlayTime",   "cboPlayTime",
         "edPlayTime1",    "edPlayTime2",    "btSearch",       "edDir",        "cbSubDirs",
         "cbFileTime",     "cboFileTime",    "edFileTime1",    "edFileTime2"}));
  for (const char* name : {"stTitle", "Label1", "memoHelp", "imDir"})
    EXPECT_EQ(FindControl(QuavoraControls(), name)->tabOrder, kNoTabStop) << name;
}

TEST(MainWindowTable, NamesAreUniqueAndNoControlOverlapsAnother) {
  for (auto controls : {QuavoraControls(), FilesMP3Controls()}) {
    std::set<std::string_view> names;
    for (const ControlDef& a : controls) EXPECT_TRUE(names.insert(a.name).second) << a.name;
  }
  for (const ControlDef& a : QuavoraControls())
    for (const ControlDef& b : QuavoraControls())
      if (&a != &b) {
        EXPECT_FALSE(Overlap(a.place, b.place)) << a.name << " " << b.name;
      }
  // The results window's lines give the note below them its room while it shows.
  for (const bool leftOutShown : {false, true}) {
    const auto place = [leftOutShown](const ControlDef& c) {
      return FilesMP3ControlPlace(c, kFilesWindow.clientWidth, kFilesWindow.clientHeight,
                                  leftOutShown);
    };
    for (const ControlDef& a : FilesMP3Controls())
      for (const ControlDef& b : FilesMP3Controls()) {
        if (&a == &b || (!leftOutShown && (a.name == kFilesLeftOut || b.name == kFilesLeftOut)))
          continue;
        EXPECT_FALSE(Overlap(place(a), place(b)))
            << a.name << " " << b.name << (leftOutShown ? " beside the note" : "");
      }
  }
  EXPECT_EQ(QuavoraControls().size(), 43u);
}

TEST(MainWindowTable, EveryControlLiesInTheClientArea) {
  for (const ControlDef& c : QuavoraControls()) {
    EXPECT_LE(c.place.left + c.place.width, kQuavoraWindow.clientWidth) << c.name;
    EXPECT_LE(c.place.top + c.place.height, kQuavoraWindow.clientHeight) << c.name;
  }
  for (const ControlDef& c : FilesMP3Controls()) {
    EXPECT_LE(c.place.left + c.place.width, kFilesWindow.clientWidth) << c.name;
    EXPECT_LE(c.place.top + c.place.height, kFilesWindow.clientHeight) << c.name;
  }
}

TEST(MainWindowTable, StartStates) {
  V disabled, checked;
  for (const ControlDef& c : QuavoraControls()) {
    if (!c.enabled) disabled.emplace_back(c.name);
    if (c.checked) checked.emplace_back(c.name);
  }
  // Only the second edits of the ranges, until "between" is picked; Play Time is searched.
  EXPECT_EQ(disabled,
            (V{"edFileDate2", "edFileTime2", "edFileSize2", "edReleaseYear2", "edPlayTime2"}));
  EXPECT_EQ(checked, (V{"rbSearchFiles", "cbSubDirs"}));
  EXPECT_EQ(FindControl(QuavoraControls(), "cbPlayTime")->tooltip,
            "The play time of each file: type minutes (4), minutes and seconds (3:30) or hours, "
            "minutes and seconds (1:02:00).");
  // Every comparison list starts at its second entry.
  for (const ControlDef& c : QuavoraControls())
    if (c.kind == ControlKind::DropDownList) {
      EXPECT_EQ(c.selected, 1) << c.name;
    }
}

TEST(MainWindowTable, CaptionsOfBoxesAndRadioButtonsBeginWithABlank) {
  for (const ControlDef& c : QuavoraControls())
    if (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton) {
      EXPECT_EQ(c.caption.substr(0, 1), " ") << c.name;
    }
}

TEST(MainWindowTable, EditKinds) {
  auto kind = [](const char* name) { return FindControl(QuavoraControls(), name)->edit; };
  for (const char* name : {"edFileTime1", "edFileTime2", "edFileSize1", "edFileSize2"}) {
    EXPECT_TRUE(kind(name).digitsOnly && kind(name).rightAligned) << name;
    EXPECT_EQ(kind(name).maxLength, kNoMaxLength);
  }
  for (const char* name : {"edReleaseYear1", "edReleaseYear2"}) {
    EXPECT_TRUE(kind(name).digitsOnly && !kind(name).rightAligned) << name;
    EXPECT_EQ(kind(name).maxLength, 4);
  }
  for (const char* name : {"edFileName", "edFileDate1", "edPlayTime1", "edDir"})
    EXPECT_FALSE(kind(name).digitsOnly || kind(name).rightAligned) << name;
}

TEST(MainWindowMenus, ItemsChecksAndSeparators) {
  V names, checked;
  for (const MenuItemDef& item : QuavoraMenuItems()) {
    names.push_back(std::string(item.name) + (item.separator ? "-" : ""));
    if (item.checked) checked.emplace_back(item.name);
    if (item.separator) {
      EXPECT_TRUE(item.caption.empty());
    }
    EXPECT_EQ(item.checkable, item.menu == "mOptions" && !item.separator) << item.name;
  }
  EXPECT_EQ(names, (V{"mFileExit", "mOptionsTitleOR", "mOptionsCase", "mOptionsFoldAll",
                      "mOptionsCreationDate", "mOptionsCombine", "MenuItem1-", "mOptionsFileInfo",
                      "mOptionsFullPath",
                      "MenuItem2-", "mOptionsExcludeMain", "mOptionsExcludePers", "MenuItem3-",
                      "mOptionsStandardTags", "MenuItem4-", "mOptionsNoLimits", "mHelpHelp",
                      "mHelpAbout"}));
  EXPECT_EQ(QuavoraMenuItems()[QuavoraMenuItems().size() - 3].caption,
            "Search without the limits of 7500 files and 2500 hits");
  EXPECT_EQ(checked, (V{"mOptionsTitleOR", "mOptionsCase", "mOptionsFullPath"}));
  V menus;
  for (const MenuDef& menu : QuavoraMenus())
    menus.push_back(MarkedCaption(menu.caption, menu.accessKey));
  EXPECT_EQ(menus, (V{"&File", "&Options", "&Help"}));
}

// Every menu and item, and every button, has a letter of its own caption, distinct among the
// menus, among the items of one menu, and among the access keys of one window.
TEST(AccessKeys, OneLetterOfTheCaptionDistinctWhereTheyMeet) {
  auto letterOf = [](std::string_view caption, char key) {
    const std::string marked = MarkedCaption(caption, key);
    const std::size_t at = marked.find('&');
    EXPECT_NE(at, std::string::npos) << caption;
    EXPECT_EQ(UnmarkedCaption(marked), caption);
    return static_cast<char>(AsciiLower(marked[at + 1]));
  };
  std::set<char> bar;
  for (const MenuDef& menu : QuavoraMenus()) {
    EXPECT_TRUE(bar.insert(letterOf(menu.caption, menu.accessKey)).second) << menu.name;
    std::set<char> items;
    for (const MenuItemDef& item : QuavoraMenuItems())
      if (item.menu == menu.name && !item.separator) {
        EXPECT_TRUE(items.insert(letterOf(item.caption, item.accessKey)).second) << item.name;
      }
  }
  for (auto controls : {QuavoraControls(), FilesMP3Controls()}) {
    std::set<char> window(controls.data() == QuavoraControls().data() ? bar : std::set<char>{});
    for (const ControlDef& c : controls) {
      if (c.kind == ControlKind::Button) {
        EXPECT_TRUE(window.insert(letterOf(c.caption, c.accessKey)).second) << c.name;
      } else {
        EXPECT_EQ(c.accessKey, kNoAccessKey) << c.name;
      }
    }
    // The Search button while it reads Stop: a key of its own, also apart from Search's.
    if (controls.data() == QuavoraControls().data()) {
      EXPECT_TRUE(window.insert(letterOf(kStopCaption, kStopAccessKey)).second);
    }
  }
}

struct MarkRow {
  const char* caption;
  char key;
  const char* marked;
};

TEST(AccessKeys, MarkTheFirstWordThatBeginsWithTheLetterElseTheFirstLetter) {
  const MarkRow rows[] = {
      {"Display full path name of MP3 files found", 'p',
       "Display full &path name of MP3 files found"},
      {"Exit", 'x', "E&xit"},
      {"Open directory", 'O', "&Open directory"},
      {"Exclude personal genres", 'E', "&Exclude personal genres"},
      {"Rock & Roll", 'R', "&Rock && Roll"},
      {"Plain", kNoAccessKey, "Plain"},
  };
  for (const MarkRow& row : rows) {
    EXPECT_EQ(MarkedCaption(row.caption, row.key), row.marked) << row.caption;
    EXPECT_EQ(UnmarkedCaption(row.marked), row.caption);
  }
}

TEST(ResultsWindowTable, ButtonsInFocusOrderThenTheLinesThenTheNote) {
  EXPECT_EQ(FocusOrder(FilesMP3Controls()),
            (V{"btSave", "btBrowse", "btPlay", "btClose", "memoFiles", "memoLeftOut"}));
  EXPECT_EQ(FindControl(FilesMP3Controls(), "memoLeftOut")->font.pixels, 13);
  EXPECT_EQ(FindControl(FilesMP3Controls(), "memoHelp")->tabOrder, kNoTabStop);
  EXPECT_EQ(FindControl(FilesMP3Controls(), "memoFiles")->font.pixels, 13);
  EXPECT_EQ(FindControl(FilesMP3Controls(), "memoHelp")->font.pixels, 15);
  EXPECT_FALSE(kFilesWindow.minimizeButton);
  EXPECT_TRUE(kQuavoraWindow.minimizeButton);
}

}  // namespace
}  // namespace quavora
