#pragma once

#include "ui/form/controls.h"

namespace quavora {

// What the window manager adds around a window's client area; nothing without one.
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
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

}  // namespace quavora
