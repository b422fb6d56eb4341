#pragma once

#include "ui/win32/winapi.h"

namespace quavora {

struct Win32Scale;

// The About popup: a small borderless window in cream with a bold title, a text and its own
// close control, which hides it. Its children carry these identifiers.
inline constexpr int kPopupTitleId = 1;
inline constexpr int kPopupTextId = 2;
inline constexpr int kPopupCloseId = 3;

// Makes the popup, hidden, near the top right corner of its owner's client area.
HWND CreateAboutPopup(HWND owner, const Win32Scale& scale, HFONT titleFont, HFONT textFont);

// The fonts of the popup at another scale; its size follows them.
void SetAboutPopupFonts(HWND popup, const Win32Scale& scale, HFONT titleFont, HFONT textFont);

// Makes the popup as large as its title and text need, each line of the text whole, and puts
// it near the top right corner of its owner's client area.
void SizeAboutPopup(HWND popup, const Win32Scale& scale);

}  // namespace quavora
