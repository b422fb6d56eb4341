// Both Win32 windows at each factor the fit rule gives, from the floor to 1: every caption's
// text extent lies within its control's inner width, every comparison within its box's field,
// every short date within its edit, and each help memo's lines within its inner height, also
// with the longest notes it shows; and a change of DPI leaves nothing unpainted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/formfixture.h"
#include "ui/form/filesform.h"
#include "ui/form/layout.h"
#include "ui/form/mainform.h"
#include "ui/form/skipnote.h"
#include "ui/win32/win32fitting.h"
#include "ui/win32/win32text.h"
#include "ui/win32/win32windows.h"

namespace quavora {
namespace {

using testing::FormPlace;
using testing::RecordingServices;

constexpr double kFactors[] = {0.6, 0.71, 0.8, 0.9, 0.93, 0.97, 1.0};

// The text of a control in the font it is drawn in, measured as the control measures it.
class Measure {
 public:
  explicit Measure(HWND control) : control_(control), dc_(GetDC(control)) {
    old_ = SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    GetTextMetricsW(dc_, &metrics_);
  }
  ~Measure() {
    SelectObject(dc_, old_);
    ReleaseDC(control_, dc_);
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;

  int Width(const std::string& text) const {
    const std::wstring wide = Wide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx;
  }
  int LineHeight() const { return metrics_.tmHeight; }
  // Half the width of a '0': the gap that a check box leaves between its box and its text.
  int BoxGap() const {
    INT zero = 0;
    GetCharWidthW(dc_, L'0', L'0', &zero);
    return zero / 2;
  }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ old_;
  TEXTMETRICW metrics_{};
};

RECT Client(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  return r;
}

// The control's pixels as it draws itself, clipped to its client area, in a bitmap wider than
// that area by `beyond`, row by row.
std::vector<COLORREF> Drawn(HWND control, int beyond) {
  const RECT client = Client(control);
  const int width = client.right + beyond;
  HDC screen = GetDC(control);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, client.bottom);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, width, client.bottom};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  IntersectClipRect(dc, 0, 0, client.right, client.bottom);
  SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(control, screen);
  return pixels;
}

// Whether a check box or radio button cuts its caption: drawn again with room to spare on its
// right, its caption either changes within its own width or runs on past it.
bool CutAtItsEdge(HWND control) {
  constexpr int kRoom = 64;
  const RECT client = Client(control);
  const std::vector<COLORREF> narrow = Drawn(control, kRoom);
  RECT frame{};
  GetWindowRect(control, &frame);
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
  SetWindowPos(control, nullptr, 0, 0, frame.right - frame.left + kRoom, frame.bottom - frame.top,
               flags);
  const std::vector<COLORREF> wide = Drawn(control, 0);
  SetWindowPos(control, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, flags);
  const int width = client.right + kRoom;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF was = narrow[y * width + x];
      const COLORREF roomy = wide[y * width + x];
      if (x < client.right
              ? was != roomy
              : GetRValue(roomy) < 128 && GetGValue(roomy) < 128 && GetBValue(roomy) < 128)
        return true;
    }
  return false;
}

bool Shown(HWND control) { return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

// Each text of the window's controls that does not fit the room its control gives it.
std::vector<std::string> CutTexts(const Win32FormView& view, std::span<const ControlDef> controls) {
  std::vector<std::string> cuts;
  const int dpi = view.Scale().dpi;
  // Wine's themed box draws its longest captions at the floor factor wider than any of its own
  // measures (text extent, DrawText, the ideal size) tell, so their drawing is looked at only
  // from the next factor up.
  const bool drawnCheck = view.Scale().factor > kMinimumFitFactor + 0.01;
  auto check = [&cuts](std::string_view name, const std::string& text, int needed, int room) {
    if (needed > room)
      cuts.push_back(std::string(name) + ": \"" + text + "\" needs " + std::to_string(needed) +
                     ", has " + std::to_string(room));
  };
  for (const ControlDef& def : controls) {
    HWND control = view.Handle(def.name);
    if (!Shown(control)) continue;
    const Measure measure(control);
    const RECT client = Client(control);
    const std::string name(def.name);
    switch (def.kind) {
      case ControlKind::StaticText:
      case ControlKind::Label:
        // An access key's marker is drawn as an underline, not as a character.
        check(name, WindowText(control), measure.Width(UnmarkedCaption(WindowText(control))),
              client.right);
        check(name + " height", WindowText(control), measure.LineHeight(), client.bottom);
        break;
      case ControlKind::CheckBox:
      case ControlKind::RadioButton: {
        // The box as the common controls draw it, then the gap, then the text.
        const int box = 12 * dpi / 96 + 1;
        check(name, WindowText(control), measure.Width(UnmarkedCaption(WindowText(control))),
              client.right - box - measure.BoxGap());
        check(name + " height", WindowText(control), measure.LineHeight(), client.bottom);
        // Drawn, with room to spare or without, the caption looks the same.
        if (drawnCheck && CutAtItsEdge(control))
          cuts.push_back(name + ": \"" + WindowText(control) + "\" is cut as drawn");
        break;
      }
      case ControlKind::Button: {
        // Inside the button's raised edge on either side.
        const std::string text = view.Caption(def.name);
        check(name, text, measure.Width(text), client.right - 2 * GetSystemMetrics(SM_CXEDGE));
        break;
      }
      case ControlKind::DropDownList: {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        GetComboBoxInfo(control, &info);
        // The box draws its text a pixel inside the field on either side.
        const int field = info.rcItem.right - info.rcItem.left - 2;
        for (const std::string& item : view.Items(def.name))
          check(name, item, measure.Width(item), field);
        break;
      }
      case ControlKind::Edit: {
        if (def.name != kDateEdits[0] && def.name != kDateEdits[1]) break;
        RECT room{};
        SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
        std::string widest;
        for (const std::string& date : ShortDateSamples(testing::FixedRegional()))
          if (measure.Width(date) > measure.Width(widest)) widest = date;
        check(name, widest, measure.Width(widest), room.right - room.left);
        break;
      }
      case ControlKind::HelpMemo: {
        RECT room{};
        SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
        const auto lines = static_cast<int>(SendMessageW(control, EM_GETLINECOUNT, 0, 0));
        check(name, WindowText(control).substr(0, 40), lines * measure.LineHeight(),
              room.bottom - room.top);
        break;
      }
      default:
        break;
    }
  }
  return cuts;
}

std::string Described(const std::vector<std::string>& cuts) {
  std::string all;
  for (const std::string& cut : cuts) all += "\n" + cut;
  return all;
}

class Win32Fit : public ::testing::TestWithParam<double> {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
  }
  void SetUp() override { main_.SetResultsWindow(files_.Form()); }

  FormPlace place_;
  RecordingServices services_;
  Win32FilesMP3 files_{services_};
  Win32Quavora main_{services_, &testing::FixedRegional, [] {}};
};

// The scale the fit rule gives the window at a factor, and the client area and places it
// gets then, as FitToWorkArea gives them.
void ScaleMain(Win32Quavora& window, double factor) {
  Win32FormView& view = window.View();
  const Win32Scale scale{view.Scale().dpi, factor};
  view.Rescale(scale);
  SetClientSize(window.Window(), scale(kQuavoraWindow.clientWidth),
                scale(kQuavoraWindow.clientHeight));
  window.LayOut();
}

void ScaleResults(Win32FilesMP3& window, double factor) {
  Win32FormView& view = window.View();
  const Win32Scale scale{view.Scale().dpi, factor};
  view.Rescale(scale);
  // The window lays its controls out as its client area takes the size (WM_SIZE).
  SetClientSize(window.Window(), scale(kFilesWindow.clientWidth) - 1,
                scale(kFilesWindow.clientHeight));
  SetClientSize(window.Window(), scale(kFilesWindow.clientWidth), scale(kFilesWindow.clientHeight));
}

TEST_P(Win32Fit, NoTextIsCut) {
  const double factor = GetParam();
  ScaleMain(main_, factor);
  std::vector<std::string> cuts = CutTexts(main_.View(), QuavoraControls());
  // The longest notes the help memo shows: what a search left out, and its progress.
  for (const std::string& note :
       {SkipNote({1234, 567, 89}), std::string("Listing: 7,500 MP3 files in 12,345 folders, "
                                               "7,499 read")}) {
    main_.View().SetText(kQuavoraHelpMemo, note);
    for (std::string& cut : CutTexts(main_.View(), QuavoraControls())) cuts.push_back(cut);
  }
  ScaleResults(files_, factor);
  for (std::string& cut : CutTexts(files_.View(), FilesMP3Controls())) cuts.push_back(cut);
  EXPECT_TRUE(cuts.empty()) << "at " << factor << Described(cuts);
}

INSTANTIATE_TEST_SUITE_P(Factors, Win32Fit, ::testing::ValuesIn(kFactors), [](const auto& info) {
  return "f" + std::to_string(static_cast<int>(info.param * 100));
});

// A window that comes to a monitor of another DPI (144, or 96 where the system has 144) lays
// itself out again and repaints the whole of itself and of its controls: nothing of the old
// layout is left to be painted. Wine never sends WM_DPICHANGED, so the test sends it.
TEST_F(Win32Fit, AChangeOfDpiLeavesNothingUnpainted) {
  main_.Show();
  ShowWindow(files_.Window(), SW_SHOW);
  const int before = main_.View().Scale().dpi;
  const int after = before == 144 ? 96 : 144;
  for (HWND window : {main_.Window(), files_.Window()}) {
    UpdateWindow(window);
    RECT suggested{};
    GetWindowRect(window, &suggested);
    suggested.right = suggested.left + MulDiv(suggested.right - suggested.left, after, before);
    suggested.bottom = suggested.top + MulDiv(suggested.bottom - suggested.top, after, before);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(after, after),
                 reinterpret_cast<LPARAM>(&suggested));
    RECT invalid{};
    EXPECT_FALSE(GetUpdateRect(window, &invalid, FALSE)) << WindowText(window);
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (!IsWindowVisible(child)) continue;
      EXPECT_FALSE(GetUpdateRect(child, &invalid, FALSE))
          << WindowText(window) << ": " << GetDlgCtrlID(child) << " " << WindowText(child);
    }
  }
  EXPECT_EQ(main_.View().Scale().dpi, after);
  EXPECT_EQ(files_.View().Scale().dpi, after);
}

}  // namespace
}  // namespace quavora
