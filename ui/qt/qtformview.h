#pragma once

#include <QObject>
#include <QPointer>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "ui/form/controls.h"
#include "ui/form/driventimer.h"
#include "ui/form/formview.h"

class QTimer;
class QWidget;

namespace quavora {

// A window's controls as the rules see them: every widget, menu and menu item, the popup and
// the window itself under its name. Whatever the rules set is set with the object's signals
// blocked, so Qt's toggled and textChanged never echo a value back to the rules.
class QtFormView final : public FormView {
 public:
  // The view of `window`, whose event loop runs posted tasks, whose timer ticks and over which
  // the busy cursor shows.
  explicit QtFormView(QWidget& window) : window_(&window) {}

  void Add(std::string_view name, QObject* object);
  QObject* Find(std::string_view name) const;
  // The window's table, whose controls get the names a screen reader reads (AccessibleName),
  // now and whenever a caption they follow changes.
  void SetTable(std::span<const ControlDef> controls);

  // Test hook: from now on the window's timer ticks only when the test moves this clock.
  DrivenTimer& DriveClock();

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
  std::string FocusedControl() const override;
  void SetBusy(bool busy) override;
  void Post(std::function<void()> task) override;
  void StartTimer(std::chrono::milliseconds interval, std::function<void()> tick) override;
  void StopTimer() override;

 private:
  QObject& Get(std::string_view name) const;
  void NameControls();

  // Set once, before any other thread can post.
  QWidget* const window_;
  std::map<std::string, QPointer<QObject>, std::less<>> objects_;
  std::span<const ControlDef> table_;
  QTimer* timer_ = nullptr;
  bool drivenClock_ = false;
  DrivenTimer drivenTimer_;
};

}  // namespace quavora
