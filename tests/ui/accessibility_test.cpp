// Both Qt windows as a screen reader reads them: every control's accessible name, control by
// control, against the name the window table gives it, and the role its kind has.
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <map>
#include <memory>
#include <string>

#include "form/recordingservices.h"
#include "support/tempdir.h"
#include "ui/form/filesform.h"
#include "ui/form/mainform.h"
#include "ui/qt/mainwindow.h"
#include "ui/qt/mp3files.h"
#include "windowtesting.h"

using quavora::ControlDef;
using quavora::ControlKind;
using quavora::testing::Control;

namespace {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QAccessible::Role RoleOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::StaticText:
    case ControlKind::Label:
      return QAccessible::StaticText;
    case ControlKind::RadioButton:
      return QAccessible::RadioButton;
    case ControlKind::CheckBox:
      return QAccessible::CheckBox;
    case ControlKind::DropDownList:
    case ControlKind::EditableDropDown:
      return QAccessible::ComboBox;
    case ControlKind::Edit:
    case ControlKind::Memo:
    case ControlKind::HelpMemo:
      return QAccessible::EditableText;
    case ControlKind::Picture:
    case ControlKind::Button:
      return QAccessible::Button;
  }
  return QAccessible::NoRole;
}

// The captions as the table gives them, some replaced, and the window's title.
quavora::ShownCaption Captions(std::span<const ControlDef> controls,
                               const quavora::WindowDef& window, const QString& title,
                               const std::map<std::string, std::string>& replaced = {}) {
  return [=](std::string_view name) {
    if (name == window.name) return title.toStdString();
    if (const auto it = replaced.find(std::string(name)); it != replaced.end()) return it->second;
    const ControlDef* def = quavora::FindControl(controls, name);
    return def != nullptr ? std::string(def->caption) : std::string();
  };
}

// Reads each control of the table through QAccessible as a screen reader would.
void ReadAsAScreenReader(const QWidget& window, std::span<const ControlDef> controls,
                         const quavora::ShownCaption& shown) {
  for (const ControlDef& def : controls) {
    auto* widget = Control<QWidget>(window, Q(def.name));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(widget);
    QVERIFY2(read != nullptr, qPrintable(Q(def.name)));
    QCOMPARE(read->text(QAccessible::Name), Q(quavora::AccessibleName(def, shown)));
    QCOMPARE(read->role(), RoleOf(def.kind));
    if (!def.accessibleDescription.empty())
      QCOMPARE(read->text(QAccessible::Description), Q(def.accessibleDescription));
    if (def.kind == ControlKind::Memo || def.kind == ControlKind::HelpMemo) {
      QVERIFY2(read->state().readOnly, qPrintable(Q(def.name)));
      QVERIFY2(read->state().multiLine, qPrintable(Q(def.name)));
    }
  }
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

  std::unique_ptr<quavora::testing::TempDir> work_;

 private slots:
  void initTestCase() {
    work_ = std::make_unique<quavora::testing::TempDir>();
    QVERIFY(QDir::setCurrent(QString::fromStdString(work_->Str())));
  }

  void mainWindowControlsHaveTheirTablesNames() {
    quavora::testing::RecordingServices services;
    quavora::TfQuavora window(services);
    window.show();
    QCOMPARE(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
    QCOMPARE(QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Name),
             window.windowTitle());
    ReadAsAScreenReader(
        window, quavora::QuavoraControls(),
        Captions(quavora::QuavoraControls(), quavora::kQuavoraWindow, window.windowTitle()));
    // A comparison list is read by its criterion, its item is the value.
    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(Control<QWidget>(window, "cboArtistName"));
    QCOMPARE(list->text(QAccessible::Name), QString("Artist name comparison"));
    QCOMPARE(list->text(QAccessible::Value), QString("contains the text"));
    // The edit of the editable genre box is read as the box.
    QCOMPARE(
        QAccessible::queryAccessibleInterface(Control<QComboBox>(window, "cboGenres")->lineEdit())
            ->text(QAccessible::Name),
        QString("Album genre"));
  }

  // The names follow the captions that the creation-date option gives the two date boxes.
  void namesFollowTheCreationDateCaptions() {
    quavora::testing::RecordingServices services;
    quavora::TfQuavora window(services);
    Control<QAction>(window, "mOptionsCreationDate")->trigger();
    std::map<std::string, std::string> replaced;
    for (const quavora::OtherCaption& other : quavora::kCreationDateCaptions)
      replaced[std::string(other.control)] = std::string(other.caption);
    ReadAsAScreenReader(window, quavora::QuavoraControls(),
                        Captions(quavora::QuavoraControls(), quavora::kQuavoraWindow,
                                 window.windowTitle(), replaced));
    QCOMPARE(QAccessible::queryAccessibleInterface(Control<QWidget>(window, "edFileDate2"))
                 ->text(QAccessible::Name),
             QString("File creation date, second value"));
  }

  // The memo of the lines is named after the title each search gives the window.
  void resultsWindowControlsHaveTheirTablesNames() {
    quavora::testing::RecordingServices services;
    quavora::testing::TempDir tree;
    tree.WriteSized("music/Alpha.mp3", 10);
    quavora::TfQuavora main(services);
    quavora::TfFilesMP3 results(services);
    main.SetResultsSink(&results);
    services.directoryAnswers.push_back(tree.Str("music"));
    Control<QAbstractButton>(main, "imDir")->click();
    Control<QAbstractButton>(main, "btSearch")->click();
    QVERIFY(quavora::testing::AwaitSearchEnd(main));
    QVERIFY(results.isVisible());
    const QString title = results.windowTitle();
    QVERIFY(title.contains(QString::fromStdString(tree.Str("music"))));
    // The window itself is read as a window, by its title.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&results);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), title);
    ReadAsAScreenReader(results, quavora::FilesMP3Controls(),
                        Captions(quavora::FilesMP3Controls(), quavora::kFilesWindow, title));
    QCOMPARE(QAccessible::queryAccessibleInterface(Control<QWidget>(results, "memoFiles"))
                 ->text(QAccessible::Name),
             title);
  }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
