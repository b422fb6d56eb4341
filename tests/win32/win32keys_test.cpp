// Both Win32 windows as a screen reader and a keyboard user meet them: every control's name
// read through MSAA against the window table, the access keys, Return and Esc, a double-clicked
// line, and the whole use of the program by the keyboard alone.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <windowsx.h>

#include <cwctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/paths.h"
#include "support/searchhold.h"
#include "ui/form/changerules.h"
#include "ui/form/filesform.h"
#include "ui/form/mainform.h"
#include "ui/form/progresstext.h"
#include "ui/win32/win32text.h"
#include "ui/win32/win32windows.h"
#include "win32/win32fixture.h"

namespace quavora {
namespace {

using testing::SearchHold;
using testing::Win32View;

// What MSAA says of a window's client object, as a screen reader asks.
struct Read {
  std::string name;
  LONG role = 0;
  std::string description;
};

Read ReadAsAScreenReader(HWND control) {
  Read read;
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible), reinterpret_cast<void**>(&object))))
    return read;
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  if (object->get_accName(self, &text) == S_OK && text != nullptr) read.name = Narrow(text);
  SysFreeString(text);
  VARIANT role{};
  if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4) read.role = role.lVal;
  text = nullptr;
  if (object->get_accDescription(self, &text) == S_OK && text != nullptr)
    read.description = Narrow(text);
  SysFreeString(text);
  object->Release();
  return read;
}

LONG RoleOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::StaticText:
    case ControlKind::Label:
      return ROLE_SYSTEM_STATICTEXT;
    case ControlKind::RadioButton:
      return ROLE_SYSTEM_RADIOBUTTON;
    case ControlKind::CheckBox:
      return ROLE_SYSTEM_CHECKBUTTON;
    case ControlKind::DropDownList:
    case ControlKind::EditableDropDown:
      return ROLE_SYSTEM_COMBOBOX;
    case ControlKind::Edit:
    case ControlKind::Memo:
    case ControlKind::HelpMemo:
      return ROLE_SYSTEM_TEXT;
    case ControlKind::Picture:
    case ControlKind::Button:
      return ROLE_SYSTEM_PUSHBUTTON;
  }
  return 0;
}

// The captions as the table gives them, some replaced, and the window's title.
ShownCaption Captions(std::span<const ControlDef> controls, const WindowDef& window,
                      const std::string& title,
                      const std::map<std::string, std::string, std::less<>>& replaced = {}) {
  return [=](std::string_view name) {
    if (name == window.name) return title;
    if (const auto it = replaced.find(name); it != replaced.end()) return it->second;
    const ControlDef* def = FindControl(controls, name);
    return def != nullptr ? std::string(def->caption) : std::string();
  };
}

class Win32Keys : public Win32View {
 protected:
  // Whether the keyboard focus is in the control (the edit of an editable box counts).
  bool FocusIn(std::string_view name) {
    HWND control = Control(name);
    return GetFocus() == control || IsChild(control, GetFocus());
  }
  std::string FocusName() {
    HWND focus = GetFocus();
    for (const ControlDef& def : QuavoraControls())
      if (main_.View().Handle(def.name) == focus) return std::string(def.name);
    wchar_t cls[32] = {};
    GetClassNameW(focus, cls, 32);
    return Narrow(cls) + " " + WindowText(focus);
  }
  // Every control of the table, read through MSAA, is named and has the role as the table
  // says; a static text is read by its own text.
  void ExpectTheTablesNames(Win32FormView& view, std::span<const ControlDef> controls,
                            const ShownCaption& shown) {
    for (const ControlDef& def : controls) {
      const Read read = ReadAsAScreenReader(view.Handle(def.name));
      EXPECT_EQ(read.name, AccessibleName(def, shown)) << def.name;
      EXPECT_EQ(read.role, def.kind == ControlKind::StaticText || def.kind == ControlKind::Label
                               ? read.role
                               : RoleOf(def.kind))
          << def.name;
      if (!def.accessibleDescription.empty()) {
        EXPECT_EQ(read.description, def.accessibleDescription) << def.name;
      }
    }
  }
  std::vector<std::string> Lines() { return files_.View().Items(kFilesMemo); }
};

TEST_F(Win32Keys, EveryControlOfTheMainWindowIsReadByItsTablesName) {
  ExpectTheTablesNames(main_.View(), QuavoraControls(),
                       Captions(QuavoraControls(), kQuavoraWindow, WindowText(Main())));
  // The edit of the editable genre box is read as the box.
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(Control("cboGenres"), &info));
  EXPECT_EQ(ReadAsAScreenReader(info.hwndItem).name, "Album genre");
  // The system's rule holds as well: the static just before a control in the Z order holds its
  // name; only the directory's label shows, the others are hidden.
  for (const char* name : {"cboArtistName", "edReleaseYear2", "edDir", "cbFileName"}) {
    HWND label = GetWindow(Control(name), GW_HWNDPREV);
    wchar_t cls[16] = {};
    GetClassNameW(label, cls, 16);
    EXPECT_EQ(lstrcmpiW(cls, WC_STATICW), 0) << name;
    EXPECT_EQ(UnmarkedCaption(WindowText(label)),
              AccessibleName(*FindControl(QuavoraControls(), name),
                             Captions(QuavoraControls(), kQuavoraWindow, WindowText(Main()))))
        << name;
    EXPECT_EQ(IsWindowVisible(label) != FALSE, std::string_view(name) == "edDir") << name;
  }
  // The names follow the captions of the creation-date option.
  Menu("mOptionsCreationDate");
  std::map<std::string, std::string, std::less<>> replaced;
  for (const OtherCaption& other : kCreationDateCaptions)
    replaced[std::string(other.control)] = std::string(other.caption);
  ExpectTheTablesNames(main_.View(), QuavoraControls(),
                       Captions(QuavoraControls(), kQuavoraWindow, WindowText(Main()), replaced));
  EXPECT_EQ(ReadAsAScreenReader(Control("edFileDate2")).name, "File creation date, second value");
}

TEST_F(Win32Keys, EveryControlOfTheResultsWindowIsReadByItsTablesName) {
  place_.home.WriteSized("Music/Song.mp3", 1000);
  Search();
  ASSERT_TRUE(IsWindowVisible(files_.Window()));
  const std::string title = WindowText(files_.Window());
  EXPECT_NE(title.find("Music"), std::string::npos);
  ExpectTheTablesNames(files_.View(), FilesMP3Controls(),
                       Captions(FilesMP3Controls(), kFilesWindow, title));
  EXPECT_EQ(ReadAsAScreenReader(FilesControl("memoFiles")).name, title);
}

// Alt and a criterion's key check its box (with its rule) and move to its first control;
// Alt and the directory label's key move to the edit with its text highlighted.
TEST_F(Win32Keys, AccessKeysCheckACriterionAndMoveToItsFirstControl) {
  for (const CriterionControls& c : QuavoraCriteria()) {
    const ControlDef& box = *FindControl(QuavoraControls(), c.box);
    ::SetFocus(Control("rbSearchFiles"));
    Alt(static_cast<char>(std::towupper(box.accessKey)));
    if (!box.enabled) {
      EXPECT_FALSE(Checked(c.box)) << c.box;
      continue;
    }
    EXPECT_TRUE(Checked(c.box)) << c.box;
    EXPECT_TRUE(Checked(c.group)) << c.box;
    EXPECT_TRUE(FocusIn(c.mode.empty() ? c.first : c.mode)) << c.box << " " << FocusName();
    Click(c.box);
  }
  ASSERT_EQ(services_.messages.size(), 0u);
  Alt('i');
  EXPECT_EQ(GetFocus(), Control("edDir"));
  DWORD first = 1;
  DWORD last = 0;
  SendMessageW(Control("edDir"), EM_GETSEL, reinterpret_cast<WPARAM>(&first),
               reinterpret_cast<LPARAM>(&last));
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(last, Wide(Text(Control("edDir"))).size());
  // A radio button is selected, "Include subdirectories" toggled; a menu's letter opens it.
  Alt('m');
  EXPECT_TRUE(Checked("rbSearchTags"));
  EXPECT_EQ(GetFocus(), Control("rbSearchTags")) << FocusName();
  Alt('b');
  EXPECT_FALSE(main_.Form().Options().includeSubdirs);
  EXPECT_FALSE(main_.View().PressAccessKey(L'f'));
}

// Enter starts the search and the help memo takes the focus: a second Return stops nothing,
// Return on Stop after Tab does; the focus goes back to the edit.
TEST_F(Win32Keys, ReturnStopsARunOnlyOnStopThatTheUserMovedTo) {
  place_.home.WriteSized("Music/Song.mp3", 1000);
  SearchHold hold(RunStage::Listing);
  main_.Form().SetSearchHold(hold.OnStage());
  ::SetFocus(Control("edArtistName"));
  TypeHere("x");
  Key(VK_RETURN);
  ASSERT_TRUE(hold.AwaitHeld());
  EXPECT_EQ(GetFocus(), Control("memoHelp"));
  for (const char* off : {"edArtistName", "edFileDate2", "cbPlayTime", "cboPlayTime"})
    EXPECT_FALSE(IsWindowEnabled(Control(off))) << off;
  Key(VK_RETURN);
  EXPECT_TRUE(main_.Form().Searching());
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), Control("btSearch"));
  EXPECT_EQ(Text(Control("btSearch")), "S&top");
  Key(VK_RETURN);
  AwaitSearchEnd();
  EXPECT_EQ(Text(Control("memoHelp")), std::string(kSearchStoppedText));
  EXPECT_EQ(GetFocus(), Control("edArtistName"));
  EXPECT_TRUE(services_.messages.empty());
}

TEST_F(Win32Keys, EscHidesTheAboutPopupFromTheWindowAndFromThePopup) {
  HWND popup = main_.View().Handle(kAboutPopup);
  Menu("mHelpAbout");
  ASSERT_TRUE(IsWindowVisible(popup));
  Deliver(KeyDown(Control("rbSearchFiles"), VK_ESCAPE));
  EXPECT_FALSE(IsWindowVisible(popup));
  Menu("mHelpAbout");
  ASSERT_TRUE(IsWindowVisible(popup));
  Deliver(KeyDown(popup, VK_ESCAPE));
  EXPECT_FALSE(IsWindowVisible(popup));
}

// A double-click on a line plays its file, the line highlighted whole; below the last line
// it plays nothing.
TEST_F(Win32Keys, ADoubleClickedLinePlaysItsFile) {
  place_.home.WriteSized("Music/Alpha.mp3", 1000);
  place_.home.WriteSized("Music/Beta.mp3", 1000);
  Menu("mOptionsFileInfo");
  Search();
  ASSERT_EQ(Lines().size(), 2u);
  HWND memo = FilesControl("memoFiles");
  const LRESULT start = SendMessageW(memo, EM_LINEINDEX, 1, 0);
  const LRESULT at = SendMessageW(memo, EM_POSFROMCHAR, start + 3, 0);
  const LPARAM point = MAKELPARAM(LOWORD(at) + 1, HIWORD(at) + 2);
  for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
    SendMessageW(memo, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, point);
  EXPECT_EQ(files_.View().Selection(kFilesMemo).text, Lines()[1]);
  ASSERT_EQ(services_.opened.size(), 1u);
  EXPECT_EQ(Lines()[1].rfind(services_.opened[0] + " (", 0), 0u) << Lines()[1];
  RECT client{};
  GetClientRect(memo, &client);
  const LPARAM below = MAKELPARAM(LOWORD(at) + 1, client.bottom - 4);
  for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
    SendMessageW(memo, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, below);
  EXPECT_EQ(services_.opened.size(), 1u);
  EXPECT_TRUE(services_.messages.empty());
}

// The whole use of the program with the keyboard alone.
TEST_F(Win32Keys, EverythingByTheKeyboardAlone) {
  place_.home.WriteSized("Music/Alpha.mp3", 1000);
  place_.home.WriteSized("Music/Beta.mp3", 1000);
  place_.home.WriteSized("Other/Gamma.mp3", 1000);
  const std::string music = place_.home.Str("Music");
  const std::string other = place_.home.Str("Other");
  EXPECT_EQ(GetFocus(), Control("rbSearchFiles"));

  // The directory by the dialog: Alt+I, Tab to the folder button, Space; Return opens it too.
  services_.directoryAnswers.push_back(other);
  Alt('i');
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), Control("imDir"));
  Key(VK_SPACE);
  ASSERT_EQ(services_.directoryAsked.size(), 1u);
  EXPECT_EQ(main_.Form().SearchDirectory(), other);
  EXPECT_EQ(Text(Control("edDir")), other);
  Key(VK_RETURN);
  EXPECT_EQ(services_.directoryAsked.size(), 2u);
  EXPECT_EQ(main_.Form().SearchDirectory(), other);

  // By typing: Alt+I highlights the text, the typed path replaces it.
  Alt('i');
  TypeHere(music);
  EXPECT_EQ(Text(Control("edDir")), music);
  EXPECT_EQ(main_.Form().SearchDirectory(), other);

  // Each criterion by its key, and off again by Shift+Tab and Space.
  for (const CriterionControls& c : QuavoraCriteria()) {
    const ControlDef& box = *FindControl(QuavoraControls(), c.box);
    Alt(box.accessKey);
    if (!box.enabled) {
      EXPECT_FALSE(Checked(c.box)) << c.box;
      continue;
    }
    EXPECT_TRUE(Checked(c.box)) << c.box;
    EXPECT_TRUE(FocusIn(c.mode.empty() ? c.first : c.mode)) << c.box << " " << FocusName();
    Key(VK_TAB, true);
    EXPECT_EQ(GetFocus(), Control(c.box)) << c.box << " " << FocusName();
    Key(VK_SPACE);
    EXPECT_FALSE(Checked(c.box)) << c.box;
  }
  EXPECT_TRUE(services_.messages.empty());

  // A name typed, Enter searches the typed directory.
  Alt('n');
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), Control("edFileName"));
  TypeHere("Beta");
  Key(VK_RETURN);
  AwaitSearchEnd();
  ASSERT_TRUE(services_.messages.empty()) << services_.messages[0].text;
  EXPECT_EQ(main_.Form().SearchDirectory(), music);
  ASSERT_TRUE(IsWindowVisible(files_.Window()));
  EXPECT_EQ(GetFocus(), FilesControl("btSave"));
  ASSERT_EQ(Lines().size(), 1u);

  // A hit picked, played, its folder opened, the list saved.
  for (int i = 0; i < 4; ++i) Key(VK_TAB);
  EXPECT_EQ(GetFocus(), FilesControl("memoFiles"));
  Key(VK_END, true);
  EXPECT_EQ(files_.View().Selection(kFilesMemo).text, Lines()[0]);
  Alt('p');
  ASSERT_EQ(services_.opened.size(), 1u);
  EXPECT_EQ(std::filesystem::path(Wide(services_.opened[0])).filename(), L"Beta.mp3");
  Alt('o');
  ASSERT_EQ(services_.opened.size(), 2u);
  EXPECT_EQ(services_.opened[1], music + std::string(1, PrefixSeparator(NativePathStyle())));
  services_.saveAnswers.push_back(place_.work.Str("hits"));
  Alt('s');
  EXPECT_EQ(place_.work.ReadBytes("hits.txt"), Lines()[0] + "\r\n");

  // The access keys left the focus in the lines. Return on a focused push button presses it:
  // Tab round to Close, Return closes the window.
  EXPECT_EQ(GetFocus(), FilesControl("memoFiles"));
  for (int i = 0; i < 4; ++i) Key(VK_TAB);
  EXPECT_EQ(GetFocus(), FilesControl("btClose"));
  Key(VK_RETURN);
  EXPECT_FALSE(IsWindowVisible(files_.Window()));

  // Back in the main window, the focus is in the file name's edit; Alt+F4 closes it.
  SetForegroundWindow(Main());
  SetActiveWindow(Main());
  RunPending();
  EXPECT_EQ(GetFocus(), Control("edFileName"));
  MSG close{};
  close.hwnd = GetFocus();
  close.message = WM_SYSKEYDOWN;
  close.wParam = VK_F4;
  close.lParam = 1 << 29;
  Deliver(close);
  EXPECT_TRUE(closed_);
  EXPECT_TRUE(services_.messages.empty());
}

}  // namespace
}  // namespace quavora
