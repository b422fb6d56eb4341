#include "ui/win32/win32windows.h"

#include <cmath>

#include "ui/form/filesform.h"
#include "ui/form/mainform.h"
#include "ui/win32/aboutpopup_win.h"
#include "ui/win32/win32fitting.h"
#include "ui/win32/win32keyboard.h"
#include "ui/win32/win32text.h"

namespace quavora {

namespace {

constexpr wchar_t kMainClass[] = L"TfQuavora";
constexpr wchar_t kFilesClass[] = L"TfFilesMP3";

// The system menu and a resizable border, a minimise button when the table gives one and
// never a maximise button.
DWORD WindowStyle(const WindowDef& window) {
  // WS_CLIPCHILDREN keeps the frame's background erase from painting over the controls.
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
  if (window.minimizeButton) style |= WS_MINIMIZEBOX;
  return style;
}

void Register(const wchar_t* name, WNDPROC proc) {
  WNDCLASSEXW cls{};
  // A class name can be registered once per module, so a further window of the same kind reuses
  // the existing class.
  if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &cls)) return;
  cls.cbSize = sizeof(cls);
  cls.lpfnWndProc = proc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A class brush names a system colour by its index plus one; the cast value is no real brush
  // handle and is not deleted.
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"QUAVORA");
  cls.lpszClassName = name;
  RegisterClassExW(&cls);
}

// The window's frame stands at the table's place, scaled; its client area has the table's
// size below the menu bar, however many lines the menu bar takes.
HWND CreateFrame(const wchar_t* cls, const WindowDef& def, const Win32Scale& scale, void* self) {
  const DWORD style = WindowStyle(def);
  RECT r{0, 0, scale(def.clientWidth), scale(def.clientHeight)};
  // FALSE leaves the menu bar out of this estimate. The constructors call SetClientSize once the
  // menus exist and the real client area can be measured.
  AdjustWindowRectEx(&r, style, FALSE, 0);
  return CreateWindowExW(0, cls, Wide(def.caption).c_str(), style, scale(def.left), scale(def.top),
                         r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                         GetModuleHandleW(nullptr), self);
}

// Finds the object behind a window. CreateFrame passes it as the creation parameter, WM_NCCREATE
// stores it, and later messages read it back. Messages sent before WM_NCCREATE get null.
template <class Window>
Window* Self(HWND hwnd, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    return self;
  }
  return reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Hands a window's messages to its object; the system answers those that come before the
// object has its window, and after it has let go of it.
template <class Frame>
LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                 LRESULT (Frame::*handle)(UINT, WPARAM, LPARAM)) {
  Frame* self = Self<Frame>(hwnd, message, lParam);
  if (self == nullptr || self->Window() == nullptr)
    return DefWindowProcW(hwnd, message, wParam, lParam);
  return (self->*handle)(message, wParam, lParam);
}

// What both windows answer alike: the view's notifications, colours, picture and cursor, and
// the focus as a dialog keeps it.
bool Common(HWND frame, Win32FormView& view, UINT message, WPARAM wParam, LPARAM lParam,
            LRESULT& result) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) view.RememberFocus(frame);
      return false;
    case WM_SETFOCUS:
      view.RestoreFocus();
      result = 0;
      return true;
    case WM_NEXTDLGCTL:
      // A multi-line edit asks its parent to move on with Tab and Shift+Tab.
      view.NextControl(frame, wParam, lParam);
      result = 0;
      return true;
    case WM_COMMAND:
      if (view.OnCommand(wParam, lParam)) {
        result = 0;
        return true;
      }
      return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
      HBRUSH brush = view.OnColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
      if (brush == nullptr) return false;
      result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
    case WM_DRAWITEM:
      result = view.OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
      return true;
    case WM_SETCURSOR:
      if (!view.Busy()) return false;
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      result = TRUE;
      return true;
    case WM_TIMER:
      if (wParam != kViewTimerId) return false;
      view.OnTimer();
      result = 0;
      return true;
    case kPostedTasksMessage:
      view.RunPosted();
      result = 0;
      return true;
    default:
      return false;
  }
}

// A command from the keyboard does not pass through the button, so the disabled or hidden state
// that stops a mouse click has to be checked here.
void ClickIfEnabled(Win32FormView& view, std::string_view button,
                    const std::function<void(std::string_view)>& changed) {
  if (IsWindowEnabled(view.Handle(button)) && IsWindowVisible(view.Handle(button))) changed(button);
}

}  // namespace

Win32FilesMP3::Win32FilesMP3(DesktopServices& services) : form_(view_, services) {
  Register(kFilesClass, &Win32FilesMP3::Proc);
  hwnd_ = CreateFrame(kFilesClass, kFilesWindow, Win32Scale{SystemDpi()}, this);
  view_.AddWindow(kFilesWindow.name, hwnd_);
  view_.Build(hwnd_, FilesMP3Controls(), {}, {},
              [this](std::string_view control) { form_.UserChanged(control); });
  view_.SetLineDoubleClicked([this](int line) { form_.LineDoubleClicked(line); });
  const Win32Scale& scale = view_.Scale();
  SetClientSize(hwnd_, scale(kFilesWindow.clientWidth), scale(kFilesWindow.clientHeight));
  form_.SetLayOut([this] { LayOut(); });
  form_.FormCreate();
  LayOut();
}

void Win32FilesMP3::Fit(int dpi) {
  FitToWorkArea(hwnd_, view_, kFilesWindow, kFilesWindowMayShrink, dpi, [this] { LayOut(); });
}

Win32FilesMP3::~Win32FilesMP3() {
  if (hwnd_ != nullptr) {
    // Cleared first, so that the messages DestroyWindow sends go to DefWindowProcW and not into an
    // object being destroyed.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void Win32FilesMP3::LayOut() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const Win32Scale& scale = view_.Scale();
  // The rule places the controls in the table's units.
  const int width = static_cast<int>(std::lround(client.right / scale.Value()));
  const int height = static_cast<int>(std::lround(client.bottom / scale.Value()));
  for (const ControlDef& def : FilesMP3Controls())
    view_.MoveControl(def.name,
                      scale(FilesMP3ControlPlace(def, width, height, form_.ShowsLeftOut())));
}

LRESULT CALLBACK Win32FilesMP3::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dispatch(hwnd, message, wParam, lParam, &Win32FilesMP3::Handle);
}

LRESULT Win32FilesMP3::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && lParam == 0) {
    ClickIfEnabled(view_, kFilesCancelButton,
                   [this](std::string_view control) { form_.UserChanged(control); });
    return 0;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK && lParam == 0) {
    // Return on a focused push button presses it.
    view_.PressFocusedButton();
    return 0;
  }
  if (Common(hwnd_, view_, message, wParam, lParam, result)) return result;
  if (Refits(hwnd_, view_, message, wParam, lParam, [this](int dpi) { Fit(dpi); })) return 0;
  switch (message) {
    case WM_CLOSE:
      ShowWindow(hwnd_, SW_HIDE);
      return 0;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) LayOut();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

Win32Quavora::Win32Quavora(DesktopServices& services, RegionalSource regional,
                           std::function<void()> closed)
    : form_(view_, services, regional), regional_(regional), closed_(std::move(closed)) {
  Register(kMainClass, &Win32Quavora::Proc);
  hwnd_ = CreateFrame(kMainClass, kQuavoraWindow, Win32Scale{SystemDpi()}, this);
  view_.AddWindow(kQuavoraWindow.name, hwnd_);
  view_.Build(hwnd_, QuavoraControls(), QuavoraMenus(), QuavoraMenuItems(),
              [this](std::string_view control) { form_.UserChanged(control); });
  view_.SetLabelKey([this](std::string_view label) { form_.LabelAccessKey(label); });
  const Win32Scale& scale = view_.Scale();
  SetClientSize(hwnd_, scale(kQuavoraWindow.clientWidth), scale(kQuavoraWindow.clientHeight));
  LayOut();
  HWND popup = CreateAboutPopup(hwnd_, scale, view_.Font({kControlFontPixels, true}),
                                view_.Font({kControlFontPixels, false}));
  view_.AddPopup(kAboutPopup, popup, kAboutTitle);
  view_.SetCaption(kAboutPopup, std::string(kAboutTitle));
  form_.FormCreate();
}

Win32Quavora::~Win32Quavora() {
  if (hwnd_ != nullptr) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void Win32Quavora::Fit(int dpi) {
  FitToWorkArea(hwnd_, view_, kQuavoraWindow, false, dpi, [this] { LayOut(); });
}

void Win32Quavora::LayOut() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  view_.PlaceControls(client.right);
  view_.FitEditsToTexts(kDateEdits, ShortDateSamples(regional_()));
}

void Win32Quavora::Show() {
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
}

LRESULT CALLBACK Win32Quavora::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dispatch(hwnd, message, wParam, lParam, &Win32Quavora::Handle);
}

LRESULT Win32Quavora::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK && lParam == 0) {
    // Return on a focused push button (the folder) presses it; elsewhere, in any edit of the
    // window, the genre box's included, it searches, and stops nothing (Return on the focused
    // Search or Stop button comes as that button's click).
    if (!view_.PressFocusedButton()) form_.EnterKey();
    return 0;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && lParam == 0) {
    // Esc, wherever the focus is in the window (RouteEscape).
    form_.EscapeKey();
    return 0;
  }
  if (Common(hwnd_, view_, message, wParam, lParam, result)) return result;
  if (Refits(hwnd_, view_, message, wParam, lParam, [this](int dpi) { Fit(dpi); })) return 0;
  switch (message) {
    case WM_CLOSE: {
      // The window goes at once, while the close waits for a run it stops.
      ShowWindow(hwnd_, SW_HIDE);
      form_.FormClose();
      HWND hwnd = hwnd_;
      hwnd_ = nullptr;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      DestroyWindow(hwnd);
      if (closed_) closed_();
      return 0;
    }
    case WM_ENDSESSION:
      // The session ends without a WM_CLOSE: the list file goes as when the user closes.
      if (wParam) form_.FormClose();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

bool DialogKeys(HWND mainWindow, HWND filesWindow, MSG& msg) {
  if (RouteEscape(mainWindow, filesWindow, msg)) return true;
  // Alt and a letter: the control whose caption marks it, before the dialog keys, which would
  // toggle a criterion's box rather than check it and move on, and before the menus.
  if (msg.message == WM_SYSCHAR) {
    if (IsWindow(mainWindow) && (msg.hwnd == mainWindow || IsChild(mainWindow, msg.hwnd))) {
      if (auto* main = Self<Win32Quavora>(mainWindow, 0, 0);
          main != nullptr && main->View().PressAccessKey(static_cast<wchar_t>(msg.wParam)))
        return true;
    }
    if (IsWindow(filesWindow) && (msg.hwnd == filesWindow || IsChild(filesWindow, msg.hwnd))) {
      if (auto* files = Self<Win32FilesMP3>(filesWindow, 0, 0);
          files != nullptr && files->View().PressAccessKey(static_cast<wchar_t>(msg.wParam)))
        return true;
    }
  }
  if (IsWindow(mainWindow) && IsDialogMessageW(mainWindow, &msg)) return true;
  return IsWindow(filesWindow) && IsDialogMessageW(filesWindow, &msg);
}

int RunMessageLoop(HWND mainWindow, HWND filesWindow) {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (DialogKeys(mainWindow, filesWindow, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace quavora
