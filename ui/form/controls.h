#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  Picture,   // a push button that shows a picture and no caption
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

// The suffixes that name the parts of a criterion after its check box: "Artist name
// comparison", "Release year, second value".
inline constexpr std::string_view kComparisonSuffix = " comparison";
inline constexpr std::string_view kSecondValueSuffix = ", second value";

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
  // Alt and this letter (in either case) press the button, select the radio button, toggle
  // the check box, or move the focus to the first control that this one labels (checking a
  // criterion's box on the way). A control that another labels takes that one's key.
  char accessKey = kNoAccessKey;
  // What a screen reader calls the control (AccessibleName): the caption shown by the control
  // named here (of the table, or the window itself) followed by `nameSuffix`; else
  // `accessibleName`; else the control's own caption.
  std::string_view labelledBy{};
  std::string_view nameSuffix{};
  std::string_view accessibleName{};
  std::string_view accessibleDescription{};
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

// The text without the blanks at either end (the captions of the check boxes begin with one).
std::string_view TrimmedBlanks(std::string_view text);

// The control of the table with the name, or null.
const ControlDef* FindControl(std::span<const ControlDef> controls, std::string_view name);

// The controls that `label` labels, in the order of the keyboard focus (those without a tab
// stop last, in table order): a criterion's comparison list and edits for its check box, the
// directory edit for its label.
std::vector<const ControlDef*> LabelledControls(std::span<const ControlDef> controls,
                                                std::string_view label);

// The control whose access key is the letter, in either case, or null.
const ControlDef* ControlWithAccessKey(std::span<const ControlDef> controls, char key);

// The access key a control answers to: its own, or that of the control that labels it.
char EffectiveAccessKey(std::span<const ControlDef> controls, const ControlDef& control);

// The caption a control or the window shows now, without access key markers.
using ShownCaption = std::function<std::string(std::string_view name)>;

// The name a screen reader gives the control, from the captions shown now (see ControlDef).
std::string AccessibleName(const ControlDef& control, const ShownCaption& shown);

}  // namespace quavora
