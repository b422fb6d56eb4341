#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/regional.h"
#include "ui/form/controls.h"

namespace quavora {

// The main window TfQuavora (object fQuavora) as data: its frame, its controls in the order
// they are created, its menus and their items.
inline constexpr WindowDef kQuavoraWindow{
    "fQuavora", "Serach local computer for MP3 files", 9, 11, 966, 719, true};

// Drop-down items have a fixed height, whatever the style would give them.
inline constexpr int kDropDownItemHeight = 23;
inline constexpr int kControlFontPixels = 17;

std::span<const ControlDef> QuavoraControls();

// The entry that the text comparison lists and the release year's list end with (or have near
// their end): at it the criterion's edits are not read.
inline constexpr std::string_view kEmptyEntry = "is empty";
// The comparison (a TextMode) that entry `index` of a text comparison list stands for: the file
// name's list has no "is empty", so its last entry, "does not contain the text", stands for
// kTextNotContains. Other lists, and -1, give the index itself.
int TextModeOfEntry(std::string_view list, int index);
std::span<const MenuDef> QuavoraMenus();
std::span<const MenuItemDef> QuavoraMenuItems();

// The components without a place of their own.
inline constexpr std::string_view kAboutPopup = "pnAbout";
inline constexpr std::string_view kAboutTitle = "Quavora";
inline constexpr std::string_view kAboutText =
    "Search for MP3 files on local computer.\r"
    "Search may be done based on the file properties,\r"
    "as well as on the MP3 tags\r\r";
inline constexpr std::string_view kMainMenu = "mMenu";

// Enter anywhere in the main window (but in a list that is open) runs the search.
inline constexpr std::string_view kQuavoraDefaultButton = "btSearch";
inline constexpr std::string_view kQuavoraHelpMemo = "memoHelp";

// While a search runs, the Search button reads "Stop" and has an access key of its own.
inline constexpr std::string_view kStopCaption = "Stop";
inline constexpr char kStopAccessKey = 't';

// A caption that the rules give a control in place of its table's, with the access key it
// has meanwhile.
struct OtherCaption {
  std::string_view control;
  std::string_view caption;
  char accessKey = kNoAccessKey;
};
// The option "Use file creation date instead of file modification date" renames the boxes of
// the two file-date criteria.
inline constexpr std::array<OtherCaption, 2> kCreationDateCaptions{
    {{"cbFileDate", " File creation date", 'd'},
     {"cbFileTime", " Time since file creation (days)", 'e'}}};
// Every caption a control of the main window can show besides its table's.
std::span<const OtherCaption> QuavoraOtherCaptions();
// What a search leaves alone while it runs: the criteria, the directory choice, the
// subdirectories box (every control of the table that takes input, but the button) and the
// Options menu. The File and Help menus stay.
bool LockedDuringSearch(const ControlDef& control);
inline constexpr std::string_view kOptionsMenu = "mOptions";
// The control that has the keyboard focus when the window first shows.
inline constexpr std::string_view kQuavoraStartFocus = "rbSearchFiles";
// The edit of the search directory, where a typed path is taken as the next search's.
inline constexpr std::string_view kDirectoryEdit = "edDir";

// The edits that hold a date; each shows a whole short date at its place and font size.
inline constexpr std::array<std::string_view, 2> kDateEdits{"edFileDate1", "edFileDate2"};

// Dates in the regional short form whose digits fill every place of the form with each digit
// that a day, a month and a year can hold there, so the widest date a user can enter is
// among them.
std::vector<std::string> ShortDateSamples(const RegionalSettings& settings);

}  // namespace quavora
