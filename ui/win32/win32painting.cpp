#include <initializer_list>
#include <vector>

#include "ui/win32/win32formview.h"

namespace quavora {

namespace {

constexpr COLORREF kCreamColor = RGB(255, 251, 240);

}  // namespace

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
  if (item.CtlType != ODT_BUTTON) return false;
  // The picture of the Qt view: a small window frame, a light body under a blue title bar,
  // and a yellow folder in it; drawn on a 36 x 36 grid scaled to the button, one pixel down
  // and right while it is pressed, as a push button's face moves.
  RECT r = item.rcItem;
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  if (item.itemState & ODS_SELECTED) OffsetRect(&r, 1, 1);
  const double sx = (r.right - r.left) / 36.0;
  const double sy = (r.bottom - r.top) / 36.0;
  auto x = [&](double at) { return r.left + static_cast<int>(at * sx + 0.5); };
  auto y = [&](double at) { return r.top + static_cast<int>(at * sy + 0.5); };
  HDC dc = item.hDC;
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
  // The focus, as a push button shows it: a dotted frame.
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
  return true;
}

}  // namespace quavora
