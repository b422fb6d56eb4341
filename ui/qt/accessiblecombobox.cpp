#include "ui/qt/accessiblecombobox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace quavora {

namespace {

class NamedComboBox final : public QAccessibleWidget {
 public:
  explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value)
      return Box()->isEditable() && Box()->lineEdit() != nullptr ? Box()->lineEdit()->text()
                                                                 : Box()->currentText();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = Box()->view() != nullptr && Box()->view()->isVisible();
    state.editable = Box()->isEditable();
    return state;
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction())
      Box()->showPopup();
    else
      QAccessibleWidget::doAction(action);
  }

 private:
  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

constexpr char kNamedProperty[] = "quavoraReadByItsName";

QAccessibleInterface* NamedBoxes(const QString& className, QObject* object) {
  auto* box = qobject_cast<QComboBox*>(object);
  if (className != QLatin1String("QComboBox") || box == nullptr ||
      !box->property(kNamedProperty).toBool())
    return nullptr;
  return new NamedComboBox(box);
}

}  // namespace

void ReadByItsAccessibleName(QComboBox& box) {
  // The factory installed last is asked first, before the one of Qt's own widgets.
  static const bool installed = [] {
    QAccessible::installFactory(&NamedBoxes);
    return true;
  }();
  (void)installed;
  box.setProperty(kNamedProperty, true);
}

}  // namespace quavora
