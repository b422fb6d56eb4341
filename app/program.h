#pragma once

#include <functional>

namespace quavora {

class TfFilesMP3;
class TfQuavora;

// Test hook: what a test does once both windows exist and the main window shows.
using ProgramShown = std::function<void(TfQuavora& main, TfFilesMP3& results)>;

// The program in the QApplication that the caller made: the main window, the hidden results
// window and the event loop until the main window has closed; the loop's status. A close that
// left a run behind (a read that never returns) ends the process here and now, without waiting
// for it: the window has deleted its list files already.
int RunProgram(const ProgramShown& shown = {});

}  // namespace quavora
