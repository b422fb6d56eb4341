// Both Win32 windows created in the test process and driven by the messages a user's actions
// send, read back from the controls themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/mpegbuilder.h"
#include "support/searchhold.h"
#include "support/tagbuilder.h"
#include "support/tagfile.h"
#include "ui/form/driventimer.h"
#include "ui/form/filesform.h"
#include "ui/form/mainform.h"
#include "ui/win32/win32fitting.h"
#include "ui/win32/win32keyboard.h"
#include "ui/win32/win32text.h"
#include "ui/win32/win32windows.h"
#include "win32/win32fixture.h"

namespace quavora {
namespace {

using testing::SearchHold;
using testing::Win32View;

// A directory name and an artist outside every ANSI code page: Cyrillic, Greek and a snowman.
constexpr char kUnicodeDir[] = "\xD0\xA1\xD0\xBD\xD0\xB5\xD0\xB3 \xCE\xB1 \xE2\x98\x83";

TEST_F(Win32View, BuildsTheMainWindowFromItsTable) {
  EXPECT_EQ(WindowText(Main()), "Serach local computer for MP3 files");
  const LONG style = GetWindowLongW(Main(), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  const Win32Scale& scale = main_.View().Scale();
  RECT client{};
  GetClientRect(Main(), &client);
  EXPECT_EQ(client.right, scale(kQuavoraWindow.clientWidth));
  EXPECT_EQ(client.bottom, scale(kQuavoraWindow.clientHeight));
  EXPECT_NE(GetMenu(Main()), nullptr);

  EXPECT_EQ(SendMessageW(Control("cboFileName"), CB_GETCOUNT, 0, 0), 8);
  EXPECT_EQ(main_.View().SelectedIndex("cboFileName"), 1);
  EXPECT_EQ(main_.View().Text("cboFileName"), "contains the text");
  EXPECT_EQ(SendMessageW(Control("cboGenres"), CB_GETITEMHEIGHT, 0, 0), scale(kDropDownItemHeight));
  // A closed drop-down box, its border included, is as high as the table says.
  for (const char* box : {"cboFileName", "cboGenres"}) {
    RECT closed{};
    GetWindowRect(Control(box), &closed);
    EXPECT_EQ(closed.bottom - closed.top, scale(31)) << box;
  }
  EXPECT_TRUE(GetWindowLongW(Control("edFileSize1"), GWL_STYLE) & ES_NUMBER);
  EXPECT_TRUE(GetWindowLongW(Control("edFileSize1"), GWL_STYLE) & ES_RIGHT);
  EXPECT_EQ(SendMessageW(Control("edReleaseYear1"), EM_GETLIMITTEXT, 0, 0), 4);
  EXPECT_TRUE(GetWindowLongW(files_.View().Handle("memoFiles"), GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(Text(Control("btSearch")), "&Search");
  EXPECT_EQ(main_.View().Caption("btSearch"), "Search");
  EXPECT_EQ(Text(Control("edDir")), place_.home.Str("Music"));
  EXPECT_TRUE(Checked("rbSearchFiles"));
  EXPECT_TRUE(Checked("cbSubDirs"));
  EXPECT_TRUE(IsWindowEnabled(Control("cbPlayTime")));
  EXPECT_FALSE(IsWindowEnabled(Control("edPlayTime2")));
  EXPECT_FALSE(IsWindowEnabled(Control("edFileDate2")));
  EXPECT_TRUE(Checked("mOptionsCase"));
  EXPECT_FALSE(Checked("mOptionsCreationDate"));
  EXPECT_EQ(main_.View().Items("cboGenres"),
            (std::vector<std::string>{"Rock", "Krautrock (M)", "My mix (-)", "Jazz"}));
}

// Places and fonts follow the system DPI. The Windows stage runs this test once more in a
// prefix set to 144 DPI, and says so in QUAVORA_EXPECT_DPI.
TEST_F(Win32View, ScalesPlacesAndFontsByTheSystemDpi) {
  const char* expected = std::getenv("QUAVORA_EXPECT_DPI");
  // Without the variable the test expects 96 DPI, where the scale is 1. At 144 DPI the Search
  // button at 856, 96 wide, has to lie at 1284 and be 144 wide.
  const int dpi = expected != nullptr ? std::atoi(expected) : 96;
  EXPECT_EQ(SystemDpi(), dpi);
  EXPECT_EQ(main_.View().Scale().dpi, dpi);
  RECT client{};
  GetClientRect(Main(), &client);
  EXPECT_EQ(client.right, MulDiv(kQuavoraWindow.clientWidth, dpi, 96));
  EXPECT_EQ(client.bottom, MulDiv(kQuavoraWindow.clientHeight, dpi, 96));
  RECT button{};
  GetWindowRect(Control("btSearch"), &button);
  // GetWindowRect gives screen coordinates. Mapping two points moves both corners of the rectangle
  // into the client area, so left can be compared with the place in the table.
  MapWindowPoints(nullptr, Main(), reinterpret_cast<POINT*>(&button), 2);
  EXPECT_EQ(button.left, MulDiv(856, dpi, 96));
  EXPECT_EQ(button.right - button.left, MulDiv(96, dpi, 96));
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control("btSearch"), WM_GETFONT, 0, 0)),
             sizeof(font), &font);
  // A negative lfHeight asks for the height of the characters, a positive one for that of the
  // whole cell, so the sign is part of the check.
  EXPECT_EQ(font.lfHeight, -MulDiv(kControlFontPixels, dpi, 96));
  LOGFONTW heading{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control("stTitle"), WM_GETFONT, 0, 0)),
             sizeof(heading), &heading);
  EXPECT_EQ(heading.lfWeight, FW_BOLD);
}

// The window's frame and its Search button lie in the monitor's work area, the window scaled
// as a whole. The Windows stage runs this at 144 DPI on a screen of 1920 x 1080, whose work
// area is smaller than the window's natural size there, and says so in QUAVORA_EXPECT_FIT.
TEST_F(Win32View, FitsItsFrameIntoTheWorkArea) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(Main(), MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT& work = monitor.rcWork;
  const Win32Scale& scale = main_.View().Scale();
  const FrameMargins frame = NonClientFrame(Main(), scale.dpi);
  const bool natural =
      MulDiv(kQuavoraWindow.clientHeight, scale.dpi, 96) + frame.top + frame.bottom <=
      work.bottom - work.top;
  if (std::getenv("QUAVORA_EXPECT_FIT") != nullptr) {
    ASSERT_FALSE(natural) << "the work area holds the window at its natural size";
  }
  auto inside = [&work](HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r.left >= work.left && r.top >= work.top && r.right <= work.right &&
           r.bottom <= work.bottom;
  };
  EXPECT_TRUE(inside(Main()));
  EXPECT_TRUE(inside(Control("btSearch")));
  EXPECT_EQ(scale.factor < 1, !natural);
  RECT client{};
  GetClientRect(Main(), &client);
  EXPECT_EQ(client.right, scale(kQuavoraWindow.clientWidth));
  EXPECT_NEAR(client.bottom, kQuavoraWindow.clientHeight * scale.Value(), 1);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control("btSearch"), WM_GETFONT, 0, 0)),
             sizeof(font), &font);
  EXPECT_EQ(font.lfHeight, -scale(kControlFontPixels));
  // The label's text is drawn whole at the face and size in use.
  HDC dc = GetDC(Control("Label1"));
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Control("Label1"), WM_GETFONT, 0, 0)));
  SIZE text{};
  GetTextExtentPoint32W(dc, L"Search directory", 16, &text);
  ReleaseDC(Control("Label1"), dc);
  RECT label{};
  GetWindowRect(Control("Label1"), &label);
  EXPECT_GE(label.right - label.left, text.cx);

  // Search with Enter: the results window lies in the work area too.
  place_.home.WriteSized("Music/Song.mp3", 1000);
  MSG enter = KeyDown(Control("rbSearchFiles"), VK_RETURN);
  ::SetFocus(Control("rbSearchFiles"));
  IsDialogMessageW(Main(), &enter);
  AwaitSearchEnd();
  ASSERT_TRUE(IsWindowVisible(files_.Window()));
  EXPECT_TRUE(inside(files_.Window()));
  EXPECT_TRUE(inside(FilesControl("btClose")));
}

// Wine honours only the system DPI, so the message a move to a monitor of another DPI brings
// is sent here: the window takes the suggested rectangle and lays itself out for that DPI.
TEST_F(Win32View, LaysItselfOutAgainForTheDpiOfAnotherMonitor) {
  const int before = main_.View().Scale().dpi;
  const int after = before == 96 ? 144 : 96;
  RECT suggested{};
  GetWindowRect(Main(), &suggested);
  suggested.right = suggested.left + MulDiv(suggested.right - suggested.left, after, before);
  suggested.bottom = suggested.top + MulDiv(suggested.bottom - suggested.top, after, before);
  SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(after, after),
               reinterpret_cast<LPARAM>(&suggested));
  const Win32Scale& scale = main_.View().Scale();
  EXPECT_EQ(scale.dpi, after);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control("btSearch"), WM_GETFONT, 0, 0)),
             sizeof(font), &font);
  EXPECT_EQ(font.lfHeight, -scale(kControlFontPixels));
  RECT button{};
  GetWindowRect(Control("btSearch"), &button);
  MapWindowPoints(nullptr, Main(), reinterpret_cast<POINT*>(&button), 2);
  EXPECT_EQ(button.left, scale(856));
  EXPECT_EQ(button.right - button.left, scale(856 + 96) - scale(856));
  RECT client{};
  GetClientRect(Main(), &client);
  EXPECT_EQ(client.right, scale(kQuavoraWindow.clientWidth));
  RECT closed{};
  GetWindowRect(Control("cboFileName"), &closed);
  EXPECT_EQ(closed.bottom - closed.top, scale(31));
  SendMessageW(files_.Window(), WM_DPICHANGED, MAKEWPARAM(after, after),
               reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(files_.View().Scale().dpi, after);
}

// The keyboard reaches what the mouse does: access keys, the focus at start, the radio group.
TEST_F(Win32View, TheKeyboardReachesTheMainWindow) {
  EXPECT_EQ(GetFocus(), Control("rbSearchFiles"));
  wchar_t menu[64] = {};
  GetMenuStringW(GetMenu(Main()), 1, menu, 64, MF_BYPOSITION);
  EXPECT_STREQ(menu, L"&Options");
  EXPECT_EQ(main_.View().Caption("mOptionsFullPath"), "Display full path name of MP3 files found");
  GetMenuStringW(GetMenu(Main()), static_cast<UINT>(main_.View().MenuId("mFileExit")), menu, 64,
                 MF_BYCOMMAND);
  EXPECT_STREQ(menu, L"E&xit");

  // Tab stops at the checked radio button only; an arrow key selects the other one.
  auto tabStop = [this](const char* name) {
    return (GetWindowLongW(Control(name), GWL_STYLE) & WS_TABSTOP) != 0;
  };
  EXPECT_TRUE(tabStop("rbSearchFiles"));
  EXPECT_FALSE(tabStop("rbSearchTags"));
  EXPECT_EQ(GetNextDlgTabItem(Main(), Control("edFileSize2"), FALSE), Control("cbArtistName"));
  MSG down = KeyDown(Control("rbSearchFiles"), VK_DOWN);
  EXPECT_TRUE(IsDialogMessageW(Main(), &down));
  EXPECT_TRUE(Checked("rbSearchTags"));
  EXPECT_FALSE(Checked("rbSearchFiles"));
  EXPECT_EQ(GetFocus(), Control("rbSearchTags"));
  EXPECT_TRUE(tabStop("rbSearchTags"));
  EXPECT_FALSE(tabStop("rbSearchFiles"));
  EXPECT_EQ(GetNextDlgTabItem(Main(), Control("edFileSize2"), FALSE), Control("rbSearchTags"));
  MSG up = KeyDown(Control("rbSearchTags"), VK_UP);
  IsDialogMessageW(Main(), &up);
  EXPECT_TRUE(Checked("rbSearchFiles"));
  // A rule that selects the tag group moves the tab stop too.
  Type("edArtistName", "x");
  EXPECT_TRUE(tabStop("rbSearchTags"));
  EXPECT_FALSE(tabStop("rbSearchFiles"));

  // Alt and S press Search.
  ::SetFocus(Control("rbSearchTags"));
  Alt('s');
  AwaitSearchEnd();
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, "No MP3 files found whith selected search criteria!");
}

// A keyboard user reaches the lines, highlights one and plays it; the mouse picks a line by a
// triple-click or a drag, and the line is the one where the highlight starts.
TEST_F(Win32View, TheLinesAreReachedByTheKeyboardAndPickedWhereTheHighlightStarts) {
  place_.home.WriteSized("Music/Song.mp3", 1000);
  place_.home.WriteSized("Music/Song two.mp3", 1000);
  Menu("mOptionsFileInfo");
  Type("edFileName", "song");
  Search();
  ASSERT_TRUE(IsWindowVisible(files_.Window()));
  EXPECT_EQ(GetFocus(), FilesControl("btSave"));
  HWND memo = FilesControl("memoFiles");
  const std::vector<std::string> lines = files_.View().Items("memoFiles");
  ASSERT_EQ(lines.size(), 2u);
  auto played = [this]() {
    EXPECT_EQ(services_.opened.size(), 1u);
    const std::string path = services_.opened.empty() ? "" : services_.opened.back();
    services_.opened.clear();
    return Narrow(std::filesystem::path(Wide(path)).stem().wstring());
  };
  auto lineOf = [&lines](std::size_t line) {
    return lines[line].substr(0, lines[line].find(" ("));
  };
  auto play = [this] { Click(FilesControl("btPlay")); };

  // Tab from Close reaches the memo, its caret at the start and nothing highlighted.
  SendMessageW(memo, EM_SETSEL, 3, 9);
  ::SetFocus(FilesControl("btClose"));
  MSG tab = KeyDown(FilesControl("btClose"), VK_TAB);
  IsDialogMessageW(files_.Window(), &tab);
  EXPECT_EQ(GetFocus(), memo);
  DWORD first = 1;
  DWORD last = 1;
  SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(last, 0u);
  // Shift+End highlights the first line.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  SendMessageW(memo, WM_KEYDOWN, VK_END, 0);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(files_.View().Selection("memoFiles").text, lines[0]);
  // Alt and P press Play file, also from the memo, which keeps other keys to itself.
  Alt('p');
  EXPECT_NE(lineOf(0).find(played()), std::string::npos);
  // Tab and Shift+Tab leave the memo.
  ::SetFocus(memo);
  tab.hwnd = memo;
  IsDialogMessageW(files_.Window(), &tab);
  EXPECT_EQ(GetFocus(), FilesControl("btSave"));
  SendMessageW(files_.Window(), WM_NEXTDLGCTL, 1, 0);
  EXPECT_EQ(GetFocus(), FilesControl("memoFiles"));
  SendMessageW(files_.Window(), WM_NEXTDLGCTL, 1, 0);
  EXPECT_EQ(GetFocus(), FilesControl("btClose"));

  // A triple-click on the second line highlights it with its line break... the caret then
  // stands on no line of its own, and the line is that of the highlight's start.
  const LRESULT start2 = SendMessageW(memo, EM_LINEINDEX, 1, 0);
  const LRESULT at = SendMessageW(memo, EM_POSFROMCHAR, start2 + 2, 0);
  const LPARAM point = MAKELPARAM(LOWORD(at) + 1, HIWORD(at) + 2);
  for (UINT message :
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP})
    SendMessageW(memo, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, point);
  EXPECT_EQ(files_.View().Selection("memoFiles").text, lines[1]);
  // Its double-click played the line's file already, as every file list plays one.
  EXPECT_NE(lineOf(1).find(played()), std::string::npos);
  play();
  EXPECT_NE(lineOf(1).find(played()), std::string::npos);
  // A drag down from the start of the first line to the start of the second, and a drag up.
  SendMessageW(memo, EM_SETSEL, 0, start2);
  play();
  EXPECT_NE(lineOf(0).find(played()), std::string::npos);
  SendMessageW(memo, EM_SETSEL, start2, 0);
  play();
  EXPECT_NE(lineOf(0).find(played()), std::string::npos);
  // "Song" stands in both lines: highlighted in the second, it plays the second line's file.
  const LRESULT word = start2 + static_cast<LRESULT>(lines[1].find("Song"));
  SendMessageW(memo, EM_SETSEL, word, word + 4);
  play();
  EXPECT_NE(lineOf(1).find(played()), std::string::npos);
  EXPECT_TRUE(services_.messages.empty());
}

// The read-only lines are drawn on white, the folder picture in its frame, the About text whole.
TEST_F(Win32View, TheResultsMemoIsWhiteThePictureFramedTheAboutTextWhole) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 36, 36);
  SelectObject(dc, bitmap);
  const LRESULT brush =
      SendMessageW(files_.Window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(FilesControl("memoFiles")));
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));

  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.hDC = dc;
  item.rcItem = {0, 0, 36, 36};
  ASSERT_TRUE(main_.View().OnDrawItem(item));
  EXPECT_EQ(GetPixel(dc, 18, 2), RGB(70, 80, 100));  // the frame's top edge
  EXPECT_EQ(GetPixel(dc, 1, 18), RGB(70, 80, 100));  // its left edge
  EXPECT_EQ(GetPixel(dc, 18, 6), RGB(40, 90, 180));  // its title bar
  EXPECT_EQ(GetPixel(dc, 18, 1), GetSysColor(COLOR_BTNFACE));
  DeleteDC(dc);
  DeleteObject(bitmap);
  ReleaseDC(nullptr, screen);

  Menu("mHelpAbout");
  HWND popup = main_.View().Handle(kAboutPopup);
  HWND text = GetDlgItem(popup, 2);
  HDC textDc = GetDC(text);
  SelectObject(textDc, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
  SIZE longest{};
  const std::wstring line = L"Search may be done based on the file properties,";
  GetTextExtentPoint32W(textDc, line.c_str(), static_cast<int>(line.size()), &longest);
  ReleaseDC(text, textDc);
  RECT room{};
  GetClientRect(text, &room);
  EXPECT_GE(room.right, longest.cx);
  EXPECT_GE(room.bottom, 3 * longest.cy);
}

TEST_F(Win32View, CheckBoxClickRunsItsRuleAndRadioButtonsExcludeEachOther) {
  // Checking a tag criterion also moves the choice of group to tags, though nobody touched the
  // radio buttons.
  Click("cbArtistName");
  EXPECT_TRUE(Checked("cbArtistName"));
  EXPECT_TRUE(Checked("rbSearchTags"));
  EXPECT_FALSE(Checked("rbSearchFiles"));
  Click("rbSearchFiles");
  EXPECT_TRUE(Checked("rbSearchFiles"));
  EXPECT_FALSE(Checked("rbSearchTags"));
  // Date and days exclude each other, with the warning.
  Click("cbFileDate");
  // The later click wins: the date box is cleared and the days box stays checked. Exactly one
  // message shows that the clicks before it gave no warning.
  Click("cbFileTime");
  EXPECT_TRUE(Checked("cbFileTime"));
  EXPECT_FALSE(Checked("cbFileDate"));
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].title, "Invalid selection");
}

TEST_F(Win32View, TypingChecksTheBoxAndDigitEditsRefuseLetters) {
  Type("edFileName", "so");
  EXPECT_EQ(Text(Control("edFileName")), "so");
  EXPECT_TRUE(Checked("cbFileName"));
  // The edit takes digits only, so the letter changes nothing, no change is reported and the size
  // box stays clear. The digits typed next do check it.
  Type("edFileSize1", "x");
  EXPECT_EQ(Text(Control("edFileSize1")), "");
  EXPECT_FALSE(Checked("cbFileSize"));
  Type("edFileSize1", "12");
  EXPECT_TRUE(Checked("cbFileSize"));
  // The limit of four characters drops the last two digits of the six.
  Type("edReleaseYear1", "198456");
  EXPECT_EQ(Text(Control("edReleaseYear1")), "1984");
}

// A single-line edit sends EN_CHANGE for text set by the program as well, so the view has to hold
// that report back.
TEST_F(Win32View, TextTheRulesSetIsNotReportedBack) {
  // Reported, the text would check the size box by its edit's rule.
  main_.View().SetText("edFileSize1", "5");
  EXPECT_EQ(Text(Control("edFileSize1")), "5");
  EXPECT_FALSE(Checked("cbFileSize"));
}

TEST_F(Win32View, PickingAComparisonEnablesTheSecondEditForBetween) {
  // Index 3 is the comparison that needs two values, and going back to 0 disables the second edit
  // again. The pick alone also checks the date box.
  Pick("cboFileDate", 3);
  EXPECT_TRUE(Checked("cbFileDate"));
  EXPECT_TRUE(IsWindowEnabled(Control("edFileDate2")));
  Pick("cboFileDate", 0);
  EXPECT_FALSE(IsWindowEnabled(Control("edFileDate2")));
  // Counted from 0, index 3 is the fourth genre of the list, "Jazz".
  Pick("cboGenres", 3);
  EXPECT_EQ(main_.View().Text("cboGenres"), "Jazz");
  EXPECT_TRUE(Checked("cbAlbumGenre"));
}

TEST_F(Win32View, MenuItemsFlipTheirMarksAndRunTheirRules) {
  Menu("mOptionsCreationDate");
  EXPECT_TRUE(Checked("mOptionsCreationDate"));
  EXPECT_TRUE(main_.Form().Options().useCreationDate);
  EXPECT_EQ(Text(Control("cbFileDate")), " File creation &date");
  EXPECT_EQ(main_.View().Caption("cbFileDate"), " File creation date");
  Menu("mOptionsCase");
  EXPECT_FALSE(main_.Form().Options().ignoreCase);
  Menu("mHelpAbout");
  EXPECT_TRUE(main_.View().IsVisible(kAboutPopup));
  EXPECT_EQ(main_.View().Text(kAboutPopup), std::string(kAboutText));
  Menu("mHelpAbout");
  EXPECT_FALSE(main_.View().IsVisible(kAboutPopup));
  Menu("mHelpHelp");
  ASSERT_EQ(services_.opened.size(), 1u);
  EXPECT_NE(services_.opened[0].find("help.txt"), std::string::npos);
  Menu("mFileExit");
  EXPECT_TRUE(closed_);
}

TEST_F(Win32View, FileSearchShowsTheResultsWindowAndPlaysTheHighlightedLine) {
  place_.home.WriteSized("Music/Rock/Song.mp3", 1000);
  place_.home.WriteSized("Music/Rock/Other.mp3", 1000);
  Menu("mOptionsFileInfo");
  Type("edFileName", "song");
  Search();
  EXPECT_TRUE(services_.messages.empty());
  ASSERT_TRUE(IsWindowVisible(files_.Window()));
  const std::vector<std::string> lines = files_.View().Items("memoFiles");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Song"), std::string::npos);
  EXPECT_NE(WindowText(files_.Window()).find("Music"), std::string::npos);

  SendMessageW(FilesControl("memoFiles"), EM_SETSEL, 0, -1);
  Click(FilesControl("btPlay"));
  ASSERT_EQ(services_.opened.size(), 1u);
  EXPECT_EQ(std::filesystem::path(Wide(services_.opened[0])).filename(), L"Song.mp3");

  // Esc closes the results window, also from its memo, which keeps other keys to itself; a
  // minimised one comes back at the next search.
  EXPECT_TRUE(IsEscapeIn(files_.Window(), KeyDown(FilesControl("memoFiles"), VK_ESCAPE)));
  EXPECT_FALSE(IsEscapeIn(files_.Window(), KeyDown(Control("edFileName"), VK_ESCAPE)));
  EXPECT_FALSE(IsEscapeIn(files_.Window(), KeyDown(FilesControl("memoFiles"), VK_RETURN)));
  SendMessageW(files_.Window(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindowVisible(files_.Window()));
  Search();
  ShowWindow(files_.Window(), SW_MINIMIZE);
  Search();
  EXPECT_TRUE(IsWindowVisible(files_.Window()));
  EXPECT_FALSE(IsIconic(files_.Window()));
}

// A search held in its listing: the progress shows once the driven clock has passed 0.3 s, Esc
// reaches the frame from the control that had the focus and is disabled now, and stops it.
TEST_F(Win32View, AHeldSearchShowsItsProgressAndEscStopsIt) {
  place_.home.WriteSized("Music/Song.mp3", 1000);
  place_.home.WriteSized("Music/Other.mp3", 1000);
  SearchHold hold(RunStage::Listing);
  main_.Form().SetSearchHold(hold.OnStage());
  DrivenTimer& clock = main_.View().DriveClock();
  HWND memo = Control("memoHelp");
  const std::string help = Text(memo);
  HWND edit = Control("edFileName");
  ::SetFocus(edit);
  Type("edFileName", "song");
  MSG enter = KeyDown(edit, VK_RETURN);
  IsDialogMessageW(Main(), &enter);
  ASSERT_TRUE(hold.AwaitHeld());
  EXPECT_EQ(Text(Control("btSearch")), "S&top");
  // The help memo, which shows the progress, has the focus, so Return stops nothing.
  EXPECT_EQ(GetFocus(), memo);
  EXPECT_FALSE(IsWindowEnabled(edit));
  EXPECT_FALSE(IsWindowEnabled(Control("edDir")));
  EXPECT_FALSE(IsWindowEnabled(Control("cbSubDirs")));
  EXPECT_FALSE(main_.View().IsEnabled("mOptions"));
  EXPECT_TRUE(main_.View().IsEnabled("mFile"));
  EXPECT_FALSE(IsWindowEnabled(FilesControl("btPlay")));
  EXPECT_TRUE(IsWindowEnabled(FilesControl("btClose")));
  EXPECT_TRUE(main_.View().Busy());
  // The frame answers while the search waits: a paint, and a message sent to it.
  RedrawWindow(Main(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_EQ(SendMessageW(Main(), WM_GETTEXTLENGTH, 0, 0),
            static_cast<LRESULT>(Wide(kQuavoraWindow.caption).size()));
  clock.Advance(std::chrono::milliseconds(200));
  EXPECT_EQ(Text(memo), help);
  clock.Advance(std::chrono::milliseconds(100));
  EXPECT_EQ(Text(memo), "Listing: 1 MP3 file in 1 folder");

  EXPECT_TRUE(RouteEscape(Main(), files_.Window(), KeyDown(edit, VK_ESCAPE)));
  AwaitSearchEnd();
  EXPECT_EQ(Text(memo), "Search stopped.");
  EXPECT_TRUE(services_.messages.empty());
  EXPECT_FALSE(IsWindowVisible(files_.Window()));
  EXPECT_EQ(Text(Control("btSearch")), "&Search");
  EXPECT_TRUE(IsWindowEnabled(edit));
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_TRUE(main_.View().IsEnabled("mOptions"));
  EXPECT_TRUE(IsWindowEnabled(FilesControl("btPlay")));
  EXPECT_FALSE(main_.View().Busy());
  // The listing was not finished: no list file, and the next search lists again.
  EXPECT_FALSE(std::filesystem::exists(place_.work.path() / "Quavora.temp"));
  EXPECT_TRUE(main_.Form().State().cache.needsRescan);

  // With no control focused, Esc comes to the frame as a system key; an open list keeps its Esc.
  MSG bare = KeyDown(Main(), VK_ESCAPE);
  bare.message = WM_SYSKEYDOWN;
  EXPECT_TRUE(RouteEscape(Main(), files_.Window(), bare));
  SendMessageW(Control("cboFileName"), CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_FALSE(RouteEscape(Main(), files_.Window(), KeyDown(Control("cboFileName"), VK_ESCAPE)));
  SendMessageW(Control("cboFileName"), CB_SHOWDROPDOWN, FALSE, 0);
  Search();
  EXPECT_TRUE(IsWindowVisible(files_.Window()));
  EXPECT_EQ(files_.View().Items("memoFiles").size(), 1u);
}

// A search without limits may show far more text than an edit holds by default.
TEST_F(Win32View, TheResultsMemoHoldsEveryLine) {
  std::vector<std::string> lines;
  for (int k = 0; k < 3000; ++k)
    lines.push_back("Line " + std::to_string(k) + std::string(40, 'x'));
  files_.View().SetItems("memoFiles", lines);
  EXPECT_EQ(files_.View().Items("memoFiles"), lines);
}

// The end of the session sends no WM_CLOSE; the list file goes all the same, and the results
// window still opens the file of its line, whose path came with the line.
TEST_F(Win32View, TheEndOfTheSessionDeletesTheListFile) {
  place_.home.WriteSized("Music/Song.mp3", 1000);
  Type("edFileName", "song");
  Search();
  ASSERT_TRUE(std::filesystem::exists(place_.work.path() / "Quavora.temp"));
  SendMessageW(Main(), WM_ENDSESSION, TRUE, 0);
  EXPECT_FALSE(std::filesystem::exists(place_.work.path() / "Quavora.temp"));
  SendMessageW(FilesControl("memoFiles"), EM_SETSEL, 0, -1);
  Click(FilesControl("btPlay"));
  EXPECT_TRUE(services_.messages.empty());
  ASSERT_EQ(services_.opened.size(), 1u);
  EXPECT_NE(services_.opened[0].find("Song.mp3"), std::string::npos) << services_.opened[0];
}

// A file named like a device (made through the "\\?\" form) is left out of the search, and
// the main window's help memo says so until the user changes something; the results window
// names it below the lines, which give it their room, and Tab reaches it after the lines.
TEST_F(Win32View, TheHelpMemoSaysHowManyFilesWereLeftOutAndTheResultsWindowNamesThem) {
  place_.home.WriteSized("Music/Song.mp3", 1000);
  const std::wstring device = L"\\\\?\\" + Wide(place_.home.Str("Music") + "\\CON.mp3");
  HANDLE handle = CreateFileW(device.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << GetLastError();
  CloseHandle(handle);
  const std::string help = Text(Control("memoHelp"));
  Search();
  EXPECT_TRUE(services_.messages.empty());
  EXPECT_EQ(files_.View().Items("memoFiles").size(), 1u);
  EXPECT_EQ(Text(Control("memoHelp")), "1 file was left out for its name.");
  Type("edFileName", "s");
  EXPECT_EQ(Text(Control("memoHelp")), help);

  HWND lines = FilesControl("memoFiles");
  HWND note = FilesControl("memoLeftOut");
  ASSERT_TRUE(IsWindowVisible(note));
  EXPECT_EQ(
      files_.View().Items("memoLeftOut"),
      (std::vector<std::string>{"Not in these results: 1 file was left out for its name.",
                                "the file \"" + place_.home.Str("Music") +
                                    "\\CON.mp3\" is left out: its name is reserved for a device"}));
  RECT linesRect{};
  RECT noteRect{};
  RECT saveRect{};
  GetWindowRect(lines, &linesRect);
  GetWindowRect(note, &noteRect);
  GetWindowRect(FilesControl("btSave"), &saveRect);
  EXPECT_LE(linesRect.bottom, noteRect.top);
  EXPECT_LE(noteRect.bottom, saveRect.top);
  ::SetFocus(lines);
  MSG tab = KeyDown(lines, VK_TAB);
  IsDialogMessageW(files_.Window(), &tab);
  EXPECT_EQ(GetFocus(), note);

  // Without the device's file the search leaves nothing out: the lines take their room again.
  DeleteFileW(device.c_str());
  Search();
  EXPECT_FALSE(IsWindowVisible(note));
  RECT longer{};
  GetWindowRect(lines, &longer);
  EXPECT_GT(longer.bottom, linesRect.bottom);
}

// "Search file data and MP3 tags together": both radio buttons disabled, the focus moved on from
// the one that had it, and a hit meets both groups.
TEST_F(Win32View, BothGroupsTogetherDisableTheRadioButtons) {
  place_.home.WriteBytes("Music/Live Abba.mp3", testing::Id3v23({{"TPE1", "Abba"}}));
  place_.home.WriteBytes("Music/Live Queen.mp3", testing::Id3v23({{"TPE1", "Queen"}}));
  place_.home.WriteBytes("Music/Studio Abba.mp3", testing::Id3v23({{"TPE1", "Abba"}}));
  wchar_t caption[64] = {};
  GetMenuStringW(GetMenu(Main()), static_cast<UINT>(main_.View().MenuId("mOptionsCombine")),
                 caption, 64, MF_BYCOMMAND);
  EXPECT_STREQ(caption, L"Search file &data and MP3 tags together");
  ASSERT_EQ(GetFocus(), Control("rbSearchFiles"));
  Menu("mOptionsCombine");
  EXPECT_TRUE(Checked("mOptionsCombine"));
  EXPECT_FALSE(IsWindowEnabled(Control("rbSearchFiles")));
  EXPECT_FALSE(IsWindowEnabled(Control("rbSearchTags")));
  ASSERT_NE(GetFocus(), nullptr);
  EXPECT_NE(GetFocus(), Control("rbSearchFiles"));
  EXPECT_TRUE(IsWindowEnabled(GetFocus()));

  Type("edFileName", "live");
  Type("edArtistName", "abba");
  Search();
  ASSERT_TRUE(services_.messages.empty()) << services_.messages[0].text;
  const std::vector<std::string> lines = files_.View().Items("memoFiles");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Abba, ", 0), 0u) << lines[0];
  EXPECT_FALSE(IsWindowEnabled(Control("rbSearchFiles")));
  EXPECT_FALSE(IsWindowEnabled(Control("rbSearchTags")));

  Menu("mOptionsCombine");
  EXPECT_TRUE(IsWindowEnabled(Control("rbSearchFiles")));
  EXPECT_TRUE(IsWindowEnabled(Control("rbSearchTags")));
}

// The lists end with "is empty" and "does not contain the text" (the name's with the second,
// the year's with the first); "is empty" disables its edit and needs no text.
TEST_F(Win32View, IsEmptyAndDoesNotContainInTheLists) {
  place_.home.WriteBytes("Music/Abba.mp3", testing::Id3v23({{"TPE1", "Abba"}}));
  place_.home.WriteBytes("Music/Queen.mp3", testing::Id3v23({{"TPE1", "Queen"}}));
  place_.home.WriteBytes("Music/Untagged.mp3", testing::kAudio);
  auto count = [this](const char* list) { return SendMessageW(Control(list), CB_GETCOUNT, 0, 0); };
  EXPECT_EQ(count("cboArtistName"), 9);
  EXPECT_EQ(count("cboTrackName"), 9);
  EXPECT_EQ(count("cboFileName"), 8);
  EXPECT_EQ(count("cboReleaseYear"), 5);
  EXPECT_EQ(count("cboFileSize"), 4);
  EXPECT_EQ(main_.View().Items("cboFileName").back(), "does not contain the text");
  EXPECT_EQ(main_.View().Items("cboReleaseYear").back(), "is empty");
  // The open list is wide enough for its longest entry, which the closed box cuts.
  RECT box{};
  GetWindowRect(Control("cboFileName"), &box);
  EXPECT_GT(SendMessageW(Control("cboFileName"), CB_GETDROPPEDWIDTH, 0, 0), box.right - box.left);
  GetWindowRect(Control("cboFileSize"), &box);
  EXPECT_EQ(SendMessageW(Control("cboFileSize"), CB_GETDROPPEDWIDTH, 0, 0), box.right - box.left);

  Pick("cboArtistName", 7);
  EXPECT_TRUE(Checked("cbArtistName"));
  EXPECT_FALSE(IsWindowEnabled(Control("edArtistName")));
  Search();
  ASSERT_TRUE(services_.messages.empty()) << services_.messages[0].text;
  EXPECT_EQ(files_.View().Items("memoFiles"), std::vector<std::string>{", \"\" ( , ) "});

  Pick("cboArtistName", 8);
  EXPECT_TRUE(IsWindowEnabled(Control("edArtistName")));
  Type("edArtistName", "ABBA");
  Search();
  ASSERT_TRUE(services_.messages.empty()) << services_.messages[0].text;
  EXPECT_EQ(files_.View().Items("memoFiles"),
            (std::vector<std::string>{", \"\" ( , ) ", "Queen, \"\" ( , ) "}));
}

TEST_F(Win32View, TagSearchInAUnicodeDirectoryFindsAUnicodeArtist) {
  const std::string dir = place_.home.Str(kUnicodeDir);
  const std::string artist = std::string("\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE");  // Кино
  place_.home.WriteBytes(std::string(kUnicodeDir) + "/" + kUnicodeDir + ".mp3",
                         testing::TagBuilder(3)
                                 .Frame("TPE1", testing::Utf16Data(u"\u041A\u0438\u043D\u043E"))
                                 .Frame("TRCK", testing::Latin1Data("1"))
                                 .Frame("TIT2", testing::Latin1Data("Gruppa krovi"))
                                 .Bytes() +
                             testing::kAudio);
  services_.directoryAnswers.push_back(dir);
  SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Control("imDir")), STN_CLICKED),
               reinterpret_cast<LPARAM>(Control("imDir")));
  ASSERT_EQ(services_.directoryAsked.size(), 1u);
  EXPECT_EQ(Text(Control("edDir")), dir);

  // Text outside Latin-1 is read by the standard reading; the case fold is ASCII only.
  Menu("mOptionsStandardTags");
  Click("cbArtistName");
  Type("edArtistName", "\xD0\x9A\xD0\xB8\xD0\xBD");  // Кин
  Search();
  ASSERT_TRUE(services_.messages.empty()) << services_.messages[0].text;
  const std::vector<std::string> lines = files_.View().Items("memoFiles");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(artist + ", ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("Gruppa krovi"), std::string::npos);
  SendMessageW(FilesControl("memoFiles"), EM_SETSEL, 0, 3);
  Click(FilesControl("btBrowse"));
  ASSERT_EQ(services_.opened.size(), 1u);
  EXPECT_NE(services_.opened[0].find(kUnicodeDir), std::string::npos);
}

// Play Time in Quavora.exe: the box clicked, "between" picked, the times typed; only the
// files whose stream lasts from 2:00 to 3:00.999 are hits.
TEST_F(Win32View, PlayTimeIsCheckedTypedAndSearched) {
  const auto timed = [&](const char* name, std::int64_t milliseconds) {
    place_.home.WriteBytes(std::string("Music/") + name + ".mp3",
                           testing::TagBuilder(3).Frame("TPE1", testing::Latin1Data(name)).Bytes() +
                               testing::TimedStream(milliseconds));
  };
  timed("short", 119500);
  timed("even", 120000);
  timed("long", 180400);
  timed("longer", 181000);
  place_.home.WriteBytes("Music/silent.mp3", std::string(3000, '\0'));
  ASSERT_TRUE(IsWindowEnabled(Control("cbPlayTime")));
  Click("cbPlayTime");
  EXPECT_TRUE(Checked("cbPlayTime"));
  EXPECT_TRUE(Checked("rbSearchTags"));
  Pick("cboPlayTime", 3);
  EXPECT_TRUE(IsWindowEnabled(Control("edPlayTime2")));
  Type("edPlayTime1", "2:00");
  Type("edPlayTime2", "3:00");
  Search();
  ASSERT_TRUE(services_.messages.empty()) << services_.messages[0].text;
  std::vector<std::string> lines = files_.View().Items("memoFiles");
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"even, \"\" ( , ) ", "long, \"\" ( , ) "}));

  Pick("cboPlayTime", 2);  // "shorter than" 2:00
  Search();
  lines = files_.View().Items("memoFiles");
  EXPECT_EQ(lines, (std::vector<std::string>{"short, \"\" ( , ) "}));

  Type("edPlayTime1", "x");
  Search();
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].title, "Invalid input data");
  EXPECT_EQ(services_.messages[0].text, "The play time's format is different from m:ss!");
}

// "Ignore accents, and case beyond A-Z": "BJORK" finds "Björk", and "кино" "КИНО", in
// Quavora.exe as in the Qt window.
TEST_F(Win32View, IgnoringAccentsFindsBjorkForBjork) {
  place_.home.WriteBytes("Music/bjork.mp3",
                         testing::TagBuilder(3)
                                 .Frame("TPE1", testing::Latin1Data("Bj\xF6rk"))
                                 .Frame("TRCK", testing::Latin1Data("3"))
                                 .Frame("TIT2", testing::Latin1Data("Hyperballad"))
                                 .Bytes() +
                             testing::kAudio);
  place_.home.WriteBytes("Music/kino.mp3",
                         testing::TagBuilder(3)
                                 .Frame("TPE1", testing::Utf16Data(u"\u041A\u0418\u041D\u041E"))
                                 .Bytes() +
                             testing::kAudio);
  Click("cbArtistName");
  Type("edArtistName", "BJORK");
  Search();
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, "No MP3 files found whith selected search criteria!");

  Menu("mOptionsFoldAll");
  EXPECT_TRUE(Checked("mOptionsFoldAll"));
  EXPECT_TRUE(main_.Form().Options().foldAll);
  Search();
  ASSERT_EQ(services_.messages.size(), 1u);
  std::vector<std::string> lines = files_.View().Items("memoFiles");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Bj\xC3\xB6rk, ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("3. Hyperballad"), std::string::npos) << lines[0];

  // Text outside Latin-1 is read by the standard reading.
  Menu("mOptionsStandardTags");
  SetWindowTextW(Control("edArtistName"), L"");
  Type("edArtistName", "\xD0\xBA\xD0\xB8\xD0\xBD\xD0\xBE");  // кино
  Search();
  ASSERT_EQ(services_.messages.size(), 1u);
  lines = files_.View().Items("memoFiles");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("\xD0\x9A\xD0\x98\xD0\x9D\xD0\x9E, ", 0), 0u) << lines[0];
}

}  // namespace
}  // namespace quavora
