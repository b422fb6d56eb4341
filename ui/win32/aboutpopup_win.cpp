/*
 * Builds a hidden, owned popup window and handles its messages. CreateAboutPopup registers the
 * window class on its first call, places the window by the owner's client area and adds a title, a
 * text and a close button as children. Their clicks and colour requests come back to PopupProc as
 * the parent. The title and text start empty, to be filled through the child identifiers.
 */
#include "ui/win32/aboutpopup_win.h"

#include "ui/win32/win32formview.h"

namespace quavora {

namespace {

constexpr COLORREF kPopupColor = RGB(255, 255, 220);
constexpr wchar_t kPopupClass[] = L"QuavoraAboutPopup";
constexpr int kPopupWidth = 380;
constexpr int kPopupHeight = 120;
constexpr int kPopupMargin = 8;
constexpr int kCloseSize = 20;

// Made on the first call and then shared by the window class and the colour replies, so no caller
// may delete it.
HBRUSH CreamBrush() {
  static HBRUSH brush = CreateSolidBrush(kPopupColor);
  return brush;
}

LRESULT CALLBACK PopupProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Hiding keeps the window and its texts, so it can be shown again without being rebuilt.
      if (LOWORD(wParam) == kPopupCloseId) ShowWindow(popup, SW_HIDE);
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The text's own background comes from this colour and the rest of the control from the
      // returned brush, so the two must match.
      SetBkColor(dc, kPopupColor);
      SetTextColor(dc, RGB(0, 0, 0));
      return reinterpret_cast<LRESULT>(CreamBrush());
    }
    default:
      return DefWindowProcW(popup, message, wParam, lParam);
  }
}

}  // namespace

HWND CreateAboutPopup(HWND owner, const Win32Scale& scale, HFONT titleFont, HFONT textFont) {
  static const bool registered = [] {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    cls.lpfnWndProc = PopupProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = CreamBrush();
    cls.lpszClassName = kPopupClass;
    return RegisterClassExW(&cls) != 0;
  }();
  (void)registered;
  RECT client{};
  GetClientRect(owner, &client);
  // At 96 DPI, a client area 1000 wide gives x = 1000 - 388 = 612, so the popup ends at 992, 8
  // short of the edge.
  POINT corner{client.right - scale(kPopupWidth + kPopupMargin), scale(kPopupMargin)};
  // A WS_POPUP window is placed in screen coordinates, not in those of its owner.
  ClientToScreen(owner, &corner);
  HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, kPopupClass, L"", WS_POPUP | WS_BORDER, corner.x,
                               corner.y, scale(kPopupWidth), scale(kPopupHeight), owner, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  auto child = [&](const wchar_t* cls, DWORD style, int id, int x, int y, int w, int h, HFONT f) {
    HWND hwnd = CreateWindowExW(
        0, cls, L"", WS_CHILD | WS_VISIBLE | style, scale(x), scale(y), scale(w), scale(h), popup,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
    return hwnd;
  };
  // The title is 380 - 24 - 20 = 336 wide and ends at 344, which leaves 8 before the close button
  // at 352.
  child(WC_STATICW, SS_LEFT | SS_NOPREFIX, kPopupTitleId, kPopupMargin, kPopupMargin,
        kPopupWidth - 3 * kPopupMargin - kCloseSize, 24, titleFont);
  child(WC_STATICW, SS_LEFT | SS_NOPREFIX, kPopupTextId, kPopupMargin, 36,
        kPopupWidth - 2 * kPopupMargin, kPopupHeight - 44, textFont);
  HWND close = child(WC_BUTTONW, BS_PUSHBUTTON | BS_FLAT, kPopupCloseId,
                     kPopupWidth - kPopupMargin - kCloseSize, kPopupMargin / 2, kCloseSize,
                     kCloseSize, textFont);
  SetWindowTextW(close, L"\u00D7");
  return popup;
}

}  // namespace quavora
