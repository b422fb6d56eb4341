#include "app/win32/program.h"
#include "ui/win32/winapi.h"

namespace {

// Held while the program runs, so that the setup can tell it runs and does not replace it
// (app/win32/quavora.nsi opens it by this name).
constexpr wchar_t kRunningMutex[] = L"Local\\Quavora";

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  HANDLE running = CreateMutexW(nullptr, FALSE, kRunningMutex);
  const int status = quavora::RunProgram();
  if (running != nullptr) CloseHandle(running);
  return status;
}
