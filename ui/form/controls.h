#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quavora {

// What a window is built from: its controls, each with everything a toolkit needs to make
// and place it. Both windows are described by tables of these, so every toolkit builds the
// same windows from the same data.
enum class ControlKind {
  StaticText,  // a heading
  Label,       // a caption above a control
  RadioButton,
  CheckBox,
  DropDownList,      // pick only
  EditableDropDown,  // pick or type
  Edit,
  Picture,   // clickable
  Memo,      // read-only lines that can be highlighted
  HelpMemo,  // read-only help text on a cream background
  Button,
};

struct Place {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// A character height of 0 keeps the toolkit's default font.
struct FontDef {
  int pixels = 0;
  bool bold = false;
};

inline constexpr int kNoMaxLength = 0;

struct EditKind {
  bool digitsOnly = false;
  bool rightAligned = false;
  int maxLength = kNoMaxLength;
};

inline constexpr int kNoTabStop = 0;
inline constexpr int kNoSelection = -1;
// A caption without an access key: Alt and a letter reach nothing through it.
inline constexpr char kNoAccessKey = 0;

struct ControlDef {
  ControlKind kind = ControlKind::Label;
  std::string_view name{};
  std::string_view caption{};  // the caption, or the text a memo holds
  std::span<const std::string_view> items{};
  int selected = kNoSelection;  // the item shown at start
  Place place{};
  FontDef font{};
  int tabOrder = kNoTabStop;  // position in the keyboard focus order, counted from 1
  std::string_view tooltip{};
  EditKind edit{};
  bool enabled = true;
  bool checked = false;
  char accessKey = kNoAccessKey;  // Alt and this letter press the button
};

struct WindowDef {
  std::string_view name{};
  std::string_view caption{};
  int left = 0;
  int top = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  bool minimizeButton = false;
};

struct MenuDef {
  std::string_view name{};
  std::string_view caption{};
  char accessKey = kNoAccessKey;
};

// An item of a menu; a separator has a name and nothing else.
struct MenuItemDef {
  std::string_view menu{};
  std::string_view name{};
  std::string_view caption{};
  char accessKey = kNoAccessKey;  // the letter that picks the item while its menu is open
  bool checkable = false;
  bool checked = false;
  bool separator = false;
};

// The caption as the toolkits take it: the marker '&' before the first letter of the caption
// that is the access key (in either case), and every '&' of the caption itself doubled.
std::string MarkedCaption(std::string_view caption, char accessKey);
// The caption shown, from one with markers: the marker dropped, a doubled '&' made single.
std::string UnmarkedCaption(std::string_view marked);

// The control of the table with the name, or null.
const ControlDef* FindControl(std::span<const ControlDef> controls, std::string_view name);

}  // namespace quavora
