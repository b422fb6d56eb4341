#include "app/win32/program.h"

#include "platform/regional_system.h"
#include "ui/win32/win32services.h"
#include "ui/win32/win32windows.h"
#include "ui/win32/winapi.h"

namespace quavora {

int RunProgram(const ProgramShown& shown) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // The folder picker is a COM object of the shell.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int status = 0;
  {
    Win32DesktopServices services;
    Win32FilesMP3 fFilesMP3(services);
    // The main window ends the program, also while the results window is still open.
    Win32Quavora fQuavora(services, &SystemRegionalSettings, [] { PostQuitMessage(0); });
    fQuavora.SetResultsWindow(fFilesMP3.Form());
    fQuavora.Show();
    if (shown) shown(fQuavora, fFilesMP3);
    status = RunMessageLoop(fQuavora.Window(), fFilesMP3.Window());
    // The stuck thread holds nothing that needs an orderly end, and the windows' destructors
    // would wait for it.
    if (fQuavora.Form().RunLeftBehind())
      TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  }
  CoUninitialize();
  return status;
}

}  // namespace quavora
