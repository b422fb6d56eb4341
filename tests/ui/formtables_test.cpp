// The Qt widgets of both windows are built as their tables say.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "form/recordingservices.h"
#include "support/tempdir.h"
#include "ui/form/filesform.h"
#include "ui/form/mainform.h"
#include "ui/qt/folderpicture.h"
#include "ui/qt/mainwindow.h"
#include "ui/qt/mp3files.h"
#include "windowtesting.h"

using quavora::ControlDef;
using quavora::ControlKind;

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Tells whether a widget has the Qt class that its table kind calls for; qobject_cast gives null
// for any other class. A new kind needs a case here, or its controls fail the check through the
// final return.
bool OfKind(QWidget* widget, ControlKind kind) {
  switch (kind) {
    case ControlKind::StaticText:
    case ControlKind::Label:
      return qobject_cast<QLabel*>(widget) != nullptr;
    case ControlKind::RadioButton:
      return qobject_cast<QRadioButton*>(widget) != nullptr;
    case ControlKind::CheckBox:
      return qobject_cast<QCheckBox*>(widget) != nullptr;
    case ControlKind::DropDownList:
    case ControlKind::EditableDropDown: {
      auto* box = qobject_cast<QComboBox*>(widget);
      // Both drop-down kinds are combo boxes, so only the editable flag tells them apart.
      return box != nullptr && box->isEditable() == (kind == ControlKind::EditableDropDown);
    }
    case ControlKind::Edit:
      return qobject_cast<QLineEdit*>(widget) != nullptr;
    case ControlKind::Picture:
      return qobject_cast<quavora::FolderPicture*>(widget) != nullptr;
    case ControlKind::Memo:
    case ControlKind::HelpMemo:
      // The class alone is not enough for the two memo kinds: the text must also be read-only.
      return qobject_cast<QPlainTextEdit*>(widget) != nullptr &&
             qobject_cast<QPlainTextEdit*>(widget)->isReadOnly();
    case ControlKind::Button:
      return qobject_cast<QPushButton*>(widget) != nullptr;
  }
  return false;
}

void CheckAgainstTable(const QWidget& window, std::span<const ControlDef> controls) {
  for (const ControlDef& def : controls) {
    const QString name = Q(def.name);
    auto* widget = quavora::testing::Control<QWidget>(window, name);
    QVERIFY2(OfKind(widget, def.kind), qPrintable(name));
    QCOMPARE(widget->pos(), QPoint(def.place.left, def.place.top));
    QCOMPARE(widget->height(), def.place.height);
    QVERIFY2(widget->width() >= def.place.width, qPrintable(name));
    QCOMPARE(widget->isEnabled(), def.enabled);
    QCOMPARE(widget->toolTip(), Q(def.tooltip));
    // A comparison list takes a smaller height where one of its entries would be cut
    // (textfit_test); every other control the table's.
    if (def.kind == ControlKind::DropDownList && def.font.pixels != 0)
      QVERIFY2(widget->font().pixelSize() <= def.font.pixels, qPrintable(name));
    else if (def.font.pixels != 0)
      QCOMPARE(widget->font().pixelSize(), def.font.pixels);
    QCOMPARE(widget->font().bold(), def.font.bold);
    // Of the radio buttons, Tab stops at the checked one only.
    const bool tabStop = def.tabOrder != quavora::kNoTabStop &&
                         (def.kind != ControlKind::RadioButton || def.checked);
    QCOMPARE(bool(widget->focusPolicy() & Qt::TabFocus), tabStop);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      QCOMPARE(button->isChecked(), def.checked);
      QCOMPARE(button->text(), Q(quavora::MarkedCaption(def.caption, def.accessKey)));
    }
    if (auto* label = qobject_cast<QLabel*>(widget))
      QCOMPARE(label->text(), Q(quavora::MarkedCaption(def.caption, def.accessKey)));
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      QCOMPARE(edit->validator() != nullptr, def.edit.digitsOnly);
      QCOMPARE(bool(edit->alignment() & Qt::AlignRight), def.edit.rightAligned);
      QCOMPARE(edit->maxLength(),
               def.edit.maxLength == quavora::kNoMaxLength ? 32767 : def.edit.maxLength);
    }
    if (auto* box = qobject_cast<QComboBox*>(widget); box && !def.items.empty()) {
      QCOMPARE(box->count(), static_cast<int>(def.items.size()));
      for (int i = 0; i < box->count(); ++i)
        QCOMPARE(box->itemText(i), Q(def.items[static_cast<std::size_t>(i)]));
      QCOMPARE(box->currentIndex(), def.selected);
    }
    if (def.kind == ControlKind::HelpMemo)
      QCOMPARE(qobject_cast<QPlainTextEdit*>(widget)->toPlainText(), Q(def.caption));
  }
}

}  // namespace

class FormTablesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<quavora::testing::TempDir> work_;

 private slots:
  void initTestCase() {
    // QtTest runs this slot before the others, so the current directory has changed by the time a
    // window is built.
    work_ = std::make_unique<quavora::testing::TempDir>();
    QVERIFY(QDir::setCurrent(QString::fromStdString(work_->Str())));
  }

  void mainWindowFollowsItsTable() {
    quavora::testing::RecordingServices services;
    quavora::TfQuavora window(services);
    QCOMPARE(window.objectName(), Q(quavora::kQuavoraWindow.name));
    QCOMPARE(window.windowTitle(), Q(quavora::kQuavoraWindow.caption));
    CheckAgainstTable(window, quavora::QuavoraControls());
    for (const quavora::MenuItemDef& item : quavora::QuavoraMenuItems()) {
      auto* action = quavora::testing::Control<QAction>(window, Q(item.name));
      QCOMPARE(action->isSeparator(), item.separator);
      QCOMPARE(action->text(), Q(quavora::MarkedCaption(item.caption, item.accessKey)));
      QCOMPARE(action->isCheckable(), item.checkable);
      QCOMPARE(action->isChecked(), item.checked);
    }
  }

  void resultsWindowFollowsItsTable() {
    quavora::testing::RecordingServices services;
    quavora::TfFilesMP3 window(services);
    QCOMPARE(window.objectName(), Q(quavora::kFilesWindow.name));
    QCOMPARE(window.windowTitle(), Q(quavora::kFilesWindow.caption));
    // geometry() leaves out the window frame, so it can be compared with the client size. The
    // window is not shown here, so no window manager has moved or resized it.
    QCOMPARE(window.geometry(),
             QRect(quavora::kFilesWindow.left, quavora::kFilesWindow.top,
                   quavora::kFilesWindow.clientWidth, quavora::kFilesWindow.clientHeight));
    CheckAgainstTable(window, quavora::FilesMP3Controls());
  }
};

QTEST_MAIN(FormTablesTest)
#include "formtables_test.moc"
