#include "ui/win32/win32fitting.h"

#include <map>
#include <vector>

#include "ui/form/layout.h"
#include "ui/form/mainform.h"
#include "ui/win32/aboutpopup_win.h"
#include "ui/win32/win32text.h"

namespace quavora {

namespace {

// A closed drop-down box is this high; its items are kDropDownItemHeight.
constexpr int kComboHeight = 31;
// What a check box or radio button draws before its text: the box and a gap; and a little
// room after the text, which the control needs to draw it whole.
constexpr int kBoxAndGap = 20;
constexpr int kCaptionSlack = 4;

constexpr int kForeignFrameSlack = 4;

// The window went to a monitor of another DPI: it takes the rectangle Windows suggests and
// lays itself out again for the new DPI there.
void FollowDpi(HWND window, WPARAM wParam, LPARAM lParam, const std::function<void(int)>& fit) {
  const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  fit(HIWORD(wParam));
}

}  // namespace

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

bool Refits(HWND window, const Win32FormView& view, UINT message, WPARAM wParam, LPARAM lParam,
            const std::function<void(int)>& fit) {
  switch (message) {
    case WM_SHOWWINDOW:
      if (wParam) fit(view.Scale().dpi);
      return false;
    case WM_DPICHANGED:
      FollowDpi(window, wParam, lParam, fit);
      return true;
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETWORKAREA && IsWindowVisible(window)) fit(view.Scale().dpi);
      return false;
    default:
      return false;
  }
}

FrameMargins NonClientFrame(HWND window, int dpi) {
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = reinterpret_cast<AdjustForDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  const BOOL menu = GetMenu(window) != nullptr;
  RECT r{0, 0, 0, 0};
  if (adjustForDpi == nullptr || !adjustForDpi(&r, style, menu, exStyle, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&r, style, menu, exStyle);
  return {-r.left, -r.top, r.right, r.bottom};
}

void FitToWorkArea(HWND window, Win32FormView& view, const WindowDef& def, bool mayShrink, int dpi,
                   const std::function<void()>& layOut) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const FrameMargins frame = NonClientFrame(window, dpi);
  RECT outer{};
  GetWindowRect(window, &outer);
  const RECT& work = monitor.rcWork;
  const Place available{work.left, work.top, work.right - work.left, work.bottom - work.top};
  // A window manager that draws the frame itself (wine under X) may draw it a few pixels
  // lower than the system's metrics say: the fit leaves that much room below the window.
  FrameMargins room = frame;
  room.bottom += MulDiv(kForeignFrameSlack, dpi, 96);
  const FittedWindow fitted = FitWindow({outer.left, outer.top, def.clientWidth, def.clientHeight,
                                         dpi / 96.0, room, available, mayShrink});
  const Win32Scale scale{dpi, fitted.factor};
  WindowPlacement placement = fitted.placement;
  const bool rescaled = !(scale == view.Scale());
  if (rescaled) {
    view.Rescale(scale);
  } else {
    // The size the window has now stays where it fits; the user may have changed it.
    RECT client{};
    GetClientRect(window, &client);
    placement = FitPlacement({outer.left, outer.top, client.right, client.bottom}, room, available,
                             mayShrink);
  }
  SetWindowPos(window, nullptr, placement.left, placement.top,
               placement.clientWidth + frame.left + frame.right,
               placement.clientHeight + frame.top + frame.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  // A frame that is not yet the one of the new DPI, or a menu bar that took two lines, leaves
  // the client area another size: it gets the fitted one.
  SetClientSize(window, placement.clientWidth, placement.clientHeight);
  if (rescaled) layOut();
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
    // An access key's marker is drawn as an underline, not as a character.
    if (entry.def != nullptr && entry.def->accessKey != kNoAccessKey)
      all = Wide(UnmarkedCaption(Narrow(all)));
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

}  // namespace quavora
