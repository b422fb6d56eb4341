// The tables of the two windows: what every toolkit builds them from.
#include "ui/form/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/asciifold.h"
#include "ui/form/changerules.h"
#include "ui/form/filesform.h"
#include "ui/form/mainform.h"

namespace quavora {
namespace {

using V = std::vector<std::string>;

// Sorts pointers into the caller's table instead of copying the controls, so the table must
// outlive the call. Controls with kNoTabStop are dropped before the sort. std::sort is not stable,
// so two controls with the same tabOrder could come out in either order.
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

// Two places overlap only if they share some area, because the comparisons are strict. With left 0
// and width 10 against left 10, the test 10 < 0 + 10 is false, so controls that merely touch at an
// edge pass.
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
         "edPlayTime1",    "edPlayTime2",    "btSearch",       "edDir",        "imDir",
         "cbSubDirs",      "cbFileTime",     "cboFileTime",    "edFileTime1",  "edFileTime2"}));
  for (const char* name : {"stTitle", "Label1", "memoHelp"})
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
    // The right edge is left plus width and may equal the client width, so a control can reach the
    // border but not pass it. The bottom edge follows the same rule.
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
      // Taking substr(0, 1) of an empty caption gives an empty string and does not throw, so a
      // missing caption shows up as a normal failure.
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
    // Years take digits only but stay left-aligned, unlike the size and time edits, and are the
    // edits here limited to four characters.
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
  EXPECT_EQ(
      names,
      (V{"mFileExit", "mOptionsTitleOR", "mOptionsCase", "mOptionsFoldAll", "mOptionsCreationDate",
         "mOptionsCombine", "MenuItem1-", "mOptionsFileInfo", "mOptionsFullPath", "MenuItem2-",
         "mOptionsExcludeMain", "mOptionsExcludePers", "MenuItem3-", "mOptionsStandardTags",
         "mOptionsAllFormats", "MenuItem4-", "mOptionsNoLimits", "mHelpHelp", "mHelpAbout"}));
  EXPECT_EQ(QuavoraMenuItems()[QuavoraMenuItems().size() - 3].caption,
            "Search without the limits of 7500 files and 2500 hits");
  EXPECT_EQ(checked, (V{"mOptionsTitleOR", "mOptionsCase", "mOptionsFullPath"}));
  V menus;
  for (const MenuDef& menu : QuavoraMenus())
    menus.push_back(MarkedCaption(menu.caption, menu.accessKey));
  EXPECT_EQ(menus, (V{"&File", "&Options", "&Help"}));
}

// The letter that the caption shows underlined for the key; it fails when the caption holds
// no such letter.
char LetterOf(std::string_view caption, char key) {
  const std::string marked = MarkedCaption(caption, key);
  const std::size_t at = marked.find('&');
  EXPECT_NE(at, std::string::npos) << "\"" << caption << "\" holds no '" << key << "'";
  EXPECT_EQ(UnmarkedCaption(marked), caption);
  return at == std::string::npos ? '\0' : static_cast<char>(AsciiLower(marked[at + 1]));
}

bool TakesInput(ControlKind kind) {
  switch (kind) {
    case ControlKind::StaticText:
    case ControlKind::Label:
    case ControlKind::HelpMemo:
      return false;
    default:
      return true;
  }
}

struct Window {
  const char* name;
  std::span<const ControlDef> controls;
  std::span<const MenuDef> menus;
  std::span<const MenuItemDef> items;
  std::span<const OtherCaption> others;
};

const Window kWindows[] = {
    {"main", QuavoraControls(), QuavoraMenus(), QuavoraMenuItems(), QuavoraOtherCaptions()},
    {"results", FilesMP3Controls(), {}, {}, {}},
};

// Within a window, Alt and a letter reach one thing: a control (whatever caption it shows)
// or a menu of the bar. Each key's letter stands in every caption its control can show.
TEST(AccessKeys, DistinctWithinEachWindowAndInEveryCaptionTheirControlShows) {
  for (const Window& window : kWindows) {
    std::map<char, std::string> owner;
    auto claim = [&](char letter, const std::string& who) {
      const auto [at, fresh] = owner.emplace(letter, who);
      EXPECT_TRUE(fresh || at->second == who)
          << window.name << ": '" << letter << "' of " << who << " and of " << at->second;
    };
    for (const MenuDef& menu : window.menus)
      claim(LetterOf(menu.caption, menu.accessKey), std::string(menu.name));
    for (const ControlDef& c : window.controls) {
      if (c.accessKey == kNoAccessKey) continue;
      claim(LetterOf(c.caption, c.accessKey), std::string(c.name));
      for (const OtherCaption& other : window.others)
        if (other.control == c.name)
          claim(LetterOf(other.caption, other.accessKey), std::string(c.name));
    }
    for (const OtherCaption& other : window.others)
      EXPECT_NE(FindControl(window.controls, other.control), nullptr) << other.control;
  }
}

// The Options items that later versions of the menu add, with the keys kept free for them;
// once an item is in the table, the table's row is the one checked.
const MenuItemDef kLaterOptions[] = {
    {"mOptions", "later: together", "Search file data and MP3 tags together", 'd', true},
    {"mOptions", "later: accents", "Ignore accents, and case beyond A-Z", 'a', true},
    {"mOptions", "later: more formats", "Search also FLAC, Ogg, Opus and M4A files", 'l', true},
};

// Menu item keys work only while their menu is open: distinct within each menu, the items
// that later versions add included.
TEST(AccessKeys, DistinctWithinEachMenu) {
  for (const Window& window : kWindows)
    for (const MenuDef& menu : window.menus) {
      std::vector<MenuItemDef> items(window.items.begin(), window.items.end());
      if (menu.name == kOptionsMenu)
        for (const MenuItemDef& later : kLaterOptions)
          if (std::none_of(items.begin(), items.end(),
                           [&](const MenuItemDef& item) { return item.caption == later.caption; }))
            items.push_back(later);
      std::map<char, std::string_view> owner;
      for (const MenuItemDef& item : items) {
        if (item.menu != menu.name || item.separator) continue;
        EXPECT_NE(item.accessKey, kNoAccessKey) << item.name;
        const auto [at, fresh] = owner.emplace(LetterOf(item.caption, item.accessKey), item.name);
        EXPECT_TRUE(fresh) << item.name << " and " << at->second;
      }
    }
}

// Every control that takes input answers to Alt and a letter: its own, or that of the control
// that labels it (a criterion's box for its list and edits, the label for the directory edit),
// which moves the focus to it. Only the folder button and the results memo show no caption of
// their own and have no label: Tab reaches them.
TEST(AccessKeys, EveryControlThatTakesInputHasOneOrItsLabelsKey) {
  V withoutKey;
  for (const Window& window : kWindows)
    for (const ControlDef& c : window.controls) {
      if (!TakesInput(c.kind)) continue;
      if (EffectiveAccessKey(window.controls, c) == kNoAccessKey) {
        withoutKey.emplace_back(c.name);
        continue;
      }
      if (c.accessKey == kNoAccessKey) {
        // The key is the label's, and the label leads to this control's criterion.
        const std::vector<const ControlDef*> labelled =
            LabelledControls(window.controls, c.labelledBy);
        EXPECT_FALSE(labelled.empty()) << c.name;
        EXPECT_TRUE(c.caption.empty()) << c.name;
      }
    }
  EXPECT_EQ(withoutKey, (V{"imDir", "memoFiles", "memoLeftOut"}));
  for (const ControlDef& c : QuavoraControls())
    if (c.kind == ControlKind::Label && c.accessKey != kNoAccessKey) {
      EXPECT_FALSE(LabelledControls(QuavoraControls(), c.name).empty()) << c.name;
    }
}

// Alt and a criterion's key lead to the first of its controls in the focus order.
TEST(AccessKeys, ACriterionsKeyLeadsToItsFirstControl) {
  for (const CriterionControls& c : QuavoraCriteria()) {
    const std::vector<const ControlDef*> labelled = LabelledControls(QuavoraControls(), c.box);
    ASSERT_FALSE(labelled.empty()) << c.box;
    EXPECT_EQ(labelled.front()->name, c.mode.empty() ? c.first : c.mode) << c.box;
    V names;
    for (const ControlDef* def : labelled) names.emplace_back(def->name);
    V parts{std::string(c.first)};
    if (!c.mode.empty()) parts.insert(parts.begin(), std::string(c.mode));
    if (!c.second.empty()) parts.emplace_back(c.second);
    EXPECT_EQ(names, parts) << c.box;
  }
  EXPECT_EQ(LabelledControls(QuavoraControls(), "Label1").front()->name, "edDir");
  EXPECT_EQ(ControlWithAccessKey(QuavoraControls(), 'A')->name, "cbArtistName");
  EXPECT_EQ(ControlWithAccessKey(QuavoraControls(), 'q'), nullptr);
}

// The captions as the table gives them, and the window's title.
ShownCaption TableCaptions(std::span<const ControlDef> controls, const WindowDef& window,
                           std::string title = {}) {
  return [controls, window, title](std::string_view name) {
    if (name == window.name) return title.empty() ? std::string(window.caption) : title;
    const ControlDef* def = FindControl(controls, name);
    return def != nullptr ? std::string(def->caption) : std::string();
  };
}

using Names = std::vector<std::pair<std::string, std::string>>;

Names NamesOf(std::span<const ControlDef> controls, const ShownCaption& shown) {
  Names names;
  for (const ControlDef& c : controls) names.emplace_back(c.name, AccessibleName(c, shown));
  return names;
}

// What a screen reader calls each control: a criterion's list and edits after its box.
TEST(AccessibleNames, OfEveryControlOfTheMainWindow) {
  const Names expected{
      {"stTitle", "MP3 search criteria:"},
      {"rbSearchFiles", "Search file data"},
      {"cbFileName", "File name"},
      {"cboFileName", "File name comparison"},
      {"edFileName", "File name"},
      {"cbFileDate", "File modification date"},
      {"cboFileDate", "File modification date comparison"},
      {"edFileDate1", "File modification date"},
      {"edFileDate2", "File modification date, second value"},
      {"cbFileTime", "Time since file modification (days)"},
      {"cboFileTime", "Time since file modification (days) comparison"},
      {"edFileTime1", "Time since file modification (days)"},
      {"edFileTime2", "Time since file modification (days), second value"},
      {"cbFileSize", "File size (MB)"},
      {"cboFileSize", "File size (MB) comparison"},
      {"edFileSize1", "File size (MB)"},
      {"edFileSize2", "File size (MB), second value"},
      {"rbSearchTags", "Search MP3 tags"},
      {"cbArtistName", "Artist name"},
      {"cboArtistName", "Artist name comparison"},
      {"edArtistName", "Artist name"},
      {"cbAlbumGenre", "Album genre"},
      {"cboGenres", "Album genre"},
      {"cbAlbumName", "Album name"},
      {"cboAlbumName", "Album name comparison"},
      {"edAlbumName", "Album name"},
      {"cbTrackName", "Track name"},
      {"cboTrackName", "Track name comparison"},
      {"edTrackName", "Track name"},
      {"cbReleaseYear", "Release year"},
      {"cboReleaseYear", "Release year comparison"},
      {"edReleaseYear1", "Release year"},
      {"edReleaseYear2", "Release year, second value"},
      {"cbPlayTime", "Play Time"},
      {"cboPlayTime", "Play Time comparison"},
      {"edPlayTime1", "Play Time"},
      {"edPlayTime2", "Play Time, second value"},
      {"Label1", "Search directory"},
      {"edDir", "Search directory"},
      {"imDir", "Choose search directory"},
      {"cbSubDirs", "Include subdirectories"},
      {"memoHelp", "Help"},
      {"btSearch", "Search"},
  };
  EXPECT_EQ(NamesOf(QuavoraControls(), TableCaptions(QuavoraControls(), kQuavoraWindow)), expected);
}

// The names follow the captions shown: those of the creation-date option, Stop, the title
// that the results window gets from each search.
TEST(AccessibleNames, FollowTheCaptionsShown) {
  const ShownCaption table = TableCaptions(QuavoraControls(), kQuavoraWindow);
  const ShownCaption creation = [&table](std::string_view name) {
    for (const OtherCaption& other : kCreationDateCaptions)
      if (other.control == name) return std::string(other.caption);
    return name == "btSearch" ? std::string(kStopCaption) : table(name);
  };
  auto name = [&creation](const char* control) {
    return AccessibleName(*FindControl(QuavoraControls(), control), creation);
  };
  EXPECT_EQ(name("cbFileDate"), "File creation date");
  EXPECT_EQ(name("edFileDate2"), "File creation date, second value");
  EXPECT_EQ(name("cboFileTime"), "Time since file creation (days) comparison");
  EXPECT_EQ(name("btSearch"), "Stop");

  const Names results{{"memoFiles", "MP3 file information (/music)"},
                      {"memoHelp", "Help"},
                      {"btSave", "Save info"},
                      {"btBrowse", "Open directory"},
                      {"btPlay", "Play file"},
                      {"btClose", "Close"},
                      {"memoLeftOut", "Left out or not read"}};
  EXPECT_EQ(NamesOf(FilesMP3Controls(), TableCaptions(FilesMP3Controls(), kFilesWindow,
                                                      "MP3 file information (/music)")),
            results);
}

TEST(AccessibleNames, NameEachCriterionsPartsAfterItsBox) {
  for (const CriterionControls& c : QuavoraCriteria()) {
    for (const std::string_view part : {c.mode, c.first, c.second}) {
      if (part.empty()) continue;
      const ControlDef* def = FindControl(QuavoraControls(), part);
      ASSERT_NE(def, nullptr) << part;
      EXPECT_EQ(def->labelledBy, c.box) << part;
      EXPECT_EQ(def->nameSuffix, part == c.mode     ? kComparisonSuffix
                                 : part == c.second ? kSecondValueSuffix
                                                    : std::string_view())
          << part;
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
