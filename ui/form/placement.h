#pragma once

#include "ui/form/controls.h"

namespace quavora {

// What the window manager adds around a window's client area; nothing without one.
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const FrameMargins&) const = default;
};

// Where a window goes: the top-left corner of its frame and the size of its client area.
struct WindowPlacement {
  int left = 0;
  int top = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  bool operator==(const WindowPlacement&) const = default;
};

// A window's place as the table gives it: the frame's corner and the client area's size.
constexpr WindowPlacement SpecifiedPlacementOf(const WindowDef& window) {
  return {window.left, window.top, window.clientWidth, window.clientHeight};
}

// Fits a window into the screen's available area. A place and size that fit stay as they are;
// otherwise the window moves up and left until it fits. A window still too large shrinks to
// the area when it may; one that may not keeps its size with its top-left corner in the area,
// so its title bar stays within reach.
WindowPlacement FitPlacement(const WindowPlacement& wanted, const FrameMargins& frame,
                             const Place& available, bool mayShrink);

// A window never scales below this: its 17-pixel font stays at 10 pixels at least. A work
// area of 1024 x 560 (a 1024 x 600 screen under a 40-pixel taskbar) needs about 0.7.
inline constexpr double kMinimumFitFactor = 0.6;

// What fitting a window is asked. Lengths of the screen are device pixels; the natural client
// size is in the tables' units, which `systemScale` turns into device pixels (DPI / 96 in
// Win32; 1 in Qt, whose logical pixels already carry the system's scale). The frame is what
// does not scale with the window: title bar, borders and a menu bar.
struct FitRequest {
  int left = 0;  // where the frame's corner stands now
  int top = 0;
  int naturalWidth = 0;
  int naturalHeight = 0;
  double systemScale = 1;
  FrameMargins frame{};
  Place available{};
  bool mayShrink = false;
};

struct FittedWindow {
  double factor = 1;  // 1 or less: the window's own scale on top of the system's
  WindowPlacement placement{};
  bool operator==(const FittedWindow&) const = default;
};

// The one fit rule of both windows: a window whose frame does not fit the available area is
// scaled as a whole by one factor, never above 1, so that it fits; then it keeps its place
// where it fits, else moves up and left (FitPlacement). Below kMinimumFitFactor it stops
// shrinking and the placement rule decides.
FittedWindow FitWindow(const FitRequest& request);

}  // namespace quavora
