#include "ui/win32/win32keyboard.h"

#include <windowsx.h>

#include <cstdlib>
#include <cwctype>
#include <string>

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

namespace {

// The access key that a caption marks, or 0.
wchar_t MarkedKey(const std::wstring& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != L'&') continue;
    if (caption[i + 1] != L'&') return caption[i + 1];
    ++i;
  }
  return 0;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

bool Win32FormView::PressAccessKey(wchar_t key) {
  for (const ControlDef& def : controls_) {
    const Entry& entry = Get(def.name);
    if (def.accessKey == kNoAccessKey) continue;
    const wchar_t marked = MarkedKey(TextOf(entry.hwnd));
    if (marked == 0 || std::towlower(marked) != std::towlower(key)) continue;
    if (!IsWindowEnabled(entry.hwnd) || !IsWindowVisible(entry.hwnd)) return false;
    const std::string_view name = def.name;
    if (!LabelledControls(controls_, name).empty()) {
      if (labelKey_) labelKey_(name);
    } else if (entry.kind == ControlKind::RadioButton) {
      // As a click selects it: the other button is deselected, and no rule hears of it.
      SetChecked(name, true);
      ::SetFocus(entry.hwnd);
    } else if (entry.kind == ControlKind::CheckBox) {
      ::SetFocus(entry.hwnd);
      SendMessageW(entry.hwnd, BM_CLICK, 0, 0);
    } else if (entry.kind == ControlKind::Button && changed_) {
      changed_(name);
    }
    // An edit reached by the keyboard has its text highlighted, as in a dialog.
    HWND focus = GetFocus();
    if (focus != nullptr && SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
      SendMessageW(focus, EM_SETSEL, 0, -1);
    return true;
  }
  return false;
}

bool Win32FormView::PressFocusedButton() {
  const Entry* entry = ControlAt(GetFocus());
  if (entry == nullptr || entry->def == nullptr ||
      (entry->kind != ControlKind::Button && entry->kind != ControlKind::Picture))
    return false;
  if (IsWindowEnabled(entry->hwnd) && changed_) changed_(entry->def->name);
  return true;
}

int Win32FormView::LineAt(HWND memo, LPARAM point) {
  const LRESULT found = SendMessageW(memo, EM_CHARFROMPOS, 0, point);
  const int line = HIWORD(found);
  const LRESULT start = SendMessageW(memo, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  const LRESULT at = SendMessageW(memo, EM_POSFROMCHAR, static_cast<WPARAM>(start), 0);
  if (start < 0 || at == -1) return -1;
  // The nearest character of a point below the last line is on the last line: the point must
  // lie within the line's height.
  HDC dc = GetDC(memo);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(memo, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(memo, dc);
  const int top = static_cast<short>(HIWORD(at));
  const int y = GET_Y_LPARAM(point);
  return y >= top && y < top + metrics.tmHeight ? line : -1;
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
    case WM_LBUTTONDBLCLK: {
      clicks.doubleClickTime = GetMessageTime();
      clicks.doubleClickAt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      clicks.doubleClicked = true;
      // The edit highlights the word first; the line's file is then played, as every file
      // list plays a double-clicked file.
      const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
      auto* view = reinterpret_cast<Win32FormView*>(self);
      const int line = LineAt(hwnd, lParam);
      if (line >= 0 && view->lineDoubleClicked_) view->lineDoubleClicked_(line);
      return result;
    }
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
  // active window as a system key. A window the window owns (the About popup) counts as its.
  if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || msg.wParam != VK_ESCAPE ||
      window == nullptr || msg.hwnd == nullptr)
    return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  return root == window || GetWindow(root, GW_OWNER) == window;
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
