#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/form/mainform.h"
#include "ui/win32/win32fitting.h"
#include "ui/win32/win32formview.h"
#include "ui/win32/win32scale.h"
#include "ui/win32/win32text.h"

namespace quavora {

namespace {

constexpr int kFirstControlId = 1000;
constexpr int kFirstMenuId = 2000;

DWORD StyleOf(const ControlDef& def, const wchar_t*& cls) {
  DWORD style = WS_CHILD | WS_VISIBLE;
  // Of the radio buttons, Tab stops at the checked one only (FollowCheckedRadio).
  if (def.tabOrder != kNoTabStop && (def.kind != ControlKind::RadioButton || def.checked))
    style |= WS_TABSTOP;
  switch (def.kind) {
    case ControlKind::StaticText:
    case ControlKind::Label:
      cls = WC_STATICW;
      // A label with an access key shows it underlined; the view, not the dialog keys, acts
      // on it (PressAccessKey).
      return style | SS_LEFT | (def.accessKey != kNoAccessKey ? 0 : SS_NOPREFIX);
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
      // A push button that draws the folder picture (OnDrawItem).
      cls = WC_BUTTONW;
      return style | BS_OWNERDRAW;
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

}  // namespace

void Win32FormView::MakeControl(HWND window, const ControlDef& def, int id) {
  const wchar_t* cls = nullptr;
  const DWORD style = StyleOf(def, cls);
  const bool list =
      def.kind == ControlKind::DropDownList || def.kind == ControlKind::EditableDropDown;
  // Captions carry the marker of their access key, which the system underlines; the folder
  // button, which draws no text, has its name as its text, as the system reads a button.
  const std::string caption = def.kind == ControlKind::Picture
                                  ? std::string(def.accessibleName)
                                  : MarkedCaption(def.caption, def.accessKey);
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
    FitDroppedWidth(hwnd);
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
  if (def.kind != ControlKind::StaticText && def.kind != ControlKind::Label) {
    SetWindowSubclass(hwnd, &Win32FormView::AccessibleProc, kAccessibleSubclass,
                      reinterpret_cast<DWORD_PTR>(this));
    // The edit inside an editable box is read as the box.
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (def.kind == ControlKind::EditableDropDown && GetComboBoxInfo(hwnd, &info) &&
        info.hwndItem != nullptr) {
      entry.inner = info.hwndItem;
      SetWindowSubclass(info.hwndItem, &Win32FormView::AccessibleProc, kAccessibleSubclass,
                        reinterpret_cast<DWORD_PTR>(this));
    }
  }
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
  MakeNameLabels(window);
  MakeMenus(window, menus, items);
  NameControls();
}

void Win32FormView::MakeNameLabels(HWND window) {
  // MSAA names a control after the static that comes just before it in the Z order: the
  // label the table places there, or one of the view's own, hidden, that holds the name.
  for (const ControlDef& def : controls_) {
    if (def.kind == ControlKind::StaticText || def.kind == ControlKind::Label) continue;
    Entry& entry = Get(def.name);
    const ControlDef* label = FindControl(controls_, def.labelledBy);
    if (label != nullptr && label->kind == ControlKind::Label) {
      entry.nameLabel = Handle(label->name);
      entry.labelMarked = label->accessKey != kNoAccessKey;
    } else {
      entry.nameLabel = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | SS_NOPREFIX, 0, 0, 0, 0,
                                        window, nullptr, GetModuleHandleW(nullptr), nullptr);
      entry.ownLabel = true;
    }
    HWND before = GetWindow(entry.hwnd, GW_HWNDPREV);
    if (before != entry.nameLabel)
      SetWindowPos(entry.nameLabel, before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

}  // namespace quavora
