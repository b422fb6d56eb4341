#include "ui/win32/win32formview.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/utf16_win.h"
#include "ui/form/mainform.h"
#include "ui/win32/aboutpopup_win.h"
#include "ui/win32/win32text.h"

namespace quavora {

namespace {

constexpr int kFirstControlId = 1000;
constexpr int kFirstMenuId = 2000;
constexpr COLORREF kCreamColor = RGB(255, 251, 240);
constexpr COLORREF kPopupColor = RGB(255, 255, 220);
// A closed drop-down box is this high; its items are kDropDownItemHeight.
constexpr int kComboHeight = 31;
// What a check box or radio button draws before its text: the box and a gap; and a little
// room after the text, which the control needs to draw it whole.
constexpr int kBoxAndGap = 20;
constexpr int kCaptionSlack = 4;
// A drop-down box's window is that of its closed box plus the list it opens.
constexpr int kListRoom = 200;

// Sets while the view's own changes are made, so that their notifications are not reported.
class Muted {
 public:
  explicit Muted(int& count) : count_(count) { ++count_; }
  ~Muted() { --count_; }
  Muted(const Muted&) = delete;
  Muted& operator=(const Muted&) = delete;

 private:
  int& count_;
};

DWORD StyleOf(const ControlDef& def, const wchar_t*& cls) {
  DWORD style = WS_CHILD | WS_VISIBLE;
  // Of the radio buttons, Tab stops at the checked one only (FollowCheckedRadio).
  if (def.tabOrder != kNoTabStop && (def.kind != ControlKind::RadioButton || def.checked))
    style |= WS_TABSTOP;
  switch (def.kind) {
    case ControlKind::StaticText:
    case ControlKind::Label:
      cls = WC_STATICW;
      return style | SS_LEFT | SS_NOPREFIX;
    case ControlKind::RadioButton:
      cls = WC_BUTTONW;
      return style | BS_RADIOBUTTON;
    case ControlKind::CheckBox:
      cls = WC_BUTTONW;
      return style | BS_AUTOCHECKBOX;
    case ControlKind::DropDownList:
      cls = WC_COMBOBOXW;
      return style | CBS_DROPDOWNLIST | WS_VSCROLL;
    case ControlKind::EditableDropDown:
      cls = WC_COMBOBOXW;
      return style | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
    case ControlKind::Edit:
      cls = WC_EDITW;
      style |= WS_BORDER | ES_AUTOHSCROLL;
      if (def.edit.digitsOnly) style |= ES_NUMBER;
      if (def.edit.rightAligned) style |= ES_RIGHT;
      return style;
    case ControlKind::Picture:
      cls = WC_STATICW;
      return style | SS_OWNERDRAW | SS_NOTIFY;
    case ControlKind::Memo:
      cls = WC_EDITW;
      return style | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
             ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_NOHIDESEL;
    case ControlKind::HelpMemo:
      cls = WC_EDITW;
      return style | ES_MULTILINE | ES_READONLY;
    case ControlKind::Button:
      cls = WC_BUTTONW;
      return style | (def.name == kQuavoraDefaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  }
  cls = WC_STATICW;
  return style;
}

std::wstring ComboItem(HWND box, int index) {
  const LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, index, 0);
  if (length == CB_ERR) return {};
  std::wstring item(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item.data()));
  item.resize(static_cast<std::size_t>(length));
  return item;
}

}  // namespace

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND window) {
  using GetDpi = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<GetDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const int dpi = getDpiForWindow != nullptr && window != nullptr
                      ? static_cast<int>(getDpiForWindow(window))
                      : 0;
  return dpi > 0 ? dpi : SystemDpi();
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return Narrow(text);
}

Win32FormView::~Win32FormView() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
  if (cream_ != nullptr) DeleteObject(cream_);
  if (popupBrush_ != nullptr) DeleteObject(popupBrush_);
}

HFONT Win32FormView::Font(const FontDef& def) {
  const int pixels = def.pixels != 0 ? def.pixels : kControlFontPixels;
  const auto key = std::make_pair(pixels, def.bold);
  if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // The system's message face, at the character height the table gives.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  LOGFONTW face = metrics.lfMessageFont;
  face.lfHeight = -scale_(pixels);
  face.lfWidth = 0;
  face.lfWeight = def.bold ? FW_BOLD : FW_NORMAL;
  HFONT font = CreateFontIndirectW(&face);
  fonts_[key] = font;
  return font;
}

void Win32FormView::AddWindow(std::string_view name, HWND window) {
  entries_[std::string(name)] =
      Entry{Win32Part::Window, ControlKind::Label, window, 0, false, {}, {}};
}

void Win32FormView::AddPopup(std::string_view name, HWND popup, std::string_view title) {
  Entry entry{Win32Part::Popup, ControlKind::Label, popup, 0, false, {}, {}};
  entry.title = std::string(title);
  entries_[std::string(name)] = entry;
  popup_ = popup;
}

void Win32FormView::MakeControl(HWND window, const ControlDef& def, int id) {
  const wchar_t* cls = nullptr;
  const DWORD style = StyleOf(def, cls);
  const bool list =
      def.kind == ControlKind::DropDownList || def.kind == ControlKind::EditableDropDown;
  const std::string caption = def.kind == ControlKind::Button
                                  ? MarkedCaption(def.caption, def.accessKey)
                                  : std::string(def.caption);
  const Place place = scale_(def.place);
  HWND hwnd = CreateWindowExW(0, cls, Wide(caption).c_str(), style, place.left, place.top,
                              place.width, place.height + (list ? scale_(kListRoom) : 0), window,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
  if (hwnd == nullptr) throw std::runtime_error("cannot create " + std::string(def.name));
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font(def.font)), FALSE);
  Entry entry{Win32Part::Control, def.kind, hwnd, id, false, {}, {}, &def, nullptr};
  if (list) {
    FitDropDownHeights(hwnd);
    for (std::string_view item : def.items)
      SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
    if (!def.items.empty()) SendMessageW(hwnd, CB_SETCURSEL, def.selected, 0);
  }
  if (def.kind == ControlKind::Edit && def.edit.maxLength != kNoMaxLength)
    SendMessageW(hwnd, EM_LIMITTEXT, def.edit.maxLength, 0);
  // The lines of a search without limits run far past the edit's default of 30,000
  // characters; 0 lifts the limit to the most a multi-line edit holds.
  if (def.kind == ControlKind::Memo) SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0);
  if (def.kind == ControlKind::HelpMemo) SetWindowTextW(hwnd, Wide(def.caption).c_str());
  if (def.checked) SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
  if (!def.enabled) EnableWindow(hwnd, FALSE);
  if (def.kind == ControlKind::RadioButton)
    SetWindowSubclass(hwnd, &Win32FormView::RadioProc, 0, reinterpret_cast<DWORD_PTR>(this));
  if (def.kind == ControlKind::Memo)
    SetWindowSubclass(hwnd, &Win32FormView::LinesProc, 0, reinterpret_cast<DWORD_PTR>(this));
  if (!def.tooltip.empty()) {
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    std::wstring text = Wide(def.tooltip);
    // The tip covers the control's rectangle on the window: a disabled control, such as the
    // play-time box, gets no mouse messages of its own, the window gets them.
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = window;
    info.uId = static_cast<UINT_PTR>(id);
    info.rect = {place.left, place.top, place.left + place.width, place.top + place.height};
    info.lpszText = text.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    entry.tip = tip;
  }
  entries_[std::string(def.name)] = entry;
  byId_[id] = std::string(def.name);
}

void Win32FormView::MakeMenus(HWND window, std::span<const MenuDef> menus,
                              std::span<const MenuItemDef> items) {
  if (menus.empty()) return;
  menuBar_ = CreateMenu();
  int id = kFirstMenuId;
  for (const MenuDef& def : menus) {
    HMENU menu = CreatePopupMenu();
    for (const MenuItemDef& item : items) {
      if (item.menu != def.name) continue;
      if (item.separator) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        continue;
      }
      const UINT flags = MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED);
      AppendMenuW(menu, flags, id, Wide(MarkedCaption(item.caption, item.accessKey)).c_str());
      Entry entry{Win32Part::MenuItem, ControlKind::Label, window, id, item.checkable, {}, {}};
      entries_[std::string(item.name)] = entry;
      byId_[id] = std::string(item.name);
      ++id;
    }
    // A menu of the bar is known by its place there.
    Entry bar{
        Win32Part::Menu, ControlKind::Label, window, GetMenuItemCount(menuBar_), false, {}, {}};
    entries_[std::string(def.name)] = bar;
    AppendMenuW(menuBar_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu),
                Wide(MarkedCaption(def.caption, def.accessKey)).c_str());
  }
  SetMenu(window, menuBar_);
}

void Win32FormView::Build(HWND window, std::span<const ControlDef> controls,
                          std::span<const MenuDef> menus, std::span<const MenuItemDef> items,
                          Changed changed) {
  scale_ = {WindowDpi(window), 1};
  window_ = window;
  controls_ = controls;
  changed_ = std::move(changed);
  const Muted quiet(muted_);
  int id = kFirstControlId;
  for (const ControlDef& def : controls) MakeControl(window, def, id++);
  // The keyboard goes through the controls in the window's Z order, which is set to the
  // table's tab order; controls without a tab stop keep their place behind them.
  std::vector<const ControlDef*> order;
  for (const ControlDef& def : controls)
    if (def.tabOrder != kNoTabStop) order.push_back(&def);
  std::stable_sort(order.begin(), order.end(), [](const ControlDef* a, const ControlDef* b) {
    return a->tabOrder < b->tabOrder;
  });
  HWND after = HWND_TOP;
  for (const ControlDef* def : order) {
    HWND hwnd = Handle(def->name);
    SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = hwnd;
  }
  MakeMenus(window, menus, items);
}

void Win32FormView::FitDropDownHeights(HWND box) {
  // The closed box is as high as the table says: its selection field is set, and the box
  // adds its border, which is measured.
  const int wanted = scale_(kComboHeight);
  int field = wanted - 6;
  for (int tries = 0; tries < 3; ++tries) {
    SendMessageW(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    RECT r{};
    GetWindowRect(box, &r);
    const int got = r.bottom - r.top;
    if (got == wanted || field + wanted - got < 1) break;
    field += wanted - got;
  }
  // A list that the box does not draw itself takes the height from its list box.
  SendMessageW(box, CB_SETITEMHEIGHT, 0, scale_(kDropDownItemHeight));
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  if (GetComboBoxInfo(box, &info) && info.hwndList != nullptr)
    SendMessageW(info.hwndList, LB_SETITEMHEIGHT, 0, scale_(kDropDownItemHeight));
}

void Win32FormView::Rescale(const Win32Scale& scale) {
  if (scale == scale_) return;
  scale_ = scale;
  const Muted quiet(muted_);
  std::map<std::pair<int, bool>, HFONT> old;
  old.swap(fonts_);
  for (auto& [name, entry] : entries_) {
    if (entry.part != Win32Part::Control || entry.def == nullptr) continue;
    SendMessageW(entry.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font(entry.def->font)), TRUE);
    if (entry.kind == ControlKind::DropDownList || entry.kind == ControlKind::EditableDropDown)
      FitDropDownHeights(entry.hwnd);
  }
  if (popup_ != nullptr)
    SetAboutPopupFonts(popup_, scale_, Font({kControlFontPixels, true}),
                       Font({kControlFontPixels, false}));
  for (auto& [key, font] : old) DeleteObject(font);
}

int Win32FormView::CaptionWidth(const Entry& entry) const {
  const std::wstring text = [&] {
    std::wstring all(static_cast<std::size_t>(GetWindowTextLengthW(entry.hwnd)) + 1, L'\0');
    all.resize(static_cast<std::size_t>(
        GetWindowTextW(entry.hwnd, all.data(), static_cast<int>(all.size()))));
    return all;
  }();
  HDC dc = GetDC(entry.hwnd);
  HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(entry.hwnd, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(entry.hwnd, dc);
  // A check box or radio button draws its box and a gap before the text.
  const bool boxed = entry.kind == ControlKind::CheckBox || entry.kind == ControlKind::RadioButton;
  return size.cx + (boxed ? scale_(kBoxAndGap) : 0) + scale_(kCaptionSlack);
}

void Win32FormView::PlaceControls(int clientWidth) {
  std::vector<int> needed;
  needed.reserve(controls_.size());
  for (const ControlDef& def : controls_)
    needed.push_back(HasMeasuredCaption(def.kind) ? CaptionWidth(Get(def.name)) : 0);
  const std::vector<Place> places = LaidOutPlaces(controls_, scale_.Value(), needed, clientWidth);
  for (std::size_t i = 0; i < controls_.size(); ++i) MoveControl(controls_[i].name, places[i]);
}

void Win32FormView::MoveControl(std::string_view control, const Place& place) {
  const Entry& entry = Get(control);
  const bool list =
      entry.kind == ControlKind::DropDownList || entry.kind == ControlKind::EditableDropDown;
  SetWindowPos(entry.hwnd, nullptr, place.left, place.top, place.width,
               place.height + (list ? scale_(kListRoom) : 0), SWP_NOZORDER | SWP_NOACTIVATE);
  if (entry.tip != nullptr) {
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = GetParent(entry.hwnd);
    info.uId = static_cast<UINT_PTR>(entry.id);
    info.rect = {place.left, place.top, place.left + place.width, place.top + place.height};
    SendMessageW(entry.tip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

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

HWND Win32FormView::Handle(std::string_view name) const { return Get(name).hwnd; }

int Win32FormView::MenuId(std::string_view name) const { return Get(name).id; }

const Win32FormView::Entry& Win32FormView::Get(std::string_view name) const {
  const auto it = entries_.find(name);
  if (it == entries_.end()) throw std::logic_error("no control " + std::string(name));
  return it->second;
}

Win32FormView::Entry& Win32FormView::Get(std::string_view name) {
  const auto it = entries_.find(name);
  if (it == entries_.end()) throw std::logic_error("no control " + std::string(name));
  return it->second;
}

bool Win32FormView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const auto found = byId_.find(LOWORD(wParam));
  if (found == byId_.end()) return false;
  const std::string name = found->second;
  Entry& entry = Get(name);
  const int code = HIWORD(wParam);
  if (entry.part == Win32Part::MenuItem) {
    if (lParam != 0) return false;
    // A checkable item changes its check mark when chosen, before the rule reads it.
    if (entry.checkable) {
      const Muted quiet(muted_);
      SetChecked(name, !IsChecked(name));
    }
    if (changed_) changed_(name);
    return true;
  }
  if (muted_ > 0) return true;
  bool report = false;
  switch (entry.kind) {
    case ControlKind::CheckBox:
    case ControlKind::Button:
      report = code == BN_CLICKED;
      break;
    case ControlKind::RadioButton:
      // Picking a radio button selects it and deselects the other; no rule hears of it.
      if (code == BN_CLICKED) SetChecked(name, true);
      break;
    case ControlKind::DropDownList:
      report = code == CBN_SELCHANGE;
      break;
    case ControlKind::EditableDropDown:
      if (code == CBN_SELCHANGE) {
        // The box shows the picked item only after this notification; the rule reads it now.
        const int index = static_cast<int>(SendMessageW(entry.hwnd, CB_GETCURSEL, 0, 0));
        if (index >= 0) {
          const Muted quiet(muted_);
          SetWindowTextW(entry.hwnd, ComboItem(entry.hwnd, index).c_str());
        }
      }
      report = code == CBN_EDITCHANGE || code == CBN_SELCHANGE;
      break;
    case ControlKind::Edit:
      report = code == EN_CHANGE;
      break;
    case ControlKind::Picture:
      report = code == STN_CLICKED;
      break;
    default:
      break;
  }
  if (report && changed_) changed_(name);
  return true;
}

HBRUSH Win32FormView::OnColor(HDC dc, HWND control) {
  for (const auto& [name, entry] : entries_) {
    if (entry.hwnd != control) continue;
    if (entry.kind == ControlKind::HelpMemo) {
      if (cream_ == nullptr) cream_ = CreateSolidBrush(kCreamColor);
      SetBkColor(dc, kCreamColor);
      SetTextColor(dc, RGB(0, 0, 0));
      return cream_;
    }
    if (entry.kind == ControlKind::Memo) {
      // Read-only, but not the grey face of a disabled control: the lines on white.
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return GetSysColorBrush(COLOR_WINDOW);
    }
  }
  return nullptr;
}

bool Win32FormView::OnDrawItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_STATIC) return false;
  // The picture of the Qt view: a small window frame, a light body under a blue title bar,
  // and a yellow folder in it; drawn on a 36 x 36 grid scaled to the control.
  const RECT& r = item.rcItem;
  const double sx = (r.right - r.left) / 36.0;
  const double sy = (r.bottom - r.top) / 36.0;
  auto x = [&](double at) { return r.left + static_cast<int>(at * sx + 0.5); };
  auto y = [&](double at) { return r.top + static_cast<int>(at * sy + 0.5); };
  HDC dc = item.hDC;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  auto fill = [&](COLORREF color, double l, double t, double w, double h) {
    HBRUSH brush = CreateSolidBrush(color);
    const RECT area{x(l), y(t), x(l + w), y(t + h)};
    FillRect(dc, &area, brush);
    DeleteObject(brush);
  };
  auto polygon = [&](COLORREF edge, COLORREF inside, std::initializer_list<POINT> grid) {
    std::vector<POINT> points;
    for (const POINT& p : grid) points.push_back({x(p.x / 2.0), y(p.y / 2.0)});
    HPEN pen = CreatePen(PS_SOLID, 1, edge);
    HBRUSH brush = CreateSolidBrush(inside);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Polygon(dc, points.data(), static_cast<int>(points.size()));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
  };
  // The frame (points in half units of the grid).
  polygon(RGB(70, 80, 100), RGB(246, 246, 246), {{2, 4}, {69, 4}, {69, 67}, {2, 67}});
  fill(RGB(40, 90, 180), 2, 3, 32, 6);
  fill(RGB(235, 235, 235), 28.5, 4.5, 3, 3);
  // The folder: a back with its tab, and a front leaf a shade lighter.
  const COLORREF edge = RGB(150, 110, 0);
  polygon(edge, RGB(230, 180, 20), {{11, 27}, {25, 27}, {29, 31}, {57, 31}, {57, 59}, {11, 59}});
  polygon(edge, RGB(255, 215, 60), {{11, 59}, {17, 37}, {63, 37}, {57, 59}});
  return true;
}

void Win32FormView::SetChecked(std::string_view control, bool checked) {
  const Muted quiet(muted_);
  Entry& entry = Get(control);
  if (entry.part == Win32Part::MenuItem) {
    CheckMenuItem(GetMenu(entry.hwnd), entry.id, MF_BYCOMMAND | (checked ? MF_CHECKED : 0));
    return;
  }
  SendMessageW(entry.hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (entry.kind == ControlKind::RadioButton && checked) {
    for (auto& [name, other] : entries_)
      if (other.kind == ControlKind::RadioButton && other.hwnd != entry.hwnd &&
          other.part == Win32Part::Control)
        SendMessageW(other.hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
    FollowCheckedRadio();
  }
}

bool Win32FormView::IsChecked(std::string_view control) const {
  const Entry& entry = Get(control);
  if (entry.part == Win32Part::MenuItem)
    return (GetMenuState(GetMenu(entry.hwnd), entry.id, MF_BYCOMMAND) & MF_CHECKED) != 0;
  if (entry.part != Win32Part::Control) return false;
  return SendMessageW(entry.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32FormView::SetEnabled(std::string_view control, bool enabled) {
  const Muted quiet(muted_);
  const Entry& entry = Get(control);
  if (entry.part == Win32Part::MenuItem) {
    EnableMenuItem(GetMenu(entry.hwnd), entry.id,
                   MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    return;
  }
  if (entry.part == Win32Part::Menu) {
    EnableMenuItem(GetMenu(entry.hwnd), static_cast<UINT>(entry.id),
                   MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    DrawMenuBar(entry.hwnd);
    return;
  }
  EnableWindow(entry.hwnd, enabled ? TRUE : FALSE);
}

bool Win32FormView::IsEnabled(std::string_view control) const {
  const Entry& entry = Get(control);
  if (entry.part == Win32Part::MenuItem)
    return (GetMenuState(GetMenu(entry.hwnd), entry.id, MF_BYCOMMAND) & MF_GRAYED) == 0;
  if (entry.part == Win32Part::Menu)
    return (GetMenuState(GetMenu(entry.hwnd), static_cast<UINT>(entry.id), MF_BYPOSITION) &
            MF_GRAYED) == 0;
  return IsWindowEnabled(entry.hwnd) != FALSE;
}

void Win32FormView::SetVisible(std::string_view control, bool visible) {
  const Entry& entry = Get(control);
  if (entry.part == Win32Part::Window && visible) {
    // A minimised window is restored first, so that showing it always puts it in front.
    if (IsIconic(entry.hwnd)) ShowWindow(entry.hwnd, SW_RESTORE);
    ShowWindow(entry.hwnd, SW_SHOW);
    SetWindowPos(entry.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(entry.hwnd);
    return;
  }
  if (entry.part == Win32Part::Window) {
    // A window closes as its close button would close it.
    SendMessageW(entry.hwnd, WM_CLOSE, 0, 0);
    return;
  }
  if (entry.part == Win32Part::MenuItem || entry.part == Win32Part::Menu) return;
  ShowWindow(entry.hwnd, visible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

bool Win32FormView::IsVisible(std::string_view control) const {
  const Entry& entry = Get(control);
  return entry.part != Win32Part::MenuItem && entry.part != Win32Part::Menu &&
         IsWindowVisible(entry.hwnd) != FALSE;
}

void Win32FormView::SetText(std::string_view control, const std::string& text) {
  const Muted quiet(muted_);
  Entry& entry = Get(control);
  if (entry.part == Win32Part::Popup) {
    entry.text = text;
    SetWindowTextW(GetDlgItem(entry.hwnd, kPopupTextId), Wide(WithLineEnds(text)).c_str());
    SizeAboutPopup(entry.hwnd, scale_);
    return;
  }
  SetWindowTextW(entry.hwnd,
                 Wide(entry.kind == ControlKind::Memo ? WithLineEnds(text) : text).c_str());
}

std::string Win32FormView::Text(std::string_view control) const {
  const Entry& entry = Get(control);
  if (entry.part == Win32Part::Popup) return entry.text;
  if (entry.part == Win32Part::MenuItem) return {};
  return WindowText(entry.hwnd);
}

void Win32FormView::SetCaption(std::string_view control, const std::string& caption) {
  const Muted quiet(muted_);
  Entry& entry = Get(control);
  if (entry.part == Win32Part::Popup) {
    entry.title = caption;
    SetWindowTextW(GetDlgItem(entry.hwnd, kPopupTitleId), Wide(caption).c_str());
    return;
  }
  if (entry.part == Win32Part::MenuItem) {
    ModifyMenuW(GetMenu(entry.hwnd), entry.id, MF_BYCOMMAND | MF_STRING, entry.id,
                Wide(caption).c_str());
    return;
  }
  SetWindowTextW(entry.hwnd, Wide(caption).c_str());
}

std::string Win32FormView::Caption(std::string_view control) const {
  const Entry& entry = Get(control);
  if (entry.part == Win32Part::Popup) return entry.title;
  // Menu items and buttons show their access keys' markers, which are no part of the caption.
  if (entry.part == Win32Part::MenuItem) {
    wchar_t text[512] = {};
    GetMenuStringW(GetMenu(entry.hwnd), entry.id, text, 512, MF_BYCOMMAND);
    return UnmarkedCaption(Narrow(text));
  }
  if (entry.kind == ControlKind::Button) return UnmarkedCaption(WindowText(entry.hwnd));
  return WindowText(entry.hwnd);
}

void Win32FormView::SetItems(std::string_view control, const std::vector<std::string>& items) {
  const Muted quiet(muted_);
  const Entry& entry = Get(control);
  if (entry.kind == ControlKind::Memo) {
    std::string all;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i != 0) all += "\r\n";
      all += items[i];
    }
    SetWindowTextW(entry.hwnd, Wide(all).c_str());
    return;
  }
  SendMessageW(entry.hwnd, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items)
    SendMessageW(entry.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
}

std::vector<std::string> Win32FormView::Items(std::string_view control) const {
  const Entry& entry = Get(control);
  std::vector<std::string> items;
  if (entry.kind == ControlKind::Memo) {
    const std::string all = WindowText(entry.hwnd);
    std::size_t start = 0;
    while (true) {
      const std::size_t end = all.find("\r\n", start);
      items.push_back(all.substr(start, end == std::string::npos ? end : end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    return items;
  }
  const LRESULT count = SendMessageW(entry.hwnd, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) items.push_back(Narrow(ComboItem(entry.hwnd, i)));
  return items;
}

void Win32FormView::SetSelectedIndex(std::string_view control, int index) {
  const Muted quiet(muted_);
  SendMessageW(Get(control).hwnd, CB_SETCURSEL, index, 0);
}

int Win32FormView::SelectedIndex(std::string_view control) const {
  const LRESULT index = SendMessageW(Get(control).hwnd, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

MemoSelection Win32FormView::Selection(std::string_view memo) const {
  // A highlight over a line break holds its CR LF, which no single line holds. The line is
  // that of the highlight's start, wherever the caret stands.
  HWND lines = Get(memo).hwnd;
  DWORD first = 0;
  DWORD last = 0;
  SendMessageW(lines, EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
  const int length = GetWindowTextLengthW(lines);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(lines, text.data(), length + 1)));
  const int line = static_cast<int>(SendMessageW(lines, EM_LINEFROMCHAR, first, 0));
  if (first >= last || last > text.size()) return {{}, line};
  return {Narrow(std::wstring_view(text).substr(first, last - first)), line};
}

void Win32FormView::SetFocus(std::string_view control) {
  // A window that is not active gives the control the focus when it becomes active.
  focus_ = Get(control).hwnd;
  HWND frame = GetAncestor(focus_, GA_ROOT);
  if (IsWindowVisible(frame) && GetActiveWindow() == frame) ::SetFocus(focus_);
}

void Win32FormView::SetBusy(bool busy) {
  busy_ += busy ? 1 : -1;
  // Over the window only (WM_SETCURSOR asks the frame for its controls too); the cursor the
  // mouse shows now follows at once where it stands over the window.
  POINT at{};
  if (GetCursorPos(&at) && window_ != nullptr &&
      GetAncestor(WindowFromPoint(at), GA_ROOT) == window_)
    SetCursor(LoadCursorW(nullptr, busy_ > 0 ? IDC_WAIT : IDC_ARROW));
}

void Win32FormView::Post(std::function<void()> task) {
  {
    const std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(task));
  }
  // A window already gone takes no message; its tasks go with the view.
  PostMessageW(window_, kPostedTasksMessage, 0, 0);
}

void Win32FormView::RunPosted() {
  std::deque<std::function<void()>> tasks;
  {
    const std::lock_guard<std::mutex> lock(postedMutex_);
    tasks.swap(posted_);
  }
  for (const std::function<void()>& task : tasks) task();
}

DrivenTimer& Win32FormView::DriveClock() {
  if (tick_) KillTimer(window_, kViewTimerId);
  drivenClock_ = true;
  return drivenTimer_;
}

void Win32FormView::StartTimer(std::chrono::milliseconds interval, std::function<void()> tick) {
  if (drivenClock_) {
    drivenTimer_.Start(interval, std::move(tick));
    return;
  }
  tick_ = std::move(tick);
  SetTimer(window_, kViewTimerId, static_cast<UINT>(interval.count()), nullptr);
}

void Win32FormView::StopTimer() {
  drivenTimer_.Stop();
  if (tick_) KillTimer(window_, kViewTimerId);
  tick_ = nullptr;
}

void Win32FormView::OnTimer() {
  // A copy, so that the tick may stop the timer.
  if (const std::function<void()> tick = tick_) tick();
}

}  // namespace quavora
