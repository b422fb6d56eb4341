#pragma once

#include <functional>

namespace quavora {

class Win32FilesMP3;
class Win32Quavora;

// Test hook: what a test does once both windows exist and the main window shows.
using ProgramShown = std::function<void(Win32Quavora& main, Win32FilesMP3& results)>;

// Quavora.exe: the results window, the main window and the message loop until the main window
// has closed; the loop's status. A close that left a run behind (a read that never returns)
// ends the process here and now, without waiting for it: the window has deleted its list files
// already.
int RunProgram(const ProgramShown& shown = {});

}  // namespace quavora
