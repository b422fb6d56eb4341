#pragma once

#include "ui/win32/winapi.h"

namespace quavora {

// Whether the message is Esc pressed anywhere in the window, its memo included: a multi-line
// edit keeps every key to itself, so the loop hands Esc to the window first.
bool IsEscapeIn(HWND window, const MSG& msg);
// Hands Esc pressed in either window to that window's frame as its IDCANCEL, whatever has the
// focus (a control just disabled, or none), but to a drop-down box whose list is open; true
// when it did.
bool RouteEscape(HWND mainWindow, HWND filesWindow, const MSG& msg);

}  // namespace quavora
