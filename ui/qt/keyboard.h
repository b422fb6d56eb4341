#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "ui/form/controls.h"

class QRadioButton;
class QWidget;

namespace quavora {

class QtFormView;

// The radio buttons of a window as one group that keeps its places in the focus order: Tab
// stops at the checked one only, and an arrow key on either selects the other one and gives
// it the focus.
void MakeRadioGroup(std::span<const ControlDef> controls, const QtFormView& view);

// Lets Tab stop at the button while it is checked, and at none of the others of its window.
void FollowCheckedRadio(QRadioButton& checked);

// A memo of lines that Tab reaches and leaves: reached by Tab or Shift+Tab, its caret goes
// to the start of the first line with nothing highlighted.
void MakeTabbableMemo(QWidget& memo);

// The window's default button, which a focused push button's Return presses as every push
// button's does; Enter in every edit of the window (the editable drop-down boxes' included),
// and wherever else the focus is but on another push button, goes to `enter`, as in a dialog.
void MakeDefaultButton(QWidget& window, const QtFormView& view, std::string_view button,
                       const std::function<void()>& enter);

// The button that Esc presses, wherever the focus is in the window.
void MakeCancelButton(QWidget& window, const QtFormView& view, std::string_view button);

// What Esc does, wherever the focus is in the window (an open list takes its Esc first).
void OnEscape(QWidget& window, std::function<void()> pressed);

}  // namespace quavora
