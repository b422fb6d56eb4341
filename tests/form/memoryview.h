#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form/controls.h"
#include "ui/form/formview.h"

namespace quavora::testing {

// A window's controls held in memory, set up from the window's tables as a toolkit would
// build them. The user's actions go through the helpers below, which change a control as
// the user would and then report it; what the rules set is recorded and never reported.
class MemoryView final : public FormView {
 public:
  struct Control {
    bool checked = false;
    bool enabled = true;
    bool visible = false;
    std::string text;
    std::string caption;
    std::vector<std::string> items;
    int selected = kNoSelection;
    MemoSelection selection;
    ControlKind kind = ControlKind::Label;
  };

  // `components` are those without a place of their own, such as the popup.
  MemoryView(const WindowDef& window, std::span<const ControlDef> controls,
             std::span<const MenuItemDef> items = {},
             std::initializer_list<std::string_view> components = {});

  // Where the user's changes are reported: the form's UserChanged.
  std::function<void(std::string_view)> changed;

  void Type(std::string_view edit, const std::string& text);  // appends
  void Erase(std::string_view edit);
  void Pick(std::string_view box, int index);
  void Click(std::string_view control);  // a box, a radio button, a button or a menu item
  // Highlights text that starts in the line (counted from 1).
  void Highlight(std::string_view memo, int line, const std::string& text);

  Control& At(std::string_view name);
  const Control& At(std::string_view name) const;

  // Every value the rules set, as "what name value", in order.
  std::vector<std::string> log;
  bool busy = false;
  std::string focus;             // the control the rules gave the focus last
  std::vector<bool> busyDuring;  // whether the cursor was busy at each SetBusy(false)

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
  MemoSelection Selection(std::string_view memo) const override;
  void SetFocus(std::string_view control) override;
  void SetBusy(bool busy) override;

 private:
  void Report(std::string_view control);

  std::map<std::string, Control, std::less<>> controls_;
};

}  // namespace quavora::testing
