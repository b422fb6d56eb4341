#pragma once

class QWidget;

namespace quavora {

// A window made of a plain QWidget is read as a window, by its title. Qt's own reading gives
// such a widget the role of a filler, so a screen reader neither announces it as a window nor
// reads its title when it comes up. Called as the window is made, before anything reads it.
void ReadAsAWindow(QWidget& window);

}  // namespace quavora
