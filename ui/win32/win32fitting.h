#pragma once

#include <functional>

#include "ui/form/controls.h"
#include "ui/form/placement.h"
#include "ui/win32/win32formview.h"
#include "ui/win32/winapi.h"

namespace quavora {

// A drop-down box's window is that of its closed box plus the list it opens.
inline constexpr int kListRoom = 200;

// Gives the window's client area the size, its frame grown or shrunk around it.
void SetClientSize(HWND window, int width, int height);

// What the system adds around a window's client area at the DPI: title bar, borders and its
// menu bar (AdjustWindowRectExForDpi where Windows has it, AdjustWindowRectEx before).
FrameMargins NonClientFrame(HWND window, int dpi);

// Fits a window into its monitor's work area (rcWork) by the fit rule, at the DPI, from where
// it stands: a new scale goes to the view, and `layOut` places the controls once the window
// has its new size.
void FitToWorkArea(HWND window, Win32FormView& view, const WindowDef& def, bool mayShrink, int dpi,
                   const std::function<void()>& layOut);

// Fits the window each time it is shown, for the DPI of a monitor it moved to, and when the
// work area changes; true when the message is done with.
bool Refits(HWND window, const Win32FormView& view, UINT message, WPARAM wParam, LPARAM lParam,
            const std::function<void(int)>& fit);

}  // namespace quavora
