#include "ui/qt/qtformview.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "ui/form/controls.h"
#include "ui/qt/aboutpopup.h"
#include "ui/qt/keyboard.h"
#include "ui/qt/qttext.h"

namespace quavora {

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

// Adding a name a second time replaces the earlier object without deleting it.
void QtFormView::Add(std::string_view name, QObject* object) {
  objects_[std::string(name)] = object;
}

// The map's std::less<> lets a string_view be looked up without building a string. A null result
// means either an unknown name or an object that has since been destroyed.
QObject* QtFormView::Find(std::string_view name) const {
  const auto it = objects_.find(name);
  return it == objects_.end() ? nullptr : it->second.data();
}

void QtFormView::SetTable(std::span<const ControlDef> controls) {
  table_ = controls;
  NameControls();
}

void QtFormView::NameControls() {
  const ShownCaption shown = [this](std::string_view name) {
    return Find(name) != nullptr ? Caption(name) : std::string();
  };
  for (const ControlDef& def : table_) {
    auto* widget = qobject_cast<QWidget*>(Find(def.name));
    if (widget == nullptr) continue;
    const QString name = Q(AccessibleName(def, shown));
    widget->setAccessibleName(name);
    // The edit of an editable box is read as the box.
    if (auto* box = qobject_cast<QComboBox*>(widget); box != nullptr && box->lineEdit() != nullptr)
      box->lineEdit()->setAccessibleName(name);
    if (!def.accessibleDescription.empty())
      widget->setAccessibleDescription(Q(def.accessibleDescription));
  }
}

// Turns a wrong name into an immediate exception, so callers can use the reference without a null
// check.
QObject& QtFormView::Get(std::string_view name) const {
  QObject* object = Find(name);
  if (object == nullptr) throw std::logic_error("no control " + std::string(name));
  return *object;
}

void QtFormView::SetChecked(std::string_view control, bool checked) {
  QObject& object = Get(control);
  const QSignalBlocker quiet(object);
  if (auto* button = qobject_cast<QAbstractButton*>(&object)) button->setChecked(checked);
  if (auto* action = qobject_cast<QAction*>(&object)) action->setChecked(checked);
  // Tab stops at the radio button the rules selected, as at one the user selected.
  if (auto* radio = qobject_cast<QRadioButton*>(&object); radio != nullptr && checked)
    FollowCheckedRadio(*radio);
}

bool QtFormView::IsChecked(std::string_view control) const {
  QObject& object = Get(control);
  if (auto* button = qobject_cast<QAbstractButton*>(&object)) return button->isChecked();
  if (auto* action = qobject_cast<QAction*>(&object)) return action->isChecked();
  return false;
}

void QtFormView::SetEnabled(std::string_view control, bool enabled) {
  QObject& object = Get(control);
  const QSignalBlocker quiet(object);
  if (auto* widget = qobject_cast<QWidget*>(&object)) widget->setEnabled(enabled);
  if (auto* action = qobject_cast<QAction*>(&object)) action->setEnabled(enabled);
}

// Qt also reports a widget as disabled while an ancestor is disabled, so the answer can be false
// even after SetEnabled(control, true).
bool QtFormView::IsEnabled(std::string_view control) const {
  QObject& object = Get(control);
  if (auto* widget = qobject_cast<QWidget*>(&object)) return widget->isEnabled();
  if (auto* action = qobject_cast<QAction*>(&object)) return action->isEnabled();
  return false;
}

// Signals stay unblocked here on purpose of effect: closing the main window emits Closed from its
// closeEvent, and a blocker on that window would swallow it.
void QtFormView::SetVisible(std::string_view control, bool visible) {
  QObject& object = Get(control);
  if (auto* popup = qobject_cast<AboutPopup*>(&object)) {
    if (visible)
      popup->ShowPopup();
    else
      popup->hide();
    return;
  }
  auto* widget = qobject_cast<QWidget*>(&object);
  // A menu item is a QAction and no widget, so the call leaves it as it is.
  if (widget == nullptr) return;
  if (!widget->isWindow()) {
    widget->setVisible(visible);
  } else if (visible) {
    // A minimised window is restored first, so that showing it always puts it in front.
    if (widget->isMinimized()) widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    widget->show();
    // Calling show on a window that is already visible does not bring it forward, so raise puts it
    // on top and activateWindow asks for the keyboard focus.
    widget->raise();
    widget->activateWindow();
  } else {
    // A window closes as its close button would close it.
    widget->close();
  }
}

// True only if the ancestors are shown too: a child set visible in a window that is still hidden
// reports false until that window is shown.
bool QtFormView::IsVisible(std::string_view control) const {
  auto* widget = qobject_cast<QWidget*>(&Get(control));
  return widget != nullptr && widget->isVisible();
}

void QtFormView::SetText(std::string_view control, const std::string& text) {
  QObject& object = Get(control);
  const QSignalBlocker quiet(object);
  if (auto* edit = qobject_cast<QLineEdit*>(&object)) edit->setText(Q(text));
  // Only an editable combo box takes this text; Qt ignores the call on any other, whose shown text
  // follows the selected index.
  if (auto* box = qobject_cast<QComboBox*>(&object)) box->setEditText(Q(text));
  if (auto* memo = qobject_cast<QPlainTextEdit*>(&object)) memo->setPlainText(Q(text));
  if (auto* popup = qobject_cast<AboutPopup*>(&object)) popup->SetText(Q(text));
}

std::string QtFormView::Text(std::string_view control) const {
  QObject& object = Get(control);
  if (auto* edit = qobject_cast<QLineEdit*>(&object)) return Utf8(edit->text());
  if (auto* box = qobject_cast<QComboBox*>(&object)) return Utf8(box->currentText());
  if (auto* memo = qobject_cast<QPlainTextEdit*>(&object)) return Utf8(memo->toPlainText());
  if (auto* popup = qobject_cast<AboutPopup*>(&object)) return Utf8(popup->Text());
  return {};
}

void QtFormView::SetCaption(std::string_view control, const std::string& caption) {
  QObject& object = Get(control);
  const QSignalBlocker quiet(object);
  if (auto* popup = qobject_cast<AboutPopup*>(&object)) {
    popup->SetTitle(Q(caption));
  } else if (auto* button = qobject_cast<QAbstractButton*>(&object)) {
    button->setText(Q(caption));
  } else if (auto* label = qobject_cast<QLabel*>(&object)) {
    label->setText(Q(caption));
  } else if (auto* action = qobject_cast<QAction*>(&object)) {
    action->setText(Q(caption));
  } else if (auto* widget = qobject_cast<QWidget*>(&object)) {
    widget->setWindowTitle(Q(caption));
  }
  // Names follow the captions they are made of: the boxes of the creation-date option, Stop,
  // the results window's title.
  NameControls();
}

std::string QtFormView::Caption(std::string_view control) const {
  QObject& object = Get(control);
  if (auto* popup = qobject_cast<AboutPopup*>(&object)) return Utf8(popup->Title());
  // Buttons and menu items show their access keys' markers, which are no part of the caption.
  if (auto* button = qobject_cast<QAbstractButton*>(&object))
    return UnmarkedCaption(Utf8(button->text()));
  // A label with a buddy shows its access key's marker as an underline.
  if (auto* label = qobject_cast<QLabel*>(&object))
    return label->buddy() != nullptr ? UnmarkedCaption(Utf8(label->text())) : Utf8(label->text());
  if (auto* action = qobject_cast<QAction*>(&object)) return UnmarkedCaption(Utf8(action->text()));
  if (auto* widget = qobject_cast<QWidget*>(&object)) return Utf8(widget->windowTitle());
  return {};
}

// Replaces the whole content. Refilling a combo box loses its earlier selection, so a wanted index
// has to be set afterwards.
void QtFormView::SetItems(std::string_view control, const std::vector<std::string>& items) {
  QObject& object = Get(control);
  const QSignalBlocker quiet(object);
  QStringList all;
  all.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) all.append(Q(item));
  if (auto* box = qobject_cast<QComboBox*>(&object)) {
    box->clear();
    box->addItems(all);
  }
  // The separator stands only between items: "a" and "b" become "a\nb", which Items reads back as
  // two lines.
  if (auto* memo = qobject_cast<QPlainTextEdit*>(&object)) memo->setPlainText(all.join(u'\n'));
}

std::vector<std::string> QtFormView::Items(std::string_view control) const {
  QObject& object = Get(control);
  std::vector<std::string> items;
  if (auto* box = qobject_cast<QComboBox*>(&object)) {
    for (int i = 0; i < box->count(); ++i) items.push_back(Utf8(box->itemText(i)));
  }
  if (auto* memo = qobject_cast<QPlainTextEdit*>(&object)) {
    // A text document has at least one block, so an empty memo yields one empty string, not an
    // empty vector. An item that itself held a line break comes back as two.
    for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next())
      items.push_back(Utf8(b.text()));
  }
  return items;
}

// An index of -1 leaves the combo box with nothing selected, and SelectedIndex then returns -1,
// the same value it gives for a control that is no combo box.
void QtFormView::SetSelectedIndex(std::string_view control, int index) {
  QObject& object = Get(control);
  const QSignalBlocker quiet(object);
  if (auto* box = qobject_cast<QComboBox*>(&object)) box->setCurrentIndex(index);
}

int QtFormView::SelectedIndex(std::string_view control) const {
  if (auto* box = qobject_cast<QComboBox*>(&Get(control))) return box->currentIndex();
  return -1;
}

MemoSelection QtFormView::Selection(std::string_view memo) const {
  // A highlight over a line break holds U+2029, which no single line holds. The line is that
  // of the highlight's start, wherever the caret stands.
  auto* lines = qobject_cast<QPlainTextEdit*>(&Get(memo));
  if (lines == nullptr) return {};
  const QTextCursor cursor = lines->textCursor();
  const QTextBlock start = lines->document()->findBlock(cursor.selectionStart());
  return {Utf8(cursor.selectedText()), start.isValid() ? start.blockNumber() : 0};
}

void QtFormView::SelectLine(std::string_view memo, int line) {
  auto* lines = qobject_cast<QPlainTextEdit*>(&Get(memo));
  if (lines == nullptr) return;
  const QTextBlock block = lines->document()->findBlockByNumber(line);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  lines->setTextCursor(cursor);
  lines->ensureCursorVisible();
}

std::string QtFormView::FocusedControl() const {
  // The window's focus widget stays while another window is active. A control's inner parts
  // (the edit of an editable box) count as the control.
  for (QObject* at = window_->focusWidget(); at != nullptr; at = at->parent()) {
    for (const auto& [name, object] : objects_)
      if (object.data() == at && at != window_) return name;
  }
  return {};
}

void QtFormView::SetFocus(std::string_view control) {
  // A window that is not active gives the control the focus when it becomes active.
  if (auto* widget = qobject_cast<QWidget*>(&Get(control))) widget->setFocus(Qt::OtherFocusReason);
}

void QtFormView::SetBusy(bool busy) {
  // Over this window only: the other window of the program can still be moved and closed.
  // A disabled control shows the cursor of the window it lies in.
  if (busy)
    window_->setCursor(Qt::WaitCursor);
  else
    window_->unsetCursor();
}

void QtFormView::Post(std::function<void()> task) {
  // Queued to the window's thread; Qt drops what is still queued for a window that goes.
  QMetaObject::invokeMethod(window_, std::move(task), Qt::QueuedConnection);
}

DrivenTimer& QtFormView::DriveClock() {
  if (timer_ != nullptr) timer_->stop();
  drivenClock_ = true;
  return drivenTimer_;
}

void QtFormView::StartTimer(std::chrono::milliseconds interval, std::function<void()> tick) {
  if (drivenClock_) {
    drivenTimer_.Start(interval, std::move(tick));
    return;
  }
  if (timer_ == nullptr) timer_ = new QTimer(window_);
  timer_->disconnect();
  QObject::connect(timer_, &QTimer::timeout, window_, std::move(tick));
  timer_->start(interval);
}

void QtFormView::StopTimer() {
  drivenTimer_.Stop();
  if (timer_ != nullptr) timer_->stop();
}

}  // namespace quavora
