/*
 * Builds the main window and the results window as top-level Win32 windows and pumps their
 * messages. Each constructor registers a class, creates the frame, lets the view build the
 * controls from tables and then corrects the client size. Afterwards a message travels from the
 * loop to a static Proc, which finds the object in the window's user data, and on to Handle. User
 * changes reach the form through the callback given to Build. While hwnd_ is null or the user data
 * is cleared, DefWindowProcW answers instead, which covers creation and destruction.
 */
#include "ui/win32/win32windows.h"

#include "ui/form/filesform.h"
#include "ui/form/mainform.h"
#include "ui/form/placement.h"
#include "ui/win32/aboutpopup_win.h"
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

// Corrects the frame by the difference between the wanted and the measured client area, so no menu
// or border height has to be known. With 400 wanted, 380 measured and a frame 430 high, dh is 20
// and the frame becomes 450.
void SetClientSize(HWND window, int width, int height) {
  RECT client{};
  GetClientRect(window, &client);
  RECT frame{};
  GetWindowRect(window, &frame);
  const int dw = width - (client.right - client.left);
  const int dh = height - (client.bottom - client.top);
  if (dw == 0 && dh == 0) return;
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + dw, frame.bottom - frame.top + dh,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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

// What both windows answer alike: the view's notifications, colours, picture and cursor.
bool Common(Win32FormView& view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND:
      // An unclaimed command returns false, so the caller goes on to its own cases and then to
      // DefWindowProcW.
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
      // Answering TRUE while busy ends the handling here; DefWindowProcW would otherwise set the
      // class arrow again.
      if (!view.Busy()) return false;
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      result = TRUE;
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

void FitToWorkArea(HWND window, bool mayShrink) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  RECT frame{};
  GetWindowRect(window, &frame);
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // The margins are measured on the live window, so the caption, borders and a menu bar of any
  // height are included. A frame at x 100 whose client area starts at x 108 has a left margin of
  // 8.
  const FrameMargins margins{origin.x - frame.left, origin.y - frame.top,
                             frame.right - (origin.x + width), frame.bottom - (origin.y + height)};
  // Windows gives the work area as edges, while the rule takes position and size: top 40 and
  // bottom 1080 become top 40 and height 1040.
  const RECT& work = monitor.rcWork;
  const WindowPlacement now{frame.left, frame.top, width, height};
  const WindowPlacement fitted = FitPlacement(
      now, margins, {work.left, work.top, work.right - work.left, work.bottom - work.top},
      mayShrink);
  if (fitted == now) return;
  SetWindowPos(window, nullptr, fitted.left, fitted.top,
               fitted.clientWidth + margins.left + margins.right,
               fitted.clientHeight + margins.top + margins.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

// form_ keeps working on view_, which is declared before it and therefore constructed first. The
// last LayOut is needed because SetClientSize sends no WM_SIZE when the size is already right.
Win32FilesMP3::Win32FilesMP3(DesktopServices& services) : form_(view_, services) {
  Register(kFilesClass, &Win32FilesMP3::Proc);
  const Win32Scale scale{SystemDpi()};
  hwnd_ = CreateFrame(kFilesClass, kFilesWindow, scale, this);
  view_.AddWindow(kFilesWindow.name, hwnd_);
  view_.Build(hwnd_, FilesMP3Controls(), {}, {},
              [this](std::string_view control) { form_.UserChanged(control); });
  SetClientSize(hwnd_, scale(kFilesWindow.clientWidth), scale(kFilesWindow.clientHeight));
  LayOut();
}

Win32FilesMP3::~Win32FilesMP3() {
  if (hwnd_ != nullptr) {
    // Cleared first, so that the messages DestroyWindow sends go to DefWindowProcW and not into an
    // object being destroyed.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

// Converts the client size to 96 dpi units, asks the rule for each control's place and scales the
// answer back to pixels. At 144 dpi a client width of 900 pixels is given to the rule as 600.
void Win32FilesMP3::LayOut() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const Win32Scale& scale = view_.Scale();
  // The rule places the controls in unscaled units.
  const int width = MulDiv(client.right, 96, scale.dpi);
  const int height = MulDiv(client.bottom, 96, scale.dpi);
  for (const ControlDef& def : FilesMP3Controls()) {
    const Place place = FilesMP3ControlPlace(def, width, height);
    SetWindowPos(view_.Handle(def.name), nullptr, scale(place.left), scale(place.top),
                 scale(place.width), scale(place.height), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT CALLBACK Win32FilesMP3::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32FilesMP3* self = Self<Win32FilesMP3>(hwnd, message, lParam);
  // hwnd_ stays null until CreateWindowExW has returned, so messages sent during creation are not
  // handled by a half-built object.
  if (self == nullptr || self->hwnd_ == nullptr)
    return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT Win32FilesMP3::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A zero lParam means that no control sent the command; a control's notification carries its
  // handle there. This is how Esc arrives from the message loop, and it must be caught before
  // Common offers the command to the view.
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && lParam == 0) {
    ClickIfEnabled(view_, kFilesCancelButton,
                   [this](std::string_view control) { form_.UserChanged(control); });
    return 0;
  }
  if (Common(view_, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_CLOSE:
      // Hiding keeps the window and its controls alive for the next results; only the destructor
      // destroys them.
      ShowWindow(hwnd_, SW_HIDE);
      return 0;
    case WM_SIZE:
      // A minimised window has no useful client area, so the controls keep their last places.
      if (wParam != SIZE_MINIMIZED) LayOut();
      return 0;
    case WM_SHOWWINDOW:
      // wParam is nonzero when the window is about to be shown, so the fit is repeated at each
      // showing and follows a changed work area.
      if (wParam) FitToWorkArea(hwnd_, kFilesWindowMayShrink);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

Win32Quavora::Win32Quavora(DesktopServices& services, RegionalSource regional,
                           std::function<void()> closed)
    : form_(view_, services, regional), closed_(std::move(closed)) {
  Register(kMainClass, &Win32Quavora::Proc);
  const Win32Scale scale{SystemDpi()};
  hwnd_ = CreateFrame(kMainClass, kQuavoraWindow, scale, this);
  view_.AddWindow(kQuavoraWindow.name, hwnd_);
  view_.Build(hwnd_, QuavoraControls(), QuavoraMenus(), QuavoraMenuItems(),
              [this](std::string_view control) { form_.UserChanged(control); });
  SetClientSize(hwnd_, scale(kQuavoraWindow.clientWidth), scale(kQuavoraWindow.clientHeight));
  HWND popup = CreateAboutPopup(hwnd_, scale, view_.Font({kControlFontPixels, true}),
                                view_.Font({kControlFontPixels, false}));
  view_.AddPopup(kAboutPopup, popup, kAboutTitle);
  view_.SetCaption(kAboutPopup, std::string(kAboutTitle));
  // Runs last, when the controls, menus and About popup have all been handed to the view.
  form_.FormCreate();
}

Win32Quavora::~Win32Quavora() {
  if (hwnd_ != nullptr) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void Win32Quavora::Show() {
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
}

LRESULT CALLBACK Win32Quavora::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32Quavora* self = Self<Win32Quavora>(hwnd, message, lParam);
  if (self == nullptr || self->hwnd_ == nullptr)
    return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT Win32Quavora::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK && lParam == 0) {
    // Enter in any edit of the window, the genre box's included, or on the Search button.
    ClickIfEnabled(view_, kQuavoraDefaultButton,
                   [this](std::string_view control) { form_.UserChanged(control); });
    return 0;
  }
  if (Common(view_, message, wParam, lParam, result)) return result;
  switch (message) {
    // The order matters. FormClose runs while the controls still exist. hwnd_ is then emptied so
    // that the destructor does not destroy the window again, and the user data is cleared so that
    // messages sent by DestroyWindow bypass this object. closed_ comes last, and no member is used
    // after it.
    case WM_CLOSE: {
      form_.FormClose();
      HWND hwnd = hwnd_;
      hwnd_ = nullptr;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      DestroyWindow(hwnd);
      if (closed_) closed_();
      return 0;
    }
    case WM_SHOWWINDOW:
      if (wParam) FitToWorkArea(hwnd_, false);
      break;
    case WM_ENDSESSION:
      // The session ends without a WM_CLOSE: the list file goes as when the user closes.
      if (wParam) form_.FormClose();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

bool IsEscapeIn(HWND window, const MSG& msg) {
  // The null test is needed because a thread message has a null hwnd, which would otherwise equal
  // a null window.
  return msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && window != nullptr &&
         (msg.hwnd == window || IsChild(window, msg.hwnd));
}

// GetMessageW returns 0 for WM_QUIT, whose wParam becomes the exit code, and -1 on an error; both
// end the loop.
int RunMessageLoop(HWND mainWindow, HWND filesWindow) {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsEscapeIn(filesWindow, msg)) {
      SendMessageW(filesWindow, WM_COMMAND, IDCANCEL, 0);
      continue;
    }
    // IsDialogMessageW has already dispatched a message for which it returns true, so dispatching
    // it again would deliver it twice. The handles are copies taken at the start, hence IsWindow
    // before each use: the main window may be destroyed while the loop still runs.
    if (IsWindow(mainWindow) && IsDialogMessageW(mainWindow, &msg)) continue;
    if (IsWindow(filesWindow) && IsDialogMessageW(filesWindow, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace quavora
