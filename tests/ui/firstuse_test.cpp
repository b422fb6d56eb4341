// The windows as a user meets them: the results window in front after a search, both windows
// on the screen, the keys Enter and Esc, a triple-clicked line, whole dates in the date edits
// and the directory dialog at the search directory.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "form/recordingservices.h"
#include "platform/regional_system.h"
#include "support/tempdir.h"
#include "ui/form/filesform.h"
#include "ui/form/mainform.h"
#include "ui/qt/formbuilder.h"
#include "ui/qt/mainwindow.h"
#include "ui/qt/mp3files.h"
#include "ui/qt/qtdesktopservices.h"
#include "windowtesting.h"

using quavora::testing::Control;
using quavora::testing::RecordingServices;

namespace {

// Both windows over a small tree, the search directory chosen as a user would.
struct Program {
  // Stays above both windows: members are built from the top down, and the windows are constructed
  // with it.
  RecordingServices services;
  quavora::testing::TempDir tree;
  quavora::TfQuavora main{services};
  quavora::TfFilesMP3 results{services};

  Program() {
    main.SetResultsSink(&results);
    for (const char* file : {"music/Alpha.mp3", "music/Beta.mp3", "music/sub/Gamma.mp3"})
      tree.WriteSized(file, 10);
    services.directoryAnswers.push_back(tree.Str("music"));
    QTest::mouseClick(Control<QWidget>(main, "imDir"), Qt::LeftButton);
  }
  template <class W>
  W* Main(const char* name) const {
    return Control<W>(main, name);
  }
  QPlainTextEdit* Memo() const { return Control<QPlainTextEdit>(results, "memoFiles"); }
  void Search() const {
    Main<QPushButton>("btSearch")->click();
    QVERIFY(quavora::testing::AwaitSearchEnd(main));
  }
  int LineCount() const { return Memo()->document()->blockCount(); }
};

}  // namespace

class FirstUseTest : public QObject {
  Q_OBJECT

  std::unique_ptr<quavora::testing::TempDir> work_;

 private slots:
  void initTestCase() {
    work_ = std::make_unique<quavora::testing::TempDir>();
    // Files named by a relative path now land in the temporary directory. It is held by a member
    // so that it lasts through all the tests.
    QVERIFY(QDir::setCurrent(QString::fromStdString(work_->Str())));
  }

  void searchBringsAMinimisedResultsWindowToTheFront() {
    Program p;
    p.main.show();
    p.Search();
    QVERIFY(p.results.isVisible());
    p.results.showMinimized();
    QVERIFY(p.results.isMinimized());
    p.main.activateWindow();
    // The main window has to be active first; otherwise the last check could pass on focus that
    // the results window had never lost.
    QVERIFY(QTest::qWaitForWindowActive(&p.main));

    p.Search();
    QVERIFY(!p.results.isMinimized());
    QVERIFY(p.results.isVisible());
    // The window system grants activation some time after the call, so this check retries instead
    // of looking once.
    QTRY_VERIFY(p.results.isActiveWindow());
  }

  void enterInACriteriaEditRunsTheSearch() {
    Program p;
    p.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.main));
    auto* name = p.Main<QLineEdit>("edFileName");
    QTest::keyClicks(name, "Alpha");
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(quavora::testing::AwaitSearchEnd(p.main));
    QVERIFY(p.results.isVisible());
    QCOMPARE(p.LineCount(), 1);
    QVERIFY(p.services.messages.empty());
  }

  void enterInTheGenreBoxRunsTheSearch() {
    Program p;
    p.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.main));
    QTest::keyClick(p.Main<QComboBox>("cboGenres")->lineEdit(), Qt::Key_Enter);
    QVERIFY(quavora::testing::AwaitSearchEnd(p.main));
    QVERIFY(p.results.isVisible());
  }

  void enterOnTheFocusedSearchButtonRunsTheSearch() {
    Program p;
    p.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.main));
    auto* search = p.Main<QPushButton>("btSearch");
    QVERIFY(search->isDefault());
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(quavora::testing::AwaitSearchEnd(p.main));
    QVERIFY(p.results.isVisible());
    QCOMPARE(p.LineCount(), 3);
  }

  // Everything the mouse does in the main window, the keyboard does too.
  void theKeyboardReachesTheMainWindow() {
    Program p;
    p.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.main));
    auto* files = p.Main<QRadioButton>("rbSearchFiles");
    auto* tags = p.Main<QRadioButton>("rbSearchTags");
    // The folder button, a push button, took the focus with the click that chose the tree.
    QTRY_COMPARE(QApplication::focusWidget(), p.Main<QWidget>("imDir"));
    files->setFocus();

    // Alt and the menu's letter open it.
    QTest::keyClick(&p.main, Qt::Key_O, Qt::AltModifier);
    auto* options = Control<QMenu>(p.main, "mOptions");
    QTRY_VERIFY(options->isVisible());
    QTest::keyClick(options, Qt::Key_Escape);
    QTest::keyClick(p.main.menuBar(), Qt::Key_Escape);
    QTRY_VERIFY(!options->isVisible());

    // Tab stops at the checked radio button only; an arrow selects the other one.
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("cbFileName"));
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Up);
    QVERIFY(tags->isChecked());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tags));
    QTest::keyClick(tags, Qt::Key_Right);
    QVERIFY(files->isChecked());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(files));
    // A rule that selects the tag group moves the tab stop with it, at its place in the order.
    QTest::keyClicks(p.Main<QLineEdit>("edArtistName"), "x");
    QVERIFY(tags->isChecked());
    p.Main<QLineEdit>("edFileSize2")->setEnabled(true);
    p.Main<QLineEdit>("edFileSize2")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tags));
    QTest::keyClick(tags, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edFileSize2"));
    quavora::testing::Erase(p.Main<QLineEdit>("edArtistName"));

    // Enter on a radio button runs the search, and so do Alt and the Search button's letter.
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Down);
    QTest::keyClick(files, Qt::Key_Return);
    QTRY_VERIFY(p.results.isVisible());
    QCOMPARE(p.LineCount(), 3);
    p.results.close();
    // Without a window manager, nothing gives the main window the keyboard back.
    p.main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.main));
    QTest::keyClick(&p.main, Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(p.results.isVisible());
  }

  // A keyboard user reaches the lines, highlights one and plays it.
  void theKeyboardPicksALineInTheResultsWindow() {
    Program p;
    p.Main<QAction>("mOptionsFileInfo")->trigger();
    p.Search();
    QVERIFY(QTest::qWaitForWindowActive(&p.results));
    auto* save = Control<QPushButton>(p.results, "btSave");
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(save));
    QPlainTextEdit* memo = p.Memo();
    QTextCursor elsewhere(memo->document()->findBlockByNumber(2));
    elsewhere.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memo->setTextCursor(elsewhere);
    for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(memo));
    // Reached by Tab, the caret stands at the start with nothing highlighted.
    QCOMPARE(memo->textCursor().position(), 0);
    QVERIFY(!memo->textCursor().hasSelection());
    QVERIFY(memo->isReadOnly());

    QTest::keyClick(memo, Qt::Key_Down);
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(memo->textCursor().selectedText(), memo->document()->findBlockByNumber(1).text());
    QTest::keyClick(memo, Qt::Key_P, Qt::AltModifier);
    // A button's access key clicks it once the press has shown.
    QTRY_COMPARE(p.services.opened, std::vector<std::string>{p.tree.Str("music/Beta.mp3")});
    QVERIFY(p.services.messages.empty());

    // Tab and Shift+Tab leave the memo; Shift+Tab from Save info comes back to it.
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(save));
    QTest::keyClick(save, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(memo));
    QTest::keyClick(memo, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("btClose"));
    // Esc in the memo still closes the window.
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Escape);
    QVERIFY(!p.results.isVisible());
  }

  void escClosesTheResultsWindow() {
    Program p;
    p.Search();
    QVERIFY(QTest::qWaitForWindowActive(&p.results));
    p.Memo()->setFocus();
    // The key is sent to the memo and not to the window, so closing must also work while a text
    // control has the focus.
    QTest::keyClick(p.Memo(), Qt::Key_Escape);
    QVERIFY(!p.results.isVisible());
    QVERIFY(p.services.messages.empty());
  }

  void tripleClickedLineOpensItsDirectory() {
    Program p;
    p.Main<QAction>("mOptionsFileInfo")->trigger();
    p.Search();
    QVERIFY(QTest::qWaitForWindowActive(&p.results));
    QPlainTextEdit* memo = p.Memo();
    // The middle line: a triple-click on the last one finds no paragraph end to take along.
    QTextCursor cursor(memo->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    const QPoint at = memo->cursorRect(cursor).center();
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, at);
    // The double-click alone highlights the line and plays its file.
    const std::string beta = p.tree.Str("music/Beta.mp3");
    QTRY_COMPARE(p.services.opened, std::vector<std::string>{beta});
    QCOMPARE(memo->textCursor().selectedText(), memo->document()->findBlockByNumber(1).text());
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, at);
    // The highlight holds the whole second line and its paragraph end.
    const QString selected = memo->textCursor().selectedText();
    QVERIFY2(selected.endsWith(QChar(0x2029)), qPrintable(selected));
    QCOMPARE(selected.chopped(1), memo->document()->findBlockByNumber(1).text());
    QVERIFY(selected.contains("Beta"));

    Control<QPushButton>(p.results, "btBrowse")->click();
    QVERIFY(p.services.messages.empty());
    QCOMPARE(p.services.opened, (std::vector<std::string>{beta, p.tree.Str("music") + "/"}));
  }

  // A double-click on a line plays its file, as Play file does, the line highlighted first;
  // one below the last line plays nothing.
  void doubleClickedLinePlaysItsFile() {
    Program p;
    p.Main<QAction>("mOptionsFileInfo")->trigger();
    p.Search();
    QVERIFY(QTest::qWaitForWindowActive(&p.results));
    QPlainTextEdit* memo = p.Memo();
    QTextCursor last(memo->document()->findBlockByNumber(2));
    last.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5);
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, memo->cursorRect(last).center());
    QTRY_COMPARE(p.services.opened.size(), std::size_t{1});
    const QString line = memo->document()->findBlockByNumber(2).text();
    QCOMPARE(memo->textCursor().selectedText(), line);
    QVERIFY(line.startsWith(QString::fromStdString(p.services.opened[0]) + " ("));
    const QPoint below(memo->cursorRect(last).center().x(),
                       memo->cursorRect(last).bottom() + 3 * memo->cursorRect(last).height());
    QVERIFY(memo->viewport()->rect().contains(below));
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, below);
    QTest::qWait(50);
    QCOMPARE(p.services.opened.size(), std::size_t{1});
    QVERIFY(p.services.messages.empty());
  }

  void bothWindowsFitTheScreen() {
    Program p;
    p.main.show();
    p.Search();
    const QRect area = p.results.screen()->availableGeometry();
    QTRY_VERIFY(area.contains(p.results.frameGeometry()));
    QTRY_VERIFY2(area.contains(p.main.frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4 in %5x%6")
                                .arg(p.main.frameGeometry().x())
                                .arg(p.main.frameGeometry().y())
                                .arg(p.main.frameGeometry().width())
                                .arg(p.main.frameGeometry().height())
                                .arg(area.width())
                                .arg(area.height())));
    // The main window is scaled as a whole, so its client area keeps its shape; the results
    // window's buttons stay inside it at the bottom, below the memo.
    const QSize client = p.Main<QWidget>("client")->size();
    QVERIFY(p.main.Factor() < 1);
    QCOMPARE(client.width(), qRound(quavora::kQuavoraWindow.clientWidth * p.main.Factor()));
    QVERIFY(std::abs(client.height() - quavora::kQuavoraWindow.clientHeight * p.main.Factor()) <=
            1);
    const QRect inside(QPoint(0, 0), p.results.size());
    for (const char* button : {"btSave", "btBrowse", "btPlay", "btClose"}) {
      const QRect place = Control<QPushButton>(p.results, button)->geometry();
      QVERIFY2(inside.contains(place), button);
      QVERIFY(std::abs(p.results.height() - place.bottom() -
                       (723 - (672 + 31 - 1)) * p.results.Factor()) <= 2);
      QVERIFY(place.top() > p.Memo()->geometry().bottom());
    }
    QVERIFY(inside.contains(p.Memo()->geometry()));
  }

  void dateEditsShowAWholeDate() {
    RecordingServices services;
    quavora::TfQuavora main(services);
    // The samples follow the regional settings of the machine, so the dates measured here can
    // differ from one system to another.
    const std::vector<std::string> samples =
        quavora::ShortDateSamples(quavora::SystemRegionalSettings());
    QVERIFY(!samples.empty());
    for (const std::string_view name : quavora::kDateEdits) {
      auto* edit = Control<QLineEdit>(main, QString::fromUtf8(name.data(), name.size()));
      // The width is fixed, so a long date format has to fit by its font and cannot widen the
      // edit.
      QCOMPARE(edit->width(), 96);
      QCOMPARE(edit->font().pixelSize(), quavora::kControlFontPixels);
      const QFontMetrics metrics(edit->font());
      for (const std::string& date : samples) {
        QVERIFY2(
            metrics.horizontalAdvance(QString::fromStdString(date)) <= quavora::TextRoom(*edit),
            date.c_str());
      }
    }
  }

  void directoryDialogSelectsTheHomeFolderItself() {
    // The process id keeps test runs at the same time out of each other's folder.
    const QString home = QDir::tempPath() + "/quavora-home-" + QString::number(getpid());
    QVERIFY(QDir().mkpath(home));
    QFileDialog dialog;
    // With Qt's own dialog the directory and selection can be read back without showing it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // At start without a Music folder: the home folder with its separator, in the fallback.
    quavora::PrepareDirectoryDialog(dialog, "/", home.toStdString() + "/");
    // The dialog stands in the parent with the folder selected, not inside the folder. For that
    // the trailing separator has to go, since a path ending in one has an empty last part.
    QCOMPARE(dialog.directory().absolutePath(), QDir::tempPath());
    QCOMPARE(dialog.selectedFiles(), QStringList{home});
    QVERIFY(QDir().rmdir(home));
  }
};

QTEST_MAIN(FirstUseTest)
#include "firstuse_test.moc"
