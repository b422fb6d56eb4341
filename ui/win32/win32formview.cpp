#include "ui/win32/win32formview.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ui/form/mainform.h"
#include "ui/win32/aboutpopup_win.h"
#include "ui/win32/win32text.h"

namespace quavora {

namespace {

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

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // The length asked for beforehand may be larger than the real text, so the string is cut to the
  // count actually copied.
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return Narrow(text);
}

Win32FormView::~Win32FormView() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
  if (cream_ != nullptr) DeleteObject(cream_);
}

HFONT Win32FormView::Font(const FontDef& def) {
  const int pixels = def.pixels != 0 ? def.pixels : kControlFontPixels;
  return FontAt(ScaledFontPixels(pixels, scale_.Value()), def.bold);
}

HFONT Win32FormView::FontAt(int devicePixels, bool bold) {
  const auto key = std::make_pair(devicePixels, bold);
  if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // The system's message face, at the character height.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  LOGFONTW face = metrics.lfMessageFont;
  face.lfHeight = -devicePixels;
  face.lfWidth = 0;
  face.lfWeight = bold ? FW_BOLD : FW_NORMAL;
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

void Win32FormView::AddPopup(std::string_view name, HWND popup, std::string_view title) {
  Entry entry{Win32Part::Popup, ControlKind::Label, popup, 0, false, {}, {}};
  entry.title = std::string(title);
  entries_[std::string(name)] = entry;
  popup_ = popup;
}

// For a menu item this is the window with the menu bar, as an item has no window of its own.
HWND Win32FormView::Handle(std::string_view name) const { return Get(name).hwnd; }

const Win32FormView::Entry* Win32FormView::ControlAt(HWND hwnd) const {
  for (const auto& [name, entry] : entries_)
    if (entry.part == Win32Part::Control && (entry.hwnd == hwnd || entry.inner == hwnd))
      return &entry;
  return nullptr;
}

void Win32FormView::NameControls() {
  if (annotations_ == nullptr) annotations_ = std::make_unique<AccessibleAnnotations>();
  const ShownCaption shown = [this](std::string_view name) {
    return entries_.contains(name) ? Caption(name) : std::string();
  };
  for (const ControlDef& def : controls_) {
    const Entry& entry = Get(def.name);
    if (entry.nameLabel == nullptr) continue;
    const std::wstring name = Wide(AccessibleName(def, shown));
    if (entry.ownLabel) {
      const Muted quiet(muted_);
      SetWindowTextW(entry.nameLabel, name.c_str());
    }
    annotations_->Set(entry.hwnd, name, Wide(def.accessibleDescription));
  }
}

LRESULT CALLBACK Win32FormView::AccessibleProc(HWND hwnd, UINT message, WPARAM wParam,
                                               LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  if (message == WM_GETOBJECT) {
    const auto* view = reinterpret_cast<const Win32FormView*>(self);
    if (const Entry* entry = view->ControlAt(hwnd); entry != nullptr && entry->def != nullptr) {
      const AccessibleFacts facts{
          entry->nameLabel, entry->labelMarked, entry->kind,
          Wide(entry->def->accessibleDescription),
          // A caption's own key the system reads from its marker.
          static_cast<wchar_t>(entry->def->accessKey != kNoAccessKey
                                   ? kNoAccessKey
                                   : EffectiveAccessKey(view->controls_, *entry->def))};
      if (const LRESULT answer = AnswerGetObject(hwnd, wParam, lParam, facts)) return answer;
    }
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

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
  if (entry.part == Win32Part::Menu) {
    EnableMenuItem(GetMenu(entry.hwnd), static_cast<UINT>(entry.id),
                   MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    DrawMenuBar(entry.hwnd);
    return;
  }
  // A disabled control keeps a focus it had, and the keys would go nowhere: the focus moves on
  // to the next control first, as the dialog manager moves it.
  if (!enabled && (GetFocus() == entry.hwnd || focus_ == entry.hwnd)) {
    HWND next = GetNextDlgTabItem(GetAncestor(entry.hwnd, GA_ROOT), entry.hwnd, FALSE);
    if (next != nullptr && next != entry.hwnd) {
      if (GetFocus() == entry.hwnd) ::SetFocus(next);
      if (focus_ == entry.hwnd) focus_ = next;
    }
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
  if (entry.kind == ControlKind::HelpMemo) FitText(entry);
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
    ModifyMenuW(GetMenu(entry.hwnd), entry.id, MF_BYCOMMAND | MF_STRING, entry.id,
                Wide(caption).c_str());
    return;
  }
  SetWindowTextW(entry.hwnd, Wide(caption).c_str());
  // Names follow the captions they are made of: the boxes of the creation-date option, Stop,
  // the results window's title.
  NameControls();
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
  // So do the controls whose captions show an access key.
  if (entry.part == Win32Part::Control && entry.def != nullptr &&
      (entry.kind == ControlKind::Button || entry.def->accessKey != kNoAccessKey))
    return UnmarkedCaption(WindowText(entry.hwnd));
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
  FitDroppedWidth(entry.hwnd);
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

void Win32FormView::SelectLine(std::string_view memo, int line) {
  HWND lines = Get(memo).hwnd;
  const LRESULT start = SendMessageW(lines, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  if (start < 0) return;
  const LRESULT length = SendMessageW(lines, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
  SendMessageW(lines, EM_SETSEL, static_cast<WPARAM>(start), start + length);
  SendMessageW(lines, EM_SCROLLCARET, 0, 0);
}

std::string Win32FormView::FocusedControl() const {
  // While another window is active, the control the window keeps for when it is active again.
  HWND focus = GetFocus();
  if (focus == window_) return {};
  if (focus == nullptr || !IsChild(window_, focus)) focus = focus_;
  for (HWND at = focus; at != nullptr && at != window_; at = GetParent(at))
    for (const auto& [name, entry] : entries_)
      if (entry.part == Win32Part::Control && entry.hwnd == at) return name;
  return {};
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
