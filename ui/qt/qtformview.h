#pragma once

#include <QObject>
#include <QPointer>
#include <map>
#include <string>
#include <string_view>

#include "ui/form/formview.h"

namespace quavora {

// A window's controls as the rules see them: every widget, menu item, the popup and the
// window itself under its name. Whatever the rules set is set with the object's signals
// blocked, so Qt's toggled and textChanged never echo a value back to the rules.
class QtFormView final : public FormView {
 public:
  void Add(std::string_view name, QObject* object);
  QObject* Find(std::string_view name) const;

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
  QObject& Get(std::string_view name) const;

  std::map<std::string, QPointer<QObject>, std::less<>> objects_;
};

}  // namespace quavora
