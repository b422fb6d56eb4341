#pragma once

#include <Qt>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form/controls.h"

class QMenuBar;
class QObject;
class QWidget;

namespace quavora {

class QtFormView;

// A title bar with a close button, and with the system menu and a minimise button when the
// window has one; never a maximise button.
Qt::WindowFlags WindowFlags(const WindowDef& window);

// Makes the widgets of a window's table on `parent`, in table order, named, placed and set as
// the table says, registers each with the view and sets the keyboard focus order.
void BuildControls(QWidget& parent, std::span<const ControlDef> controls, QtFormView& view);

// Makes the menus and their items on the menu bar and registers every item with the view.
void BuildMenus(QMenuBar& bar, std::span<const MenuDef> menus, std::span<const MenuItemDef> items,
                QtFormView& view);

// Reports what the user does to the named controls: a check box's new check mark, a
// comparison picked, an edit's or an editable box's new text, a click on a button, a picture
// or a menu item. Radio buttons and memos report nothing.
void RouteUserChanges(std::span<const ControlDef> controls, std::span<const MenuItemDef> items,
                      const QtFormView& view, const QObject& receiver,
                      const std::function<void(std::string_view)>& changed);

// Fits the window into the available area of its screen by the placement rule, from where it
// stands now and with the frame the window manager has given it.
void FitToScreen(QWidget& window, bool mayShrink);

// The button that Enter presses: on itself when it has the focus, and in every edit of the
// window, the editable drop-down boxes' included.
void MakeDefaultButton(QWidget& window, const QtFormView& view, std::string_view button);

// The button that Esc presses, wherever the focus is in the window.
void MakeCancelButton(QWidget& window, const QtFormView& view, std::string_view button);

// Lets the named edits show each of the sample texts whole at their place and font size:
// no inner text margins, and, when that is not enough, a narrower face.
void FitEditsToTexts(const QtFormView& view, std::span<const std::string_view> edits,
                     const std::vector<std::string>& samples);

// The room an edit has for its text, inside its frame and its margins.
int TextRoom(const QWidget& edit);

}  // namespace quavora
