#pragma once

#include "ui/form/controls.h"
#include "ui/form/layout.h"
#include "ui/win32/winapi.h"

namespace quavora {

// Positions and font heights are laid out for 96 dots per inch and scaled by the window's
// DPI, and by the window's own factor when the fit rule had to make it smaller.
struct Win32Scale {
  int dpi = 96;
  double factor = 1;
  double Value() const { return dpi / 96.0 * factor; }
  int operator()(int value) const { return ScaledLength(value, Value()); }
  Place operator()(const Place& place) const { return ScaledPlace(place, Value()); }
  bool operator==(const Win32Scale&) const = default;
};

// The system's DPI, which wine takes from its prefix's LogPixels.
int SystemDpi();

// The window's own DPI: GetDpiForWindow where Windows has it (10 and later), the system's
// before.
int WindowDpi(HWND window);

}  // namespace quavora
