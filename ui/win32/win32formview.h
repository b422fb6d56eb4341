#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "ui/form/controls.h"
#include "ui/form/formview.h"
#include "ui/win32/winapi.h"

namespace quavora {

// How a named thing of a window is held: a child control of a table, a menu item, the window
// itself or the About popup.
enum class Win32Part { Control, MenuItem, Window, Popup };

// Positions and font heights are laid out for 96 dots per inch and scaled by the system's.
struct Win32Scale {
  int dpi = 96;
  int operator()(int value) const { return MulDiv(value, dpi, 96); }
};

// A window's controls as the rules see them: every control, menu item, the popup and the
// window itself under its name. Whatever the rules set is set with the notifications muted,
// so an edit's EN_CHANGE after WM_SETTEXT never echoes a value back to the rules.
class Win32FormView final : public FormView {
 public:
  using Changed = std::function<void(std::string_view)>;

  Win32FormView() = default;
  Win32FormView(const Win32FormView&) = delete;
  Win32FormView& operator=(const Win32FormView&) = delete;
  ~Win32FormView() override;

  // Makes the controls of the table on `window`, named, placed, set and in tab order as the
  // table says, and the menus when there are any; `changed` hears what the user does.
  void Build(HWND window, std::span<const ControlDef> controls, std::span<const MenuDef> menus,
             std::span<const MenuItemDef> items, Changed changed);
  void AddWindow(std::string_view name, HWND window);
  void AddPopup(std::string_view name, HWND popup, std::string_view title);

  // A WM_COMMAND to the window; true when it was one of the view's controls or menu items.
  bool OnCommand(WPARAM wParam, LPARAM lParam);
  // Colours of the help text's and the popup's cream; null brush when the view has none.
  HBRUSH OnColor(HDC dc, HWND control);
  // Paints the folder picture.
  bool OnDrawItem(const DRAWITEMSTRUCT& item);
  bool Busy() const { return busy_ > 0; }

  HWND Handle(std::string_view name) const;
  int MenuId(std::string_view name) const;
  const Win32Scale& Scale() const { return scale_; }
  // The system's message face at the height and weight, made once and kept with the view.
  HFONT Font(const FontDef& def);

  void SetChecked(std::string_view control, bool checked) override;
  bool IsChecked(std::string_view control) const override;
  void SetEnabled(std::string_view control, bool enabled) override;
  bool IsEnabled(std::string_view control) const override;
  void SetVisible(std::string_view control, bool visible) override;
  bool IsVisible(std::string_view control) const override;
  void SetText(std::string_view control, const std::string& text) override;
  std::string Text(std::string_view control) const override;
  void SetCaption(std::string_view control, const std::string& caption) override;
  std::string Caption(std::string_view control) const override;
  void SetItems(std::string_view control, const std::vector<std::string>& items) override;
  std::vector<std::string> Items(std::string_view control) const override;
  void SetSelectedIndex(std::string_view control, int index) override;
  int SelectedIndex(std::string_view control) const override;
  std::string SelectedText(std::string_view control) const override;
  void SetBusy(bool busy) override;

 private:
  struct Entry {
    Win32Part part = Win32Part::Control;
    ControlKind kind = ControlKind::Label;
    HWND hwnd = nullptr;
    int id = 0;
    bool checkable = false;
    std::string title;  // the popup's
    std::string text;   // the popup's, as the rules gave it
  };

  const Entry& Get(std::string_view name) const;
  Entry& Get(std::string_view name);
  void MakeControl(HWND window, const ControlDef& def, int id);
  void MakeMenus(HWND window, std::span<const MenuDef> menus, std::span<const MenuItemDef> items);

  std::map<std::string, Entry, std::less<>> entries_;
  std::map<int, std::string> byId_;
  std::map<std::pair<int, bool>, HFONT> fonts_;
  HMENU menuBar_ = nullptr;
  HBRUSH cream_ = nullptr;
  HBRUSH popupBrush_ = nullptr;
  Changed changed_;
  Win32Scale scale_;
  int muted_ = 0;
  int busy_ = 0;
};

// The system's DPI, which wine takes from its prefix's LogPixels.
int SystemDpi();

// The text of a window, UTF-8.
std::string WindowText(HWND window);

}  // namespace quavora
