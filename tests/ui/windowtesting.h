#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <QtTest>
#include <stdexcept>
#include <string>

namespace quavora::testing {

// The control of `window` with the object name, failing loudly when there is none.
template <class W>
W* Control(const QObject& window, const QString& name) {
  W* found = window.findChild<W*>(name);
  if (found == nullptr) throw std::runtime_error("no control " + name.toStdString());
  return found;
}

// Picks an entry of a drop-down box with the arrow keys, as a user would, so every step
// reports a pick. Picking the entry already shown goes one step away and back.
inline void Pick(QComboBox* box, int index) {
  if (box->currentIndex() == index) QTest::keyClick(box, index > 0 ? Qt::Key_Up : Qt::Key_Down);
  while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
  while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
}

// Runs the event loop until the main window's search has had its end event; false when it
// did not come within two minutes.
template <class MainWindow>
bool AwaitSearchEnd(const MainWindow& window) {
  return QTest::qWaitFor([&window] { return !window.Searching(); }, 120000);
}

// Deletes the edit's text with the backspace key, one character at a time.
inline void Erase(QLineEdit* edit) {
  edit->end(false);
  while (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
}

}  // namespace quavora::testing
