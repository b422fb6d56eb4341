#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form/controls.h"
#include "ui/form/driventimer.h"
#include "ui/form/formview.h"

namespace quavora::testing {

// A window's controls held in memory, set up from the window's tables as a toolkit would
// build them. The user's actions go through the helpers below, which change a control as
// the user would and then report it; what the rules set is recorded and never reported.
// The test's thread is the window's: posted tasks wait until the test runs them, and the
// window's clock moves only when the test moves it.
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
    char accessKey = kNoAccessKey;  // as its caption was last set
    bool marked = false;            // a control of the table, whose caption carries its key
  };

  // `components` are those without a place of their own, such as the popup.
  MemoryView(const WindowDef& window, std::span<const ControlDef> controls,
             std::span<const MenuItemDef> items = {},
             std::initializer_list<std::string_view> components = {});

  // Where the user's changes are reported: the form's UserChanged.
  std::function<void(std::string_view)> changed;
  // Where Alt and the key of a control that labels others goes: the form's LabelAccessKey.
  std::function<void(std::string_view)> labelKey;

  void Type(std::string_view edit, const std::string& text);  // appends
  void Erase(std::string_view edit);
  void Pick(std::string_view box, int index);
  void Click(std::string_view control);  // a box, a radio button, a button or a menu item
  // Highlights text that starts in the line (counted from 1).
  void Highlight(std::string_view memo, int line, const std::string& text);
  // The user moves the keyboard focus to the control (Tab, a click).
  void MoveFocus(std::string_view control);
  // Alt and the letter, as a toolkit takes it: a button is clicked, a radio button selected,
  // a check box toggled (each focused), and a control that labels others goes to `labelKey`.
  // False when no enabled control of the table has the key.
  bool PressAccessKey(char key);

  Control& At(std::string_view name);
  const Control& At(std::string_view name) const;

  // Runs the tasks posted so far, in order; false when there were none.
  bool RunPosted();
  // Waits until a task is posted (from any thread), then runs what is posted; false when
  // none came within `patience`.
  bool AwaitPosted(std::chrono::milliseconds patience = std::chrono::minutes(2));
  // Moves the window's clock on, as time passing would.
  void AdvanceClock(std::chrono::milliseconds time) { timer_.Advance(time); }
  bool TimerRunning() const { return timer_.Running(); }

  // Every value the rules set, as "what name value", in order.
  std::vector<std::string> log;
  bool busy = false;
  std::string focus;             // the control that has the focus: the rules' or the user's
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
  void SelectLine(std::string_view memo, int line) override;
  void SetFocus(std::string_view control) override;
  std::string FocusedControl() const override { return focus; }
  void SetBusy(bool busy) override;
  void Post(std::function<void()> task) override;
  void StartTimer(std::chrono::milliseconds interval, std::function<void()> tick) override;
  void StopTimer() override;

 private:
  void Report(std::string_view control);

  std::span<const ControlDef> table_;
  std::map<std::string, Control, std::less<>> controls_;
  std::mutex postedMutex_;
  std::condition_variable postedArrived_;
  std::deque<std::function<void()>> posted_;
  DrivenTimer timer_;
};

}  // namespace quavora::testing
