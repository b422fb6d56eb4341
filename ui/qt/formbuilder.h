#pragma once

#include <Qt>
#include <functional>
#include <span>
#include <string_view>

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

}  // namespace quavora
