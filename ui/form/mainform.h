#pragma once

#include <span>
#include <string_view>

#include "ui/form/controls.h"

namespace quavora {

// The main window TfQuavora (object fQuavora) as data: its frame, its controls in the order
// they are created, its menus and their items.
inline constexpr WindowDef kQuavoraWindow{
    "fQuavora", "Serach local computer for MP3 files", 9, 11, 966, 719, true};

// Drop-down items have a fixed height, whatever the style would give them.
inline constexpr int kDropDownItemHeight = 23;
inline constexpr int kControlFontPixels = 17;

std::span<const ControlDef> QuavoraControls();
std::span<const MenuDef> QuavoraMenus();
std::span<const MenuItemDef> QuavoraMenuItems();

// The components without a place of their own.
inline constexpr std::string_view kAboutPopup = "pnAbout";
inline constexpr std::string_view kAboutTitle = "Quavora";
inline constexpr std::string_view kAboutText =
    "Search for MP3 files on local computer.\r"
    "Search may be done based on the file properties,\r"
    "as well as on the MP3 tags\r\r";
inline constexpr std::string_view kMainMenu = "mMenu";

}  // namespace quavora
