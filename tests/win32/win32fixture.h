#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "form/formfixture.h"
#include "ui/win32/win32text.h"
#include "ui/win32/win32windows.h"

namespace quavora::testing {

// Both Win32 windows of the program created in the test process, in a working and a home
// directory of the test's, and the messages a user's actions send.
class Win32View : public ::testing::Test {
 protected:
  static constexpr ULONGLONG kPatienceMs = 120000;
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // As the program starts: COM for the shell's dialogs and the screen readers' objects.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  }
  void SetUp() override {
    main_.SetResultsWindow(files_.Form());
    main_.Show();
  }

  // Runs the window's messages until the search's end event has come.
  void AwaitSearchEnd() {
    const ULONGLONG start = GetTickCount64();
    while (main_.Form().Searching() && GetTickCount64() - start < kPatienceMs) {
      MSG msg{};
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (main_.Form().Searching()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    ASSERT_FALSE(main_.Form().Searching()) << "the search sent no end event";
  }
  void Search() {
    Click("btSearch");
    AwaitSearchEnd();
  }

  HWND Main() const { return main_.Window(); }
  HWND Control(std::string_view name) { return main_.View().Handle(name); }
  HWND FilesControl(std::string_view name) { return files_.View().Handle(name); }
  bool Checked(std::string_view name) { return main_.View().IsChecked(name); }

  void Click(HWND control) { SendMessageW(control, BM_CLICK, 0, 0); }
  void Click(std::string_view name) { Click(Control(name)); }
  // Each character as the keyboard sends it; the edit tells its window of every change.
  void Type(std::string_view name, std::string_view text) {
    for (const wchar_t c : Wide(text)) SendMessageW(Control(name), WM_CHAR, c, 0);
  }
  // CB_SETCURSEL tells nobody; a user's pick then sends CBN_SELCHANGE to the window.
  void Pick(std::string_view name, int index) {
    HWND box = Control(name);
    SendMessageW(box, CB_SETCURSEL, index, 0);
    SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box));
  }
  void Menu(std::string_view item) {
    SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(main_.View().MenuId(item), 0), 0);
  }
  std::string Text(HWND control) { return WindowText(control); }
  static MSG KeyDown(HWND target, WPARAM key) {
    MSG msg{};
    msg.hwnd = target;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    return msg;
  }

  // A message as the program's loop takes it: the dialog keys first, then dispatched; and the
  // messages it posted meanwhile.
  void Deliver(MSG msg) {
    if (!DialogKeys(Main(), files_.Window(), msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    RunPending();
  }
  void RunPending() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (DialogKeys(Main(), files_.Window(), msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // A key pressed and let go where the keyboard focus is, with Shift held when asked.
  void Key(WPARAM key, bool shift = false) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    MSG down = KeyDown(GetFocus(), key);
    Deliver(down);
    MSG up = down;
    up.hwnd = GetFocus();
    up.message = WM_KEYUP;
    Deliver(up);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  }
  // Alt and a letter, as the keyboard sends them to the window with the focus.
  void Alt(char letter) {
    MSG alt{};
    alt.hwnd = GetFocus() != nullptr ? GetFocus() : GetActiveWindow();
    alt.message = WM_SYSCHAR;
    alt.wParam = static_cast<WPARAM>(letter);
    alt.lParam = 1 << 29;
    Deliver(alt);
  }
  // Characters typed where the keyboard focus is.
  void TypeHere(std::string_view text) {
    for (const wchar_t c : Wide(text)) {
      MSG typed{};
      typed.hwnd = GetFocus();
      typed.message = WM_CHAR;
      typed.wParam = c;
      Deliver(typed);
    }
  }

  FormPlace place_;
  RecordingServices services_;
  Win32FilesMP3 files_{services_};
  bool closed_ = false;
  Win32Quavora main_{services_, &testing::FixedRegional, [this] { closed_ = true; }};
};

}  // namespace quavora::testing
