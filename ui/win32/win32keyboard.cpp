#include "ui/win32/win32keyboard.h"

#include <windowsx.h>

#include <cstdlib>

#include "ui/win32/win32formview.h"

namespace quavora {

namespace {

// A drop-down box whose list is open closes its list with Esc itself.
bool OpenListTakes(const MSG& msg) {
  for (HWND at = msg.hwnd; at != nullptr; at = GetParent(at)) {
    wchar_t cls[32] = {};
    GetClassNameW(at, cls, 32);
    if (lstrcmpiW(cls, WC_COMBOBOXW) == 0) return SendMessageW(at, CB_GETDROPPEDSTATE, 0, 0) != 0;
    if ((GetWindowLongPtrW(at, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return false;
}

}  // namespace

void Win32FormView::RememberFocus(HWND frame) {
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(frame, focus)) focus_ = focus;
}

void Win32FormView::RestoreFocus() {
  if (focus_ != nullptr && IsWindow(focus_)) ::SetFocus(focus_);
}

void Win32FormView::NextControl(HWND frame, WPARAM wParam, LPARAM lParam) {
  HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                               : GetNextDlgTabItem(frame, GetFocus(), wParam != 0);
  if (target == nullptr) return;
  // An edit reached by the keyboard has its text highlighted, as in a dialog; the memo of
  // lines puts its caret at the start instead (LinesProc).
  if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessageW(target, EM_SETSEL, 0, -1);
  ::SetFocus(target);
}

void Win32FormView::FollowCheckedRadio() {
  for (auto& [name, entry] : entries_) {
    if (entry.kind != ControlKind::RadioButton || entry.part != Win32Part::Control) continue;
    const bool checked = SendMessageW(entry.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    const LONG_PTR style = GetWindowLongPtrW(entry.hwnd, GWL_STYLE);
    SetWindowLongPtrW(entry.hwnd, GWL_STYLE, checked ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  }
}

void Win32FormView::SelectOtherRadio(HWND radio) {
  for (auto& [name, entry] : entries_) {
    if (entry.kind != ControlKind::RadioButton || entry.part != Win32Part::Control ||
        entry.hwnd == radio || !IsWindowEnabled(entry.hwnd))
      continue;
    // As a click selects it: the other button is deselected, and no rule hears of it.
    SetChecked(name, true);
    ::SetFocus(entry.hwnd);
    return;
  }
}

LRESULT CALLBACK Win32FormView::RadioProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR self) {
  switch (message) {
    case WM_GETDLGCODE:
      // The arrow keys come here rather than to the dialog keys' own group walk, which needs
      // the two buttons side by side in the Z order.
      return DefSubclassProc(hwnd, message, wParam, lParam) | DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT) {
        reinterpret_cast<Win32FormView*>(self)->SelectOtherRadio(hwnd);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32FormView::LinesProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR self) {
  ClickState& clicks = reinterpret_cast<Win32FormView*>(self)->clicks_;
  switch (message) {
    case WM_GETDLGCODE:
      // Tab into the memo puts its caret at the start, not the whole text highlighted.
      return DefSubclassProc(hwnd, message, wParam, lParam) & ~DLGC_HASSETSEL;
    case WM_SETFOCUS: {
      // From another control of the window, and not by a click: by Tab or Shift+Tab.
      const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
      HWND from = reinterpret_cast<HWND>(wParam);
      if (!clicks.clicking && from != nullptr && GetParent(from) == GetParent(hwnd)) {
        SendMessageW(hwnd, EM_SETSEL, 0, 0);
        SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
      }
      return result;
    }
    case WM_LBUTTONDBLCLK:
      clicks.doubleClickTime = GetMessageTime();
      clicks.doubleClickAt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      clicks.doubleClicked = true;
      break;
    case WM_LBUTTONDOWN: {
      // A third click soon after a double-click, near it, highlights the whole line with its
      // line break, as Qt's memo does.
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const bool third =
          clicks.doubleClicked &&
          static_cast<UINT>(GetMessageTime() - clicks.doubleClickTime) <= GetDoubleClickTime() &&
          std::abs(at.x - clicks.doubleClickAt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
          std::abs(at.y - clicks.doubleClickAt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
      clicks.doubleClicked = false;
      if (third) {
        const LRESULT found = SendMessageW(hwnd, EM_CHARFROMPOS, 0, lParam);
        const WPARAM line = HIWORD(found);
        const LRESULT start = SendMessageW(hwnd, EM_LINEINDEX, line, 0);
        const LRESULT next = SendMessageW(hwnd, EM_LINEINDEX, line + 1, 0);
        const LRESULT end = next >= 0 ? next : start + SendMessageW(hwnd, EM_LINELENGTH, start, 0);
        SendMessageW(hwnd, EM_SETSEL, start, end);
        return 0;
      }
      clicks.clicking = true;
      const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
      clicks.clicking = false;
      return result;
    }
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

bool IsEscapeIn(HWND window, const MSG& msg) {
  // With no control focused (the one that had the focus was disabled) the key comes to the
  // active window as a system key.
  return (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE &&
         window != nullptr && (msg.hwnd == window || IsChild(window, msg.hwnd));
}

bool RouteEscape(HWND mainWindow, HWND filesWindow, const MSG& msg) {
  for (HWND window : {filesWindow, mainWindow}) {
    if (!IsEscapeIn(window, msg) || OpenListTakes(msg)) continue;
    SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return true;
  }
  return false;
}

}  // namespace quavora
