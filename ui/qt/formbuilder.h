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

// Where a drop-down box keeps the height of its items at the window's scale.
inline constexpr char kItemHeightProperty[] = "quavoraItemHeight";

// Makes the widgets of a window's table on `parent`, in table order, named, placed and set as
// the table says (captions widened to their text), registers each with the view and sets the
// keyboard focus order, the radio group, the access keys and the names a screen reader reads.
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

// Hands Alt and the access key of each control that labels others (a criterion's box, the
// directory's label) to `pressed`, with the control's name.
void RouteLabelKeys(std::span<const ControlDef> controls, const QtFormView& view,
                    const std::function<void(std::string_view)>& pressed);

// Lets the named edits show each of the sample texts whole at their place and font size:
// no inner text margins, and, when that is not enough, a narrower face.
void FitEditsToTexts(const QtFormView& view, std::span<const std::string_view> edits,
                     const std::vector<std::string>& samples);

// The room an edit has for its text, inside its frame and its margins.
int TextRoom(const QWidget& edit);

}  // namespace quavora
