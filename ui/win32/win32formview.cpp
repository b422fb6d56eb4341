/*
 * Turns tables of control and menu definitions into Win32 windows and lets the rules read and
 * change them by name. Build sets the scale, creates the controls and menus, and files them by
 * name in entries_ and by command id in byId_. User input enters through OnCommand, which maps the
 * id back to a name and hands that name to the callback; the rules then read the new state through
 * the getters. Setters that change a value or text raise muted_ meanwhile, so the program's own
 * changes are not taken for the user's. Fonts and brushes are cached here and freed with the view,
 * so it must outlive the controls that use them.
 */
#include "ui/win32/win32formview.h"

#include <algorithm>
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

// Sets while the view's own changes are made, so that their notifications are not reported.
class Muted {
 public:
  // A count rather than a flag lets these scopes nest. When OnCommand toggles a menu item, its own
  // scope makes the count 1 and the one in SetChecked makes it 2; reports resume only when both
  // have ended.
  explicit Muted(int& count) : count_(count) { ++count_; }
  ~Muted() { --count_; }
  Muted(const Muted&) = delete;
  Muted& operator=(const Muted&) = delete;

 private:
  int& count_;
};

// Gives the window style as the result and the window class through `cls`, which is set on every
// path, including the fallback after the switch.
DWORD StyleOf(const ControlDef& def, const wchar_t*& cls) {
  DWORD style = WS_CHILD | WS_VISIBLE;
  if (def.tabOrder != kNoTabStop) style |= WS_TABSTOP;
  switch (def.kind) {
    case ControlKind::StaticText:
    case ControlKind::Label:
      cls = WC_STATICW;
      return style | SS_LEFT | SS_NOPREFIX;
    case ControlKind::RadioButton:
      cls = WC_BUTTONW;
      // Not the automatic kind: a click does not move the mark by itself, so OnCommand has to do
      // it through SetChecked.
      return style | BS_RADIOBUTTON;
    case ControlKind::CheckBox:
      cls = WC_BUTTONW;
      // The automatic kind has already toggled when BN_CLICKED arrives, so a rule that reads it
      // then sees the new state.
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
      // SS_OWNERDRAW leads to the WM_DRAWITEM that OnDrawItem paints for, and without SS_NOTIFY a
      // static control would send no STN_CLICKED.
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
  // The length leaves out the terminating null, which CB_GETLBTEXT writes all the same; hence one
  // character more in the buffer, cut off afterwards. An index outside the list gives CB_ERR and
  // so an empty string.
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

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // The length asked for beforehand may be larger than the real text, so the string is cut to the
  // count actually copied.
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return Narrow(text);
}

// Controls do not own a font given by WM_SETFONT, so the view deletes the fonts, and must do so
// after the controls have stopped using them.
Win32FormView::~Win32FormView() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
  if (cream_ != nullptr) DeleteObject(cream_);
  if (popupBrush_ != nullptr) DeleteObject(popupBrush_);
}

// Looks the font up by unscaled height and weight, and creates it only on a miss. A height of 0
// stands for kControlFontPixels and shares its cache entry. The cache does not record the scale,
// so scale_ has to be set before the first call.
HFONT Win32FormView::Font(const FontDef& def) {
  const int pixels = def.pixels != 0 ? def.pixels : kControlFontPixels;
  const auto key = std::make_pair(pixels, def.bold);
  if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // The system's message face, at the character height the table gives.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  LOGFONTW face = metrics.lfMessageFont;
  // A negative height asks for the character height without the internal leading. At 144 DPI, 12
  // pixels become -18.
  face.lfHeight = -scale_(pixels);
  face.lfWidth = 0;
  face.lfWeight = def.bold ? FW_BOLD : FW_NORMAL;
  HFONT font = CreateFontIndirectW(&face);
  fonts_[key] = font;
  return font;
}

// The entry gets no byId_ record, so OnCommand cannot report it. The control kind is only a filler
// here; the part decides how the entry is treated. A name already present is replaced.
void Win32FormView::AddWindow(std::string_view name, HWND window) {
  entries_[std::string(name)] =
      Entry{Win32Part::Window, ControlKind::Label, window, 0, false, {}, {}};
}

// Only records the title for Caption to return; the popup's title control is written by
// SetCaption.
void Win32FormView::AddPopup(std::string_view name, HWND popup, std::string_view title) {
  Entry entry{Win32Part::Popup, ControlKind::Label, popup, 0, false, {}, {}};
  entry.title = std::string(title);
  entries_[std::string(name)] = entry;
}

// Creates one control and files it under both its name and its id, then applies the settings of
// its definition. Names have to be unique within the view, since a second control of the same name
// would take over the entry of the first.
void Win32FormView::MakeControl(HWND window, const ControlDef& def, int id) {
  const wchar_t* cls = nullptr;
  const DWORD style = StyleOf(def, cls);
  const bool list =
      def.kind == ControlKind::DropDownList || def.kind == ControlKind::EditableDropDown;
  // A drop-down box's height is that of its closed box plus the list it opens.
  constexpr int kListRoom = 300;
  HWND hwnd = CreateWindowExW(
      0, cls, Wide(def.caption).c_str(), style, scale_(def.place.left), scale_(def.place.top),
      scale_(def.place.width), scale_(def.place.height + (list ? kListRoom : 0)), window,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (hwnd == nullptr) throw std::runtime_error("cannot create " + std::string(def.name));
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font(def.font)), FALSE);
  Entry entry{Win32Part::Control, def.kind, hwnd, id, false, {}, {}};
  entries_[std::string(def.name)] = entry;
  byId_[id] = std::string(def.name);
  if (list) {
    // A list that the box does not draw itself takes the height from its list box.
    SendMessageW(hwnd, CB_SETITEMHEIGHT, 0, scale_(kDropDownItemHeight));
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (GetComboBoxInfo(hwnd, &info) && info.hwndList != nullptr)
      SendMessageW(info.hwndList, LB_SETITEMHEIGHT, 0, scale_(kDropDownItemHeight));
    for (std::string_view item : def.items)
      SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
    // The selection can be set only once the items are in the list.
    if (!def.items.empty()) SendMessageW(hwnd, CB_SETCURSEL, def.selected, 0);
  }
  // This limits what the user types; text set by the program is not cut to it.
  if (def.kind == ControlKind::Edit && def.edit.maxLength != kNoMaxLength)
    SendMessageW(hwnd, EM_LIMITTEXT, def.edit.maxLength, 0);
  if (def.kind == ControlKind::HelpMemo) SetWindowTextW(hwnd, Wide(def.caption).c_str());
  if (def.checked) SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
  if (!def.enabled) EnableWindow(hwnd, FALSE);
  if (!def.tooltip.empty()) {
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    std::wstring text = Wide(def.tooltip);
    // The tip covers the control's rectangle on the window: a disabled control, such as the
    // play-time box, gets no mouse messages of its own, the window gets them.
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    // With TTF_SUBCLASS the tip watches the window's mouse messages itself, so the window
    // procedure need not relay them.
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = window;
    info.uId = static_cast<UINT_PTR>(id);
    info.rect = {scale_(def.place.left), scale_(def.place.top),
                 scale_(def.place.left + def.place.width),
                 scale_(def.place.top + def.place.height)};
    // The structure takes a pointer to writable text, so the string is a named local that lives
    // until the message has been handled.
    info.lpszText = text.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

// Builds each menu by going through the whole item list and picking those that name it. Ids run on
// across the menus and separators use none: item, separator, item get 2000, nothing and 2001. An
// item whose menu is not in the table gets no entry, so asking for it by name throws.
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
      AppendMenuW(menu, flags, id, Wide(item.caption).c_str());
      // A menu item's entry holds the window that carries the menu bar. The other methods reach
      // the item through GetMenu on that window and the command id, which works only once SetMenu
      // below has attached the bar.
      Entry entry{Win32Part::MenuItem, ControlKind::Label, window, id, item.checkable, {}, {}};
      entries_[std::string(item.name)] = entry;
      byId_[id] = std::string(item.name);
      ++id;
    }
    AppendMenuW(menuBar_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu),
                Wide(def.caption).c_str());
  }
  SetMenu(window, menuBar_);
}

// The scale comes first because every position and font made afterwards uses it. Reports stay
// muted throughout, so filling the controls does not call `changed`. Control ids count up from
// 1000 and have to stay below 2000, where the menu ids begin.
void Win32FormView::Build(HWND window, std::span<const ControlDef> controls,
                          std::span<const MenuDef> menus, std::span<const MenuItemDef> items,
                          Changed changed) {
  scale_.dpi = SystemDpi();
  changed_ = std::move(changed);
  const Muted quiet(muted_);
  int id = kFirstControlId;
  for (const ControlDef& def : controls) MakeControl(window, def, id++);
  // The keyboard goes through the controls in the window's Z order, which is set to the
  // table's tab order; controls without a tab stop keep their place behind them.
  std::vector<const ControlDef*> order;
  for (const ControlDef& def : controls)
    if (def.tabOrder != kNoTabStop) order.push_back(&def);
  // A stable sort keeps controls with equal tab order in the order of the table.
  std::stable_sort(order.begin(), order.end(), [](const ControlDef* a, const ControlDef* b) {
    return a->tabOrder < b->tabOrder;
  });
  // The first control goes to the top and each later one directly behind its predecessor. Tab
  // orders 3, 1, 2 thus give a Z order of 1, 2, 3.
  HWND after = HWND_TOP;
  for (const ControlDef* def : order) {
    HWND hwnd = Handle(def->name);
    SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = hwnd;
  }
  MakeMenus(window, menus, items);
}

// For a menu item this is the window with the menu bar, as an item has no window of its own.
HWND Win32FormView::Handle(std::string_view name) const { return Get(name).hwnd; }

int Win32FormView::MenuId(std::string_view name) const { return Get(name).id; }

// Throws for an unknown name, where the map's operator[] would silently add an empty entry. The
// map's transparent comparison lets it search without making a string first.
const Win32FormView::Entry& Win32FormView::Get(std::string_view name) const {
  const auto it = entries_.find(name);
  if (it == entries_.end()) throw std::logic_error("no control " + std::string(name));
  return it->second;
}

// The same lookup for callers that change the entry, such as SetText and SetCaption, which store
// the popup's strings in it.
Win32FormView::Entry& Win32FormView::Get(std::string_view name) {
  const auto it = entries_.find(name);
  if (it == entries_.end()) throw std::logic_error("no control " + std::string(name));
  return it->second;
}

// Finds the entry by the id in the low word and decides from its kind whether the notification
// code in the high word is a change worth reporting. False means that the id is not the view's.
// True means only that it is, even when the message was muted or led to no report.
bool Win32FormView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const auto found = byId_.find(LOWORD(wParam));
  if (found == byId_.end()) return false;
  const std::string name = found->second;
  Entry& entry = Get(name);
  const int code = HIWORD(wParam);
  if (entry.part == Win32Part::MenuItem) {
    // A menu choice carries no window handle in lParam; a value there means that a control sent
    // the message.
    if (lParam != 0) return false;
    // A checkable item changes its check mark when chosen, before the rule reads it.
    if (entry.checkable) {
      const Muted quiet(muted_);
      SetChecked(name, !IsChecked(name));
    }
    if (changed_) changed_(name);
    return true;
  }
  // This comes after the menu branch, so menu choices are reported even while the view is muted.
  // Muted control messages still count as handled.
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
      // Typing and picking are both reported, since either one changes the text of the box.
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

// Searches the entries by window handle and answers only for a help memo. The brush is made on
// first use and kept by the view, so the caller must not delete it.
HBRUSH Win32FormView::OnColor(HDC dc, HWND control) {
  for (const auto& [name, entry] : entries_) {
    if (entry.hwnd != control) continue;
    if (entry.kind == ControlKind::HelpMemo) {
      if (cream_ == nullptr) cream_ = CreateSolidBrush(kCreamColor);
      SetBkColor(dc, kCreamColor);
      SetTextColor(dc, RGB(0, 0, 0));
      return cream_;
    }
  }
  return nullptr;
}

// Paints any owner-drawn static control as a folder and declines other control types. All points
// are fractions of the rectangle, so the picture follows the control's scaled size.
bool Win32FormView::OnDrawItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_STATIC) return false;
  // A yellow folder with a tab, drawn in the control's rectangle.
  const RECT& r = item.rcItem;
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(70, 80, 100));
  HBRUSH back = CreateSolidBrush(RGB(230, 190, 80));
  HBRUSH front = CreateSolidBrush(RGB(250, 215, 110));
  HGDIOBJ oldPen = SelectObject(item.hDC, pen);
  HGDIOBJ oldBrush = SelectObject(item.hDC, back);
  // In a 40 by 40 rectangle at the origin the tab runs from (4,10) to (16,10), slopes to (20,15)
  // and goes on to (36,15); the bottom edge is at 40 - 6 = 34. The front panel then covers the
  // part from 20 down.
  const POINT tab[] = {{r.left + w / 10, r.top + h / 4},     {r.left + w * 4 / 10, r.top + h / 4},
                       {r.left + w / 2, r.top + h * 3 / 8},  {r.right - w / 10, r.top + h * 3 / 8},
                       {r.right - w / 10, r.bottom - h / 6}, {r.left + w / 10, r.bottom - h / 6}};
  Polygon(item.hDC, tab, 6);
  SelectObject(item.hDC, front);
  Rectangle(item.hDC, r.left + w / 10, r.top + h / 2, r.right - w / 10, r.bottom - h / 6);
  // The old objects go back first, because a pen or brush must not be deleted while it is selected
  // into a device context.
  SelectObject(item.hDC, oldBrush);
  SelectObject(item.hDC, oldPen);
  DeleteObject(front);
  DeleteObject(back);
  DeleteObject(pen);
  return true;
}

// Sets the check mark of a menu item or a button. Marking a radio button also clears all the other
// radio buttons of the view, so one view can hold only one group of them. Clearing a radio button
// leaves the others as they are, which can leave none marked.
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
  }
}

// Windows and the popup have no check mark and read as unchecked.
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
  EnableWindow(entry.hwnd, enabled ? TRUE : FALSE);
}

bool Win32FormView::IsEnabled(std::string_view control) const {
  const Entry& entry = Get(control);
  // Tests the same flag that SetEnabled sets to disable an item.
  if (entry.part == Win32Part::MenuItem)
    return (GetMenuState(GetMenu(entry.hwnd), entry.id, MF_BYCOMMAND) & MF_GRAYED) == 0;
  return IsWindowEnabled(entry.hwnd) != FALSE;
}

// What happens depends on the part: a window is brought to the front or asked to close, a menu
// item is left alone, and a control or the popup is simply shown or hidden.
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
  if (entry.part == Win32Part::MenuItem) return;
  // Shown without activation, so the popup does not take the keyboard away from the window the
  // user is working in.
  ShowWindow(entry.hwnd, visible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

// IsWindowVisible also looks at the parents, so a control on a hidden window reads as not visible
// even if it was never hidden itself.
bool Win32FormView::IsVisible(std::string_view control) const {
  const Entry& entry = Get(control);
  return entry.part != Win32Part::MenuItem && IsWindowVisible(entry.hwnd) != FALSE;
}

void Win32FormView::SetText(std::string_view control, const std::string& text) {
  const Muted quiet(muted_);
  Entry& entry = Get(control);
  if (entry.part == Win32Part::Popup) {
    // The text is kept as given, so that Text returns it without the line ends changed for
    // display.
    entry.text = text;
    SetWindowTextW(GetDlgItem(entry.hwnd, kPopupTextId), Wide(WithLineEnds(text)).c_str());
    return;
  }
  SetWindowTextW(entry.hwnd,
                 Wide(entry.kind == ControlKind::Memo ? WithLineEnds(text) : text).c_str());
}

std::string Win32FormView::Text(std::string_view control) const {
  const Entry& entry = Get(control);
  // Answered from the stored copy, not from the popup's text control, whose line ends may differ.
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
    // Giving the item its old id again keeps byId_ and the entry valid.
    ModifyMenuW(GetMenu(entry.hwnd), entry.id, MF_BYCOMMAND | MF_STRING, entry.id,
                Wide(caption).c_str());
    return;
  }
  SetWindowTextW(entry.hwnd, Wide(caption).c_str());
}

std::string Win32FormView::Caption(std::string_view control) const {
  const Entry& entry = Get(control);
  if (entry.part == Win32Part::Popup) return entry.title;
  if (entry.part == Win32Part::MenuItem) {
    // Room for 511 characters and the terminating null; a longer caption is returned cut off.
    wchar_t text[512] = {};
    GetMenuStringW(GetMenu(entry.hwnd), entry.id, text, 512, MF_BYCOMMAND);
    return Narrow(text);
  }
  return WindowText(entry.hwnd);
}

// A memo takes the items as lines, any other control as the entries of its drop-down list. No line
// end follows the last line, so "a" and "b" become "a\r\nb", which Items splits into the same two.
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
  // Emptying the list also drops its selection, so a wanted index has to be set again after this
  // call.
  SendMessageW(entry.hwnd, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items)
    SendMessageW(entry.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
}

// Reads back what SetItems wrote. An empty memo gives one empty line rather than no items, because
// the loop always adds the piece after the last line end.
std::vector<std::string> Win32FormView::Items(std::string_view control) const {
  const Entry& entry = Get(control);
  std::vector<std::string> items;
  if (entry.kind == ControlKind::Memo) {
    const std::string all = WindowText(entry.hwnd);
    std::size_t start = 0;
    while (true) {
      const std::size_t end = all.find("\r\n", start);
      // With "a\r\nb" the first pass finds the line end at 1 and takes "a"; the next starts at 3,
      // finds none and takes the rest, "b".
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

// An index of -1 clears the selection.
void Win32FormView::SetSelectedIndex(std::string_view control, int index) {
  const Muted quiet(muted_);
  SendMessageW(Get(control).hwnd, CB_SETCURSEL, index, 0);
}

int Win32FormView::SelectedIndex(std::string_view control) const {
  const LRESULT index = SendMessageW(Get(control).hwnd, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

std::string Win32FormView::SelectedText(std::string_view control) const {
  // A highlight over a line break holds its CR LF, which no single line holds.
  HWND memo = Get(control).hwnd;
  DWORD first = 0;
  DWORD last = 0;
  // The positions are taken through pointers because the packed return value has only 16 bits for
  // each.
  SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
  const int length = GetWindowTextLengthW(memo);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(memo, text.data(), length + 1)));
  // Equal positions mean that nothing is highlighted. The second test keeps the range inside the
  // text that was read.
  if (first >= last || last > text.size()) return {};
  // The positions count UTF-16 units, so the piece has to be cut out before the conversion to
  // UTF-8, where the offsets would differ.
  return Narrow(std::wstring_view(text).substr(first, last - first));
}

// Counts nested busy periods, so each true needs its own false. After two calls with true, one
// with false leaves the count at 1 and the wait cursor on.
void Win32FormView::SetBusy(bool busy) {
  busy_ += busy ? 1 : -1;
  SetCursor(LoadCursorW(nullptr, busy_ > 0 ? IDC_WAIT : IDC_ARROW));
}

}  // namespace quavora
