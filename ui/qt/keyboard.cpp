#include "ui/qt/keyboard.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTextCursor>

#include "ui/qt/qtformview.h"

namespace quavora {

namespace {

bool IsArrow(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

QList<QRadioButton*> RadiosBeside(const QRadioButton& radio) {
  QWidget* parent = radio.parentWidget();
  return parent != nullptr ? parent->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)
                           : QList<QRadioButton*>{};
}

class RadioArrows final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* radio = qobject_cast<QRadioButton*>(watched);
    if (radio == nullptr || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!IsArrow(key->key()) || key->modifiers() & ~Qt::KeypadModifier) return false;
    for (QRadioButton* other : RadiosBeside(*radio)) {
      if (other == radio || !other->isEnabled()) continue;
      // As a click selects it: the other button is deselected, and no rule hears of it.
      other->setChecked(true);
      other->setFocus(Qt::TabFocusReason);
      break;
    }
    return true;
  }
};

class MemoFocus final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* memo = qobject_cast<QPlainTextEdit*>(watched);
    if (memo == nullptr || event->type() != QEvent::FocusIn) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
      QTextCursor start(memo->document());
      memo->setTextCursor(start);
    }
    return false;
  }
};

class EnterAnywhere final : public QObject {
 public:
  EnterAnywhere(QWidget& window, std::function<void()> pressed)
      : QObject(&window), pressed_(std::move(pressed)) {}

 protected:
  // Sees the Enter keys that no control took (a push button takes its own): an edit has told
  // of its own already, and lets the key go on.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!IsEnter(key->key()) || key->modifiers() & ~Qt::KeypadModifier) return false;
    if (qobject_cast<QLineEdit*>(static_cast<QWidget*>(parent())->focusWidget()) != nullptr)
      return false;
    pressed_();
    return true;
  }

 private:
  std::function<void()> pressed_;
};

}  // namespace

void FollowCheckedRadio(QRadioButton& checked) {
  for (QRadioButton* radio : RadiosBeside(checked))
    radio->setFocusPolicy(radio == &checked ? Qt::StrongFocus : Qt::ClickFocus);
}

void MakeRadioGroup(std::span<const ControlDef> controls, const QtFormView& view) {
  for (const ControlDef& def : controls) {
    if (def.kind != ControlKind::RadioButton) continue;
    auto* radio = qobject_cast<QRadioButton*>(view.Find(def.name));
    if (radio == nullptr) continue;
    radio->installEventFilter(new RadioArrows(radio));
    QObject::connect(radio, &QRadioButton::toggled, radio, [radio](bool on) {
      if (on) FollowCheckedRadio(*radio);
    });
    if (radio->isChecked()) FollowCheckedRadio(*radio);
  }
}

void MakeTabbableMemo(QWidget& memo) {
  auto* lines = qobject_cast<QPlainTextEdit*>(&memo);
  if (lines == nullptr) return;
  lines->setTabChangesFocus(true);
  lines->setFocusPolicy(Qt::StrongFocus);
  lines->installEventFilter(new MemoFocus(lines));
}

void MakeDefaultButton(QWidget& window, const QtFormView& view, std::string_view button,
                       const std::function<void()>& enter) {
  auto* target = qobject_cast<QPushButton*>(view.Find(button));
  if (target == nullptr) return;
  target->setAutoDefault(true);
  target->setDefault(true);
  for (QLineEdit* edit : window.findChildren<QLineEdit*>())
    QObject::connect(edit, &QLineEdit::returnPressed, target, enter);
  window.installEventFilter(new EnterAnywhere(window, enter));
}

void MakeCancelButton(QWidget& window, const QtFormView& view, std::string_view button) {
  auto* target = qobject_cast<QPushButton*>(view.Find(button));
  if (target == nullptr) return;
  OnEscape(window, [target] {
    if (target->isEnabled()) target->click();
  });
}

void OnEscape(QWidget& window, std::function<void()> pressed) {
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
  escape->setContext(Qt::WindowShortcut);
  QObject::connect(escape, &QShortcut::activated, &window, std::move(pressed));
}

}  // namespace quavora
