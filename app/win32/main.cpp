#include "platform/regional_system.h"
#include "ui/win32/win32services.h"
#include "ui/win32/win32windows.h"
#include "ui/win32/winapi.h"

namespace {

// Held while the program runs, so that the setup can tell it runs and does not replace it
// (app/win32/quavora.nsi opens it by this name).
constexpr wchar_t kRunningMutex[] = L"Local\\Quavora";

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  HANDLE running = CreateMutexW(nullptr, FALSE, kRunningMutex);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // The folder picker is a COM object of the shell.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int status = 0;
  {
    quavora::Win32DesktopServices services;
    quavora::Win32FilesMP3 fFilesMP3(services);
    // The main window ends the program, also while the results window is still open.
    quavora::Win32Quavora fQuavora(services, &quavora::SystemRegionalSettings,
                                   [] { PostQuitMessage(0); });
    fQuavora.SetResultsWindow(fFilesMP3.Form());
    fQuavora.Show();
    status = quavora::RunMessageLoop(fQuavora.Window(), fFilesMP3.Window());
  }
  CoUninitialize();
  if (running != nullptr) CloseHandle(running);
  return status;
}
