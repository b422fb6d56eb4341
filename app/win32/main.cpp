#include "app/win32/program.h"
#include "ui/win32/winapi.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return quavora::RunProgram(); }
