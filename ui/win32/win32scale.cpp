#include "ui/win32/win32scale.h"

namespace quavora {

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND window) {
  using GetDpi = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<GetDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const int dpi = getDpiForWindow != nullptr && window != nullptr
                      ? static_cast<int>(getDpiForWindow(window))
                      : 0;
  return dpi > 0 ? dpi : SystemDpi();
}

}  // namespace quavora
