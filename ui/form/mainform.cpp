#include "ui/form/mainform.h"

#include <algorithm>
#include <array>

#include "search/searchoptions.h"

namespace quavora {

namespace {

using K = ControlKind;

// The options menu and the subdirectories check box start checked as the options' defaults are.
constexpr SearchOptions kStart{};

// The entries of the text comparison lists, in the order of TextMode; the file name's list has
// no "is empty".
constexpr std::array<std::string_view, 9> kTextModes{"is equal to",
                                                     "contains the text",
                                                     "contains the word",
                                                     "starts with the text",
                                                     "starts with the word",
                                                     "ends with the text",
                                                     "ends with the word",
                                                     kEmptyEntry,
                                                     "does not contain the text"};
constexpr std::array<std::string_view, 8> kNameModes{
    "is equal to",          "contains the text",        "contains the word",
    "starts with the text", "starts with the word",     "ends with the text",
    "ends with the word",   "does not contain the text"};
constexpr std::array<std::string_view, 4> kDateModes{"equal to", "after", "before", "between"};
constexpr std::array<std::string_view, 5> kYearModes{"equal to", "after", "before", "between",
                                                     kEmptyEntry};
constexpr std::array<std::string_view, 4> kDaysModes{"equal to", "less than", "more than",
                                                     "between"};
constexpr std::array<std::string_view, 4> kSizeModes{"equal to", "bigger than", "smaller than",
                                                     "between"};
constexpr std::array<std::string_view, 4> kPlayModes{"equal to", "longer than", "shorter than",
                                                     "between"};

constexpr FontDef kPlain{kControlFontPixels, false};
constexpr FontDef kBold{kControlFontPixels, true};
constexpr EditKind kText{};
constexpr EditKind kDigits{true, true, kNoMaxLength};
// Stops at 4 characters, while kDigits leaves the length open.
constexpr EditKind kYear{true, false, 4};

constexpr ControlDef Heading(std::string_view name, std::string_view caption, Place place) {
  return {.kind = K::StaticText, .name = name, .caption = caption, .place = place, .font = kBold};
}
constexpr ControlDef Box(K kind, std::string_view name, std::string_view caption, Place place,
                         int tab, char key, bool checked = false) {
  return {.kind = kind,
          .name = name,
          .caption = caption,
          .place = place,
          .font = kPlain,
          .tabOrder = tab,
          .checked = checked,
          .accessKey = key};
}
// A criterion's comparison list, named after its check box.
constexpr ControlDef List(std::string_view name, std::span<const std::string_view> items,
                          Place place, int tab, std::string_view box, bool enabled = true) {
  return {.kind = K::DropDownList,
          .name = name,
          .items = items,
          .selected = 1,
          .place = place,
          .font = kPlain,
          .tabOrder = tab,
          .enabled = enabled,
          .labelledBy = box,
          .nameSuffix = kComparisonSuffix};
}
// An edit named after the control that labels it; the second of a range says so.
constexpr ControlDef Edit(std::string_view name, EditKind edit, Place place, int tab,
                          std::string_view label, std::string_view suffix = {},
                          bool enabled = true) {
  return {.kind = K::Edit,
          .name = name,
          .place = place,
          .font = kPlain,
          .tabOrder = tab,
          .edit = edit,
          .enabled = enabled,
          .labelledBy = label,
          .nameSuffix = suffix};
}
constexpr ControlDef SecondEdit(std::string_view name, EditKind edit, Place place, int tab,
                                std::string_view box) {
  return Edit(name, edit, place, tab, box, kSecondValueSuffix, false);
}

constexpr ControlDef kPlayTimeBox{
    .kind = K::CheckBox,
    .name = "cbPlayTime",
    .caption = " Play Time",
    .place = {520, 480, 102, 27},
    .font = kPlain,
    .tabOrder = 29,
    .tooltip =
        "The play time of each file: type minutes (4), minutes and seconds (3:30) or "
        "hours, minutes and seconds (1:02:00).",
    .accessKey = 'p'};

// The access keys: one letter of each caption, distinct within the window and apart from the
// menus' F, O and H, Search's S and Stop's T. An edit or list without a caption takes the key
// of its criterion's box, the directory edit that of its label.
constexpr std::array kControls{
    Heading("stTitle", "MP3 search criteria:", {16, 16, 297, 21}),

    Box(K::RadioButton, "rbSearchFiles", " Search file data", {16, 48, 146, 27}, 1, 'l', true),
    Box(K::CheckBox, "cbFileName", " File name", {40, 80, 102, 27}, 2, 'n'),
    List("cboFileName", kNameModes, {64, 112, 184, 31}, 3, "cbFileName"),
    Edit("edFileName", kText, {256, 112, 200, 31}, 4, "cbFileName"),
    Box(K::CheckBox, "cbFileDate", " File modification date", {40, 152, 193, 27}, 5, 'd'),
    List("cboFileDate", kDateModes, {64, 184, 184, 31}, 6, "cbFileDate"),
    Edit("edFileDate1", kText, {256, 184, 96, 31}, 7, "cbFileDate"),
    SecondEdit("edFileDate2", kText, {360, 184, 96, 31}, 8, "cbFileDate"),
    Box(K::CheckBox, "cbFileTime", " Time since file modification (days)", {520, 152, 285, 27}, 37,
        'e'),
    List("cboFileTime", kDaysModes, {544, 184, 184, 31}, 38, "cbFileTime"),
    Edit("edFileTime1", kDigits, {736, 184, 96, 31}, 39, "cbFileTime"),
    SecondEdit("edFileTime2", kDigits, {840, 184, 96, 31}, 40, "cbFileTime"),
    Box(K::CheckBox, "cbFileSize", " File size (MB)", {40, 224, 127, 27}, 9, 'z'),
    List("cboFileSize", kSizeModes, {64, 256, 184, 31}, 10, "cbFileSize"),
    Edit("edFileSize1", kDigits, {256, 256, 96, 31}, 11, "cbFileSize"),
    SecondEdit("edFileSize2", kDigits, {360, 256, 96, 31}, 12, "cbFileSize"),

    Box(K::RadioButton, "rbSearchTags", " Search MP3 tags", {16, 304, 156, 27}, 13, 'm'),
    Box(K::CheckBox, "cbArtistName", " Artist name", {40, 336, 117, 27}, 14, 'a'),
    List("cboArtistName", kTextModes, {64, 368, 184, 31}, 15, "cbArtistName"),
    Edit("edArtistName", kText, {256, 368, 200, 31}, 16, "cbArtistName"),
    Box(K::CheckBox, "cbAlbumGenre", " Album genre", {520, 336, 128, 27}, 23, 'g'),
    ControlDef{.kind = K::EditableDropDown,
               .name = "cboGenres",
               .place = {544, 368, 200, 31},
               .font = kPlain,
               .tabOrder = 24,
               .labelledBy = "cbAlbumGenre"},
    Box(K::CheckBox, "cbAlbumName", " Album name", {40, 408, 127, 27}, 17, 'u'),
    List("cboAlbumName", kTextModes, {64, 440, 184, 31}, 18, "cbAlbumName"),
    Edit("edAlbumName", kText, {256, 440, 200, 31}, 19, "cbAlbumName"),
    Box(K::CheckBox, "cbTrackName", " Track name", {520, 408, 117, 27}, 20, 'r'),
    List("cboTrackName", kTextModes, {544, 440, 200, 31}, 21, "cbTrackName"),
    Edit("edTrackName", kText, {752, 440, 200, 31}, 22, "cbTrackName"),
    Box(K::CheckBox, "cbReleaseYear", " Release year", {40, 480, 123, 27}, 25, 'y'),
    List("cboReleaseYear", kYearModes, {64, 512, 184, 31}, 26, "cbReleaseYear"),
    Edit("edReleaseYear1", kYear, {256, 512, 96, 31}, 27, "cbReleaseYear"),
    SecondEdit("edReleaseYear2", kYear, {360, 512, 96, 31}, 28, "cbReleaseYear"),
    kPlayTimeBox,
    List("cboPlayTime", kPlayModes, {544, 512, 200, 31}, 30, "cbPlayTime"),
    Edit("edPlayTime1", kText, {752, 512, 96, 31}, 31, "cbPlayTime"),
    SecondEdit("edPlayTime2", kText, {856, 512, 96, 31}, 32, "cbPlayTime"),

    ControlDef{.kind = K::Label,
               .name = "Label1",
               .caption = "Search directory",
               .place = {16, 573, 132, 23},
               .font = kBold,
               .accessKey = 'i'},
    Edit("edDir", kText, {16, 602, 440, 31}, 34, "Label1"),
    // A push button after the directory edit in the focus order: Space or Return opens the
    // directory dialog.
    ControlDef{.kind = K::Picture,
               .name = "imDir",
               .place = {464, 599, 36, 36},
               .font = kPlain,
               .tabOrder = 35,
               .accessibleName = "Choose search directory",
               .accessibleDescription = "Opens the directory dialog"},
    Box(K::CheckBox, "cbSubDirs", " Include subdirectories", {544, 604, 196, 27}, 36, 'b',
        kStart.includeSubdirs),
    ControlDef{.kind = K::HelpMemo,
               .name = "memoHelp",
               .caption = "Choose the directory where you want to search for the files, then "
                          "select the MP3 file/tags  search criteria.",
               .place = {16, 648, 440, 57},
               .font = {15, false},
               .accessibleName = "Help"},
    ControlDef{.kind = K::Button,
               .name = "btSearch",
               .caption = "Search",
               .place = {856, 674, 96, 31},
               .font = kPlain,
               .tabOrder = 33,
               .accessKey = 'S'},
};

constexpr std::array<OtherCaption, 3> kOtherCaptions{{{"btSearch", kStopCaption, kStopAccessKey},
                                                      kCreationDateCaptions[0],
                                                      kCreationDateCaptions[1]}};

constexpr std::array<MenuDef, 3> kMenus{
    {{"mFile", "File", 'F'}, {"mOptions", "Options", 'O'}, {"mHelp", "Help", 'H'}}};

constexpr MenuItemDef Option(std::string_view name, std::string_view caption, char key,
                             bool checked) {
  return {"mOptions", name, caption, key, true, checked};
}
constexpr MenuItemDef Separator(std::string_view name) {
  return {.menu = "mOptions", .name = name, .separator = true};
}

constexpr std::array<MenuItemDef, 19> kMenuItems{{
    {"mFile", "mFileExit", "Exit", 'x'},
    Option("mOptionsTitleOR", "Use OR instead of AND for simultaneous album/track title searches",
           'O', kStart.titleOr),
    Option("mOptionsCase", "Ignore upper/lower case when searching text fields", 'I',
           kStart.ignoreCase),
    Option("mOptionsFoldAll", "Ignore accents, and case beyond A-Z", 'a', kStart.foldAll),
    Option("mOptionsCreationDate", "Use file creation date instead of file modification date", 'c',
           kStart.useCreationDate),
    Option("mOptionsCombine", "Search file data and MP3 tags together", 'd', kStart.combineGroups),
    Separator("MenuItem1"),
    Option("mOptionsFileInfo", "Display file information instead of MP3 tags", 'f',
           kStart.showFileInfo),
    Option("mOptionsFullPath", "Display full path name of MP3 files found", 'p',
           kStart.showFullPath),
    Separator("MenuItem2"),
    Option("mOptionsExcludeMain", "Exclude non-ID3 main genres from selection list", 'm',
           kStart.excludeMainGenres),
    Option("mOptionsExcludePers", "Exclude personal genres from selection list", 'E',
           kStart.excludePersonalGenres),
    Separator("MenuItem3"),
    Option("mOptionsStandardTags", "Read tags as the ID3v2 standards write them (UTF-8, ID3v1)",
           'R', kStart.standardTags),
    Option("mOptionsAllFormats", "Search also FLAC, Ogg, Opus and M4A files", 'l',
           kStart.allFormats),
    Separator("MenuItem4"),
    Option("mOptionsNoLimits", "Search without the limits of 7500 files and 2500 hits", 'S', false),
    {"mHelp", "mHelpHelp", "Help", 'H'},
    {"mHelp", "mHelpAbout", "About", 'A'},
}};

}  // namespace

std::span<const ControlDef> QuavoraControls() { return kControls; }
std::span<const OtherCaption> QuavoraOtherCaptions() { return kOtherCaptions; }

bool LockedDuringSearch(const ControlDef& control) {
  switch (control.kind) {
    case K::StaticText:
    case K::Label:
    case K::HelpMemo:
    case K::Memo:
    case K::Button:
      return false;
    default:
      return true;
  }
}

int TextModeOfEntry(std::string_view list, int index) {
  const ControlDef* control = FindControl(kControls, list);
  if (control == nullptr || index < 0 || static_cast<std::size_t>(index) >= control->items.size())
    return index;
  const auto* at = std::find(kTextModes.begin(), kTextModes.end(),
                             control->items[static_cast<std::size_t>(index)]);
  return at == kTextModes.end() ? index : static_cast<int>(at - kTextModes.begin());
}

std::span<const MenuDef> QuavoraMenus() { return kMenus; }
std::span<const MenuItemDef> QuavoraMenuItems() { return kMenuItems; }

// Gives 10 years x 3 months x 10 days = 300 texts, from 10 October 2000 to 31 December 2099. Days
// are not matched to the month, so 31 November is among them; the samples serve to measure width,
// not to name real days.
std::vector<std::string> ShortDateSamples(const RegionalSettings& settings) {
  // Days and months all have two digits, so no sample is shorter for want of a digit.
  constexpr int kDays[] = {10, 11, 18, 19, 20, 22, 28, 29, 30, 31};
  constexpr int kMonths[] = {10, 11, 12};
  constexpr int kFirstSampleYear = 2000;
  constexpr int kYearSteps = 10;
  // Step 3, for example, gives 2000 + 3 * 11 = 2033, so a form with two-digit years still gets a
  // repeated digit, "33".
  constexpr int kYearStep = 11;  // 2000, 2011, ... 2099: each digit twice at the year's end
  std::vector<std::string> samples;
  for (int step = 0; step < kYearSteps; ++step)
    for (const int month : kMonths)
      for (const int day : kDays)
        samples.push_back(
            FormatShortDate(CivilDate{kFirstSampleYear + step * kYearStep, month, day}, settings));
  return samples;
}

}  // namespace quavora
