#include "ui/win32/aboutpopup_win.h"

#include <algorithm>
#include <string>

#include "ui/win32/win32scale.h"

namespace quavora {

namespace {

constexpr COLORREF kPopupColor = RGB(255, 255, 220);
constexpr wchar_t kPopupClass[] = L"QuavoraAboutPopup";
constexpr int kPopupMinimumWidth = 240;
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

// The room a child's text takes in its font, every line whole.
SIZE TextRoom(HWND child) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(child, text.data(), static_cast<int>(text.size()))));
  HDC dc = GetDC(child);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
  RECT room{0, 0, 0, 0};
  if (text.empty()) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    room.bottom = metrics.tmHeight;
  } else {
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room, DT_CALCRECT | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  ReleaseDC(child, dc);
  return {room.right, room.bottom};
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
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, kPopupClass, L"", WS_POPUP | WS_BORDER, 0, 0,
                               scale(kPopupMinimumWidth), scale(kPopupMinimumWidth / 2), owner,
                               nullptr, instance, nullptr);
  auto child = [&](const wchar_t* cls, DWORD style, int id) {
    return CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, popup,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  child(WC_STATICW, SS_LEFT | SS_NOPREFIX, kPopupTitleId);
  child(WC_STATICW, SS_LEFT | SS_NOPREFIX, kPopupTextId);
  HWND close = child(WC_BUTTONW, BS_PUSHBUTTON | BS_FLAT, kPopupCloseId);
  SetWindowTextW(close, L"\u00D7");
  SetAboutPopupFonts(popup, scale, titleFont, textFont);
  return popup;
}

void SetAboutPopupFonts(HWND popup, const Win32Scale& scale, HFONT titleFont, HFONT textFont) {
  SendMessageW(GetDlgItem(popup, kPopupTitleId), WM_SETFONT, reinterpret_cast<WPARAM>(titleFont),
               TRUE);
  SendMessageW(GetDlgItem(popup, kPopupTextId), WM_SETFONT, reinterpret_cast<WPARAM>(textFont),
               TRUE);
  SendMessageW(GetDlgItem(popup, kPopupCloseId), WM_SETFONT, reinterpret_cast<WPARAM>(textFont),
               TRUE);
  SizeAboutPopup(popup, scale);
}

void SizeAboutPopup(HWND popup, const Win32Scale& scale) {
  const int margin = scale(kPopupMargin);
  const int close = scale(kCloseSize);
  HWND title = GetDlgItem(popup, kPopupTitleId);
  HWND text = GetDlgItem(popup, kPopupTextId);
  const SIZE titleRoom = TextRoom(title);
  const SIZE textRoom = TextRoom(text);
  const int width =
      std::max({scale(kPopupMinimumWidth), static_cast<int>(titleRoom.cx) + 3 * margin + close,
                static_cast<int>(textRoom.cx) + 2 * margin});
  const int textTop = margin + std::max(static_cast<int>(titleRoom.cy), close) + margin / 2;
  const int height = textTop + textRoom.cy + margin;
  SetWindowPos(title, nullptr, margin, margin, width - 3 * margin - close, titleRoom.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(text, nullptr, margin, textTop, width - 2 * margin, textRoom.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(GetDlgItem(popup, kPopupCloseId), nullptr, width - margin - close, margin / 2, close,
               close, SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame's border comes on top of the client area.
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(popup, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(popup, GWL_EXSTYLE)));
  HWND owner = GetWindow(popup, GW_OWNER);
  RECT client{};
  GetClientRect(owner, &client);
  POINT corner{client.right - (frame.right - frame.left) - margin, margin};
  ClientToScreen(owner, &corner);
  SetWindowPos(popup, nullptr, corner.x, corner.y, frame.right - frame.left,
               frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace quavora
