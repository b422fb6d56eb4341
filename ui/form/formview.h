#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quavora {

// What is highlighted in a memo: the text between the start and the end of the highlight,
// line breaks included, and the line it starts in, counted from 0.
struct MemoSelection {
  std::string text;
  int startLine = 0;
};

// A window as the rules see it: its controls by name (those of the window's table, the menus
// and their items, and the window itself for its caption and visibility), its event loop and
// its clock. A view reports to the rules
// only what the user did; what the rules set here is never reported back, so the rules run
// their own follow-on rules.
class FormView {
 public:
  virtual ~FormView() = default;

  // Check boxes, radio buttons (selecting one deselects the other) and checkable menu items.
  virtual void SetChecked(std::string_view control, bool checked) = 0;
  virtual bool IsChecked(std::string_view control) const = 0;

  virtual void SetEnabled(std::string_view control, bool enabled) = 0;
  virtual bool IsEnabled(std::string_view control) const = 0;

  // Showing a window brings it to the front without waiting for it: a minimised window is
  // restored, shown, raised and activated.
  virtual void SetVisible(std::string_view control, bool visible) = 0;
  virtual bool IsVisible(std::string_view control) const = 0;

  // What an edit, a drop-down box, a memo or the popup holds.
  virtual void SetText(std::string_view control, const std::string& text) = 0;
  virtual std::string Text(std::string_view control) const = 0;

  // The caption of a check box, a button, a window or the popup's title. A button's caption
  // is set with its access key's marker ('&', as MarkedCaption writes it) and read without.
  virtual void SetCaption(std::string_view control, const std::string& caption) = 0;
  virtual std::string Caption(std::string_view control) const = 0;

  // The items of a drop-down box, or the lines of a memo.
  virtual void SetItems(std::string_view control, const std::vector<std::string>& items) = 0;
  virtual std::vector<std::string> Items(std::string_view control) const = 0;

  // The position of the item a drop-down box shows, counted from 0; -1 for none.
  virtual void SetSelectedIndex(std::string_view control, int index) = 0;
  virtual int SelectedIndex(std::string_view control) const = 0;

  // The highlight of a memo; one over a line break holds a character that no single line
  // holds.
  virtual MemoSelection Selection(std::string_view memo) const = 0;

  // Highlights a whole line of a memo (counted from 0), without its line break, and shows it.
  virtual void SelectLine(std::string_view memo, int line) = 0;

  // Gives the control the keyboard focus, now or as soon as its window is active.
  virtual void SetFocus(std::string_view control) = 0;
  // The control of the window that has the keyboard focus, or that had it last while the
  // window is not active; empty when none has.
  virtual std::string FocusedControl() const = 0;

  // The busy cursor over the window while a search runs.
  virtual void SetBusy(bool busy) = 0;

  // Runs the task on the window's thread, from its event loop, after what waits there already;
  // any thread may post one. A task still waiting when the window goes is dropped.
  virtual void Post(std::function<void()> task) = 0;
  // Runs `tick` on the window's thread each time `interval` has passed on the window's clock,
  // until StopTimer or the next StartTimer: the window has one such timer.
  virtual void StartTimer(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
  virtual void StopTimer() = 0;
};

}  // namespace quavora
