#include "ui/win32/win32fitting.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/form/layout.h"
#include "ui/form/mainform.h"
#include "ui/win32/aboutpopup_win.h"
#include "ui/win32/win32text.h"

namespace quavora {

namespace {

// A closed drop-down box is this high; its items are kDropDownItemHeight.
constexpr int kComboHeight = 31;
// What a classic check box or radio button draws before its text: its box, which the common
// controls draw 12 pixels and one wide at 96 DPI, and a gap of half a '0' of its font; and a
// pixel at 96 DPI after the text. The box follows the DPI alone, not the window's own factor.
constexpr int kCheckBoxPixels = 12;
constexpr int kCaptionSlack = 1;

constexpr int kForeignFrameSlack = 4;

// The window went to a monitor of another DPI: it takes the rectangle Windows suggests and
// lays itself out again for the new DPI there.
void FollowDpi(HWND window, WPARAM wParam, LPARAM lParam, const std::function<void(int)>& fit) {
  const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  fit(HIWORD(wParam));
}

// A control's text in a font, measured in a device context of the control.
class TextMeasure {
 public:
  TextMeasure(HWND control, HFONT font) : control_(control), dc_(GetDC(control)) {
    old_ = SelectObject(dc_, font);
  }
  ~TextMeasure() {
    SelectObject(dc_, old_);
    ReleaseDC(control_, dc_);
  }
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  int Width(const std::wstring& text) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  int LineHeight() const {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    return metrics.tmHeight;
  }
  int HalfZero() const {
    INT zero = 0;
    GetCharWidthW(dc_, L'0', L'0', &zero);
    return zero / 2;
  }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ old_;
};

std::wstring TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The character height the table gives a control, in device pixels at the scale.
int WantedPixels(const FontDef& def, const Win32Scale& scale) {
  return ScaledFontPixels(def.pixels != 0 ? def.pixels : kControlFontPixels, scale.Value());
}

HFONT FontOf(HWND control) {
  return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

void SetFont(HWND control, HFONT font, bool redraw) {
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? TRUE : FALSE);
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
      // Every control has moved and taken new fonts: the whole window is painted anew now, so
      // that nothing of the old layout stays on the screen until something repaints it.
      RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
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

void Win32FormView::FitDroppedWidth(HWND box) {
  // An open list is as wide as its box unless told otherwise, which cuts an entry longer than
  // the box ("does not contain the text"): it is widened to the widest entry.
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  int widest = 0;
  const LRESULT count = SendMessageW(box, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length <= 0) continue;
    std::wstring item(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
    SIZE size{};
    GetTextExtentPoint32W(dc, item.c_str(), static_cast<int>(length), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  RECT r{};
  GetWindowRect(box, &r);
  const int wanted = widest + scale_(kCaptionSlack) + GetSystemMetrics(SM_CXVSCROLL);
  SendMessageW(box, CB_SETDROPPEDWIDTH,
               static_cast<WPARAM>(std::max<LONG>(wanted, r.right - r.left)), 0);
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
    if (entry.kind == ControlKind::DropDownList || entry.kind == ControlKind::EditableDropDown) {
      FitDropDownHeights(entry.hwnd);
      FitDroppedWidth(entry.hwnd);
    }
  }
  if (popup_ != nullptr)
    SetAboutPopupFonts(popup_, scale_, Font({kControlFontPixels, true}),
                       Font({kControlFontPixels, false}));
  for (auto& [key, font] : old) DeleteObject(font);
}

int Win32FormView::CaptionWidth(const Entry& entry) const {
  std::wstring caption = TextOf(entry.hwnd);
  // An access key's marker is drawn as an underline, not as a character.
  if (entry.def != nullptr && entry.def->accessKey != kNoAccessKey)
    caption = Wide(UnmarkedCaption(Narrow(caption)));
  const TextMeasure measure(entry.hwnd, FontOf(entry.hwnd));
  const int text = measure.Width(caption) + MulDiv(kCaptionSlack, scale_.dpi, 96);
  const bool boxed = entry.kind == ControlKind::CheckBox || entry.kind == ControlKind::RadioButton;
  if (!boxed) return text;
  const int drawn = MulDiv(kCheckBoxPixels, scale_.dpi, 96) + 1 + measure.HalfZero() + text;
  // A themed box (common controls 6) leaves more room before its text than the classic one.
  // The control tells what its box and text take, but wine's themed box draws its text up to
  // half a '0' further than that: the gap and the pixel after the text are added to it.
  SIZE ideal{};
  if (SendMessageW(entry.hwnd, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) == FALSE)
    return drawn;
  return std::max(drawn, static_cast<int>(ideal.cx) + measure.HalfZero() +
                             MulDiv(kCaptionSlack, scale_.dpi, 96));
}

void Win32FormView::FitText(const Entry& entry) {
  if (entry.def == nullptr) return;
  HWND control = entry.hwnd;
  const bool bold = entry.def->font.bold;
  std::function<bool(int)> fits;
  std::vector<std::wstring> texts;
  int room = 0;
  switch (entry.kind) {
    case ControlKind::Button: {
      // Within the raised edge on either side.
      RECT client{};
      GetClientRect(control, &client);
      room = client.right - 2 * GetSystemMetrics(SM_CXEDGE);
      texts.push_back(Wide(UnmarkedCaption(Narrow(TextOf(control)))));
      break;
    }
    case ControlKind::DropDownList: {
      // Within the field of the closed box, a pixel inside it on either side.
      COMBOBOXINFO info{};
      info.cbSize = sizeof(info);
      if (!GetComboBoxInfo(control, &info)) return;
      room = info.rcItem.right - info.rcItem.left - 2;
      const LRESULT count = SendMessageW(control, CB_GETCOUNT, 0, 0);
      for (int i = 0; i < count; ++i) {
        std::wstring item(
            static_cast<std::size_t>(SendMessageW(control, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        item.resize(static_cast<std::size_t>(
            SendMessageW(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        texts.push_back(item);
      }
      break;
    }
    case ControlKind::HelpMemo:
      // Every line, as the edit wraps the text in the font, within its formatting rectangle.
      fits = [this, control, bold](int pixels) {
        HFONT font = FontAt(pixels, bold);
        SetFont(control, font, false);
        RECT format{};
        SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const auto lines = static_cast<int>(SendMessageW(control, EM_GETLINECOUNT, 0, 0));
        return lines * TextMeasure(control, font).LineHeight() <= format.bottom - format.top;
      };
      break;
    default:
      return;
  }
  if (!fits) {
    fits = [&](int pixels) {
      const TextMeasure measure(control, FontAt(pixels, bold));
      for (const std::wstring& text : texts)
        if (measure.Width(text) > room) return false;
      return true;
    };
  }
  HFONT font = FontAt(LargestFittingPixels(WantedPixels(entry.def->font, scale_), fits), bold);
  SetFont(control, font, true);
  // A box's closed height follows a new font: it is set again to the table's.
  if (entry.kind == ControlKind::DropDownList) FitDropDownHeights(control);
}

void Win32FormView::FitEditsToTexts(std::span<const std::string_view> edits,
                                    const std::vector<std::string>& samples) {
  for (const std::string_view name : edits) {
    const Entry& entry = Get(name);
    if (entry.def == nullptr) continue;
    HWND edit = entry.hwnd;
    const bool bold = entry.def->font.bold;
    const int pixels =
        LargestFittingPixels(WantedPixels(entry.def->font, scale_), [&](int candidate) {
          HFONT font = FontAt(candidate, bold);
          SetFont(edit, font, false);
          // A new font brings the margins of its own; the text gets the whole width.
          SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, 0));
          RECT format{};
          SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
          const TextMeasure measure(edit, font);
          for (const std::string& sample : samples)
            if (measure.Width(Wide(sample)) > format.right - format.left) return false;
          return true;
        });
    SetFont(edit, FontAt(pixels, bold), true);
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, 0));
  }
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
  FitText(entry);
}

}  // namespace quavora
