// Both Win32 windows created in the test process and driven by the messages a user's actions
// send, read back from the controls themselves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "form/formfixture.h"
#include "support/tagbuilder.h"
#include "support/tagfile.h"
#include "ui/form/filesform.h"
#include "ui/form/mainform.h"
#include "ui/win32/win32text.h"
#include "ui/win32/win32windows.h"

namespace quavora {
namespace {

using testing::FormPlace;
using testing::RecordingServices;

// A directory name and an artist outside every ANSI code page: Cyrillic, Greek and a snowman.
constexpr char kUnicodeDir[] = "\xD0\xA1\xD0\xBD\xD0\xB5\xD0\xB3 \xCE\xB1 \xE2\x98\x83";

// Each test gets fresh windows, with the main window handing its hits to files_. The helpers use
// SendMessageW, which returns only after the window procedure has handled the message, so a test
// can check the outcome on its next line without a message loop.
class Win32View : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The common control classes have to be registered before a window uses them, and once per
    // process is enough, hence the suite setup.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
  }
  void SetUp() override {
    main_.SetResultsSink(&files_);
    main_.Show();
  }

  HWND Main() const { return main_.Window(); }
  HWND Control(std::string_view name) { return main_.View().Handle(name); }
  HWND FilesControl(std::string_view name) { return files_.View().Handle(name); }
  bool Checked(std::string_view name) { return main_.View().IsChecked(name); }

  // BM_CLICK makes the button notify its parent as a mouse click does, so the rule of the control
  // has run when this returns.
  void Click(HWND control) { SendMessageW(control, BM_CLICK, 0, 0); }
  void Click(std::string_view name) { Click(Control(name)); }
  // Each character as the keyboard sends it; the edit tells its window of every change.
  void Type(std::string_view name, std::string_view text) {
    // Wide turns the UTF-8 text into UTF-16 first, so a Cyrillic letter of two bytes arrives as
    // one WM_CHAR.
    for (const wchar_t c : Wide(text)) SendMessageW(Control(name), WM_CHAR, c, 0);
  }
  // CB_SETCURSEL tells nobody; a user's pick then sends CBN_SELCHANGE to the window.
  void Pick(std::string_view name, int index) {
    HWND box = Control(name);
    SendMessageW(box, CB_SETCURSEL, index, 0);
    SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box));
  }
  // A high word of 0 and no control handle mark the command as coming from a menu.
  void Menu(std::string_view item) {
    SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(main_.View().MenuId(item), 0), 0);
  }
  std::string Text(HWND control) { return WindowText(control); }
  // Only builds the message and sends nothing: IsEscapeIn judges a message by its target and key.
  static MSG KeyDown(HWND target, WPARAM key) {
    MSG msg{};
    msg.hwnd = target;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    return msg;
  }

  // The order of the members is the order of construction. place_ comes first because the main
  // window starts in the Music directory of its home. main_ comes last and is destroyed first, so
  // the sink and the flag that its callback writes are still there while it goes.
  FormPlace place_;
  RecordingServices services_;
  Win32FilesMP3 files_{services_};
  bool closed_ = false;
  Win32Quavora main_{services_, &testing::FixedRegional, [this] { closed_ = true; }};
};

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
  // The client area leaves out frame and menu bar, so adding a menu must not shrink the room for
  // the controls.
  EXPECT_EQ(client.right, scale(kQuavoraWindow.clientWidth));
  EXPECT_EQ(client.bottom, scale(kQuavoraWindow.clientHeight));
  EXPECT_NE(GetMenu(Main()), nullptr);

  EXPECT_EQ(SendMessageW(Control("cboFileName"), CB_GETCOUNT, 0, 0), 7);
  EXPECT_EQ(main_.View().SelectedIndex("cboFileName"), 1);
  EXPECT_EQ(main_.View().Text("cboFileName"), "contains the text");
  EXPECT_EQ(SendMessageW(Control("cboGenres"), CB_GETITEMHEIGHT, 0, 0), scale(kDropDownItemHeight));
  EXPECT_TRUE(GetWindowLongW(Control("edFileSize1"), GWL_STYLE) & ES_NUMBER);
  EXPECT_TRUE(GetWindowLongW(Control("edFileSize1"), GWL_STYLE) & ES_RIGHT);
  EXPECT_EQ(SendMessageW(Control("edReleaseYear1"), EM_GETLIMITTEXT, 0, 0), 4);
  EXPECT_TRUE(GetWindowLongW(files_.View().Handle("memoFiles"), GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(Text(Control("btSearch")), "Search");
  EXPECT_EQ(Text(Control("edDir")), place_.home.Str("Music"));
  EXPECT_TRUE(Checked("rbSearchFiles"));
  EXPECT_TRUE(Checked("cbSubDirs"));
  EXPECT_FALSE(IsWindowEnabled(Control("cbPlayTime")));
  EXPECT_FALSE(IsWindowEnabled(Control("edFileDate2")));
  // A checked mOptionsCase means that case is ignored; choosing the item once clears both the mark
  // and the option.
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
  // The option also renames the date criterion, so its caption says which date the search
  // compares.
  EXPECT_EQ(Text(Control("cbFileDate")), " File creation date");
  Menu("mOptionsCase");
  EXPECT_FALSE(main_.Form().Options().ignoreCase);
  Menu("mHelpAbout");
  EXPECT_TRUE(main_.View().IsVisible(kAboutPopup));
  EXPECT_EQ(main_.View().Text(kAboutPopup), std::string(kAboutText));
  // The same item shows the popup and hides it again.
  Menu("mHelpAbout");
  EXPECT_FALSE(main_.View().IsVisible(kAboutPopup));
  Menu("mHelpHelp");
  ASSERT_EQ(services_.opened.size(), 1u);
  EXPECT_NE(services_.opened[0].find("help.txt"), std::string::npos);
  // Exit reaches the callback given to main_, which here only sets the flag, so the test process
  // goes on.
  Menu("mFileExit");
  EXPECT_TRUE(closed_);
}

TEST_F(Win32View, FileSearchShowsTheResultsWindowAndPlaysTheHighlightedLine) {
  place_.home.WriteSized("Music/Rock/Song.mp3", 1000);
  place_.home.WriteSized("Music/Rock/Other.mp3", 1000);
  Menu("mOptionsFileInfo");
  Type("edFileName", "song");
  Click("btSearch");
  EXPECT_TRUE(services_.messages.empty());
  ASSERT_TRUE(IsWindowVisible(files_.Window()));
  const std::vector<std::string> lines = files_.View().Items("memoFiles");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Song"), std::string::npos);
  EXPECT_NE(WindowText(files_.Window()).find("Music"), std::string::npos);

  // From 0 to -1 selects the whole text, which is the one line listed.
  SendMessageW(FilesControl("memoFiles"), EM_SETSEL, 0, -1);
  Click(FilesControl("btPlay"));
  ASSERT_EQ(services_.opened.size(), 1u);
  // The recorded path is UTF-8, so it is widened before it becomes a path; only the file name is
  // compared, whatever separators the path uses.
  EXPECT_EQ(std::filesystem::path(Wide(services_.opened[0])).filename(), L"Song.mp3");

  // Esc closes the results window, also from its memo, which keeps other keys to itself; a
  // minimised one comes back at the next search.
  EXPECT_TRUE(IsEscapeIn(files_.Window(), KeyDown(FilesControl("memoFiles"), VK_ESCAPE)));
  EXPECT_FALSE(IsEscapeIn(files_.Window(), KeyDown(Control("edFileName"), VK_ESCAPE)));
  EXPECT_FALSE(IsEscapeIn(files_.Window(), KeyDown(FilesControl("memoFiles"), VK_RETURN)));
  // IDCANCEL is the command that Windows dialog handling sends for Esc.
  SendMessageW(files_.Window(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindowVisible(files_.Window()));
  Click("btSearch");
  ShowWindow(files_.Window(), SW_MINIMIZE);
  Click("btSearch");
  EXPECT_TRUE(IsWindowVisible(files_.Window()));
  // A minimised window still counts as visible, so the check before this one would pass even if
  // the window had not been restored.
  EXPECT_FALSE(IsIconic(files_.Window()));
}

// The end of the session sends no WM_CLOSE; the list file goes all the same, and the results
// window opens nothing once it is gone.
TEST_F(Win32View, TheEndOfTheSessionDeletesTheListFile) {
  place_.home.WriteSized("Music/Song.mp3", 1000);
  // SetUp does not connect the two windows this way. The check lets the results window ask the
  // main window about the list file before it opens a path.
  files_.Form().SetListFileCheck([this] { return main_.Form().ListFileProblem(); });
  Type("edFileName", "song");
  Click("btSearch");
  ASSERT_TRUE(std::filesystem::exists(place_.work.path() / "Quavora.temp"));
  // TRUE says that the session really ends; with FALSE the message reports that the end was called
  // off.
  SendMessageW(Main(), WM_ENDSESSION, TRUE, 0);
  EXPECT_FALSE(std::filesystem::exists(place_.work.path() / "Quavora.temp"));
  SendMessageW(FilesControl("memoFiles"), EM_SETSEL, 0, -1);
  Click(FilesControl("btPlay"));
  EXPECT_TRUE(services_.opened.empty());
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].title, "Error");
}

// The directory, the file name and the artist mix scripts that no single ANSI code page holds, so
// a step that went through one would lose characters and the search, the line or the opened path
// would no longer match.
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
  // A static control reports a click to its parent with STN_CLICKED. The directory answer is
  // queued before it, since the dialog is asked for within this call.
  SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Control("imDir")), STN_CLICKED),
               reinterpret_cast<LPARAM>(Control("imDir")));
  ASSERT_EQ(services_.directoryAsked.size(), 1u);
  EXPECT_EQ(Text(Control("edDir")), dir);

  // Text outside Latin-1 is read by the standard reading; the case fold is ASCII only.
  Menu("mOptionsStandardTags");
  Click("cbArtistName");
  Type("edArtistName", "\xD0\x9A\xD0\xB8\xD0\xBD");  // Кин
  Click("btSearch");
  // The text after the macro is evaluated only on failure, when there is a message to index.
  ASSERT_TRUE(services_.messages.empty()) << services_.messages[0].text;
  const std::vector<std::string> lines = files_.View().Items("memoFiles");
  ASSERT_EQ(lines.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests that the line
  // begins with the artist.
  EXPECT_EQ(lines[0].rfind(artist + ", ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("Gruppa krovi"), std::string::npos);
  // Selects only the first three characters: part of a line is enough to open its directory.
  SendMessageW(FilesControl("memoFiles"), EM_SETSEL, 0, 3);
  Click(FilesControl("btBrowse"));
  ASSERT_EQ(services_.opened.size(), 1u);
  EXPECT_NE(services_.opened[0].find(kUnicodeDir), std::string::npos);
}

}  // namespace
}  // namespace quavora
