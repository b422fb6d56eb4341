// Both Qt windows used with the keyboard alone: the search directory changed by the dialog and
// by typing, each criterion ticked by its access key, a search, a hit picked, played, its
// folder opened, the list saved, both windows closed; and Return while a search runs.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>
#include <cctype>
#include <filesystem>
#include <memory>

#include "form/recordingservices.h"
#include "support/searchhold.h"
#include "support/tempdir.h"
#include "ui/form/changerules.h"
#include "ui/form/filesform.h"
#include "ui/form/mainform.h"
#include "ui/form/progresstext.h"
#include "ui/qt/mainwindow.h"
#include "ui/qt/mp3files.h"
#include "windowtesting.h"

using quavora::testing::Control;

namespace {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* Focus() { return QApplication::focusWidget(); }

// Whether the keyboard focus is in the control (the edit of an editable box counts).
bool FocusIn(const QWidget* control) {
  QWidget* focus = Focus();
  return focus != nullptr && (focus == control || control->isAncestorOf(focus));
}

// A key as the keyboard sends it: to the control with the focus, else to the active window.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* to = Focus() != nullptr ? Focus() : QApplication::activeWindow();
  QTest::keyClick(to, static_cast<Qt::Key>(key), modifiers);
}

void Alt(char letter) {
  Key(Qt::Key_A + (std::toupper(static_cast<unsigned char>(letter)) - 'A'), Qt::AltModifier);
}

void Type(const QString& text) { QTest::keyClicks(Focus(), text); }

struct Program {
  quavora::testing::RecordingServices services;
  quavora::testing::TempDir tree;
  quavora::TfQuavora main{services};
  quavora::TfFilesMP3 results{services};

  Program() {
    main.SetResultsSink(&results);
    main.SetResultsWindow(results.Form());
    for (const char* file : {"music/Alpha.mp3", "music/Beta.mp3", "other/Gamma.mp3"})
      tree.WriteSized(file, 10);
  }
  template <class W>
  W* Main(std::string_view name) const {
    return Control<W>(main, Q(name));
  }
  QPlainTextEdit* Memo() const { return Control<QPlainTextEdit>(results, "memoFiles"); }
  QStringList Lines() const {
    QStringList lines;
    for (QTextBlock b = Memo()->document()->firstBlock(); b.isValid(); b = b.next())
      lines.append(b.text());
    return lines;
  }
  // Without a window manager nothing gives the main window the keyboard back when the
  // results window closes; on a desktop the window manager does.
  bool BackToTheMainWindow() {
    main.activateWindow();
    return QTest::qWaitForWindowActive(&main);
  }
};

}  // namespace

class KeyboardWalkTest : public QObject {
  Q_OBJECT

  std::unique_ptr<quavora::testing::TempDir> work_;

 private slots:
  void initTestCase() {
    work_ = std::make_unique<quavora::testing::TempDir>();
    QVERIFY(QDir::setCurrent(QString::fromStdString(work_->Str())));
  }

  void everythingByTheKeyboardAlone() {
    Program p;
    QSignalSpy closed(&p.main, &quavora::TfQuavora::Closed);
    p.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.main));
    QTRY_VERIFY(FocusIn(p.Main<QRadioButton>("rbSearchFiles")));
    auto* dir = p.Main<QLineEdit>("edDir");
    auto* folder = p.Main<QWidget>("imDir");

    // The directory by the dialog: Alt+I reaches the edit, Tab the folder button, Space and
    // Return open the dialog (cancelled the second time: nothing changes).
    const std::string music = p.tree.Str("music");
    p.services.directoryAnswers.push_back(music);
    Alt('i');
    QVERIFY(FocusIn(dir));
    Key(Qt::Key_Tab);
    QVERIFY(FocusIn(folder));
    Key(Qt::Key_Space);
    QCOMPARE(p.services.directoryAsked.size(), std::size_t{1});
    QCOMPARE(p.main.SearchDirectory(), music);
    QCOMPARE(dir->text(), Q(music));
    Key(Qt::Key_Return);
    QCOMPARE(p.services.directoryAsked.size(), std::size_t{2});
    QCOMPARE(p.main.SearchDirectory(), music);

    // By typing: Alt+I highlights the edit's text, the typed path replaces it, Enter takes it
    // and searches there.
    const std::string other = p.tree.Str("other");
    Alt('i');
    QCOMPARE(dir->selectedText(), dir->text());
    Type(Q(other));
    Key(Qt::Key_Return);
    QVERIFY(quavora::testing::AwaitSearchEnd(p.main));
    QCOMPARE(p.main.SearchDirectory(), other);
    QVERIFY(QTest::qWaitForWindowActive(&p.results));
    QCOMPARE(p.Lines().size(), 1);
    Key(Qt::Key_Escape);
    QVERIFY(!p.results.isVisible());
    QVERIFY(p.BackToTheMainWindow());
    // The focus is back in the edit where Enter was pressed; the music tree typed again.
    QVERIFY(FocusIn(dir));
    Alt('i');
    Type(Q(music));

    // Each criterion by its access key: the box checked, the focus on the criterion's first
    // control; Shift+Tab and Space take the box off again.
    for (const quavora::CriterionControls& c : quavora::QuavoraCriteria()) {
      const quavora::ControlDef& box = *quavora::FindControl(quavora::QuavoraControls(), c.box);
      auto* check = p.Main<QCheckBox>(c.box);
      Alt(box.accessKey);
      if (!box.enabled) {
        QVERIFY2(!check->isChecked(), box.name.data());
        continue;
      }
      QVERIFY2(check->isChecked(), box.name.data());
      QVERIFY2(FocusIn(p.Main<QWidget>(c.mode.empty() ? c.first : c.mode)), box.name.data());
      QVERIFY(p.Main<QRadioButton>(c.group)->isChecked());
      Key(Qt::Key_Backtab);
      QVERIFY2(FocusIn(check), box.name.data());
      Key(Qt::Key_Space);
      QVERIFY2(!check->isChecked(), box.name.data());
    }
    QVERIFY(p.services.messages.empty());

    // A file name typed after Alt+N and Tab; Enter searches the typed tree.
    Alt('n');
    Key(Qt::Key_Tab);
    auto* name = p.Main<QLineEdit>("edFileName");
    QVERIFY(FocusIn(name));
    Type("Beta");
    Key(Qt::Key_Return);
    QVERIFY(quavora::testing::AwaitSearchEnd(p.main));
    QCOMPARE(p.main.SearchDirectory(), music);
    QVERIFY(QTest::qWaitForWindowActive(&p.results));
    QTRY_VERIFY(FocusIn(Control<QWidget>(p.results, "btSave")));
    QCOMPARE(p.Lines().size(), 1);

    // A hit picked: Tab to the lines, Shift+End highlights the first.
    for (int i = 0; i < 4; ++i) Key(Qt::Key_Tab);
    QVERIFY(FocusIn(p.Memo()));
    Key(Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(p.Memo()->textCursor().selectedText(), p.Lines()[0]);
    // Played, its folder opened, the list saved.
    const std::string beta = p.tree.Str("music/Beta.mp3");
    Alt('p');
    QTRY_COMPARE(p.services.opened, std::vector<std::string>{beta});
    Alt('o');
    QTRY_COMPARE(p.services.opened.size(), std::size_t{2});
    QCOMPARE(p.services.opened[1], music + "/");
    p.services.saveAnswers.push_back(p.tree.Str("hits"));
    Alt('s');
    QTRY_VERIFY(std::filesystem::exists(p.tree.path() / "hits.txt"));
    QCOMPARE(p.tree.ReadBytes("hits.txt"), p.Lines()[0].toStdString() + "\r\n");
    QVERIFY(p.services.messages.empty());

    // The access keys left the focus in the lines. Return on a focused push button presses
    // it: Tab round to Close, Return closes.
    QVERIFY(FocusIn(p.Memo()));
    for (int i = 0; i < 4; ++i) Key(Qt::Key_Tab);
    QVERIFY(FocusIn(Control<QWidget>(p.results, "btClose")));
    Key(Qt::Key_Return);
    QVERIFY(!p.results.isVisible());

    // The main window's focus is back in the edit of the file name; Alt+F and X close it.
    QVERIFY(p.BackToTheMainWindow());
    QVERIFY(FocusIn(name));
    Alt('f');
    auto* file = Control<QMenu>(p.main, "mFile");
    QTRY_VERIFY(file->isVisible());
    QTest::keyClick(file, Qt::Key_X);
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(!p.main.isVisible());
  }

  // Enter starts a search and leaves the focus in the help memo that shows its progress: a
  // second Enter does not stop it; Tab to Stop and Return there does.
  void returnDuringARunStopsItOnlyOnStop() {
    Program p;
    p.services.directoryAnswers.push_back(p.tree.Str("music"));
    Control<QAbstractButton>(p.main, "imDir")->click();
    p.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.main));
    quavora::testing::SearchHold hold(quavora::RunStage::Listing);
    p.main.SetSearchHold(hold.OnStage());
    auto* artist = p.Main<QLineEdit>("edArtistName");
    artist->setFocus();
    Type("x");
    Key(Qt::Key_Return);
    QVERIFY(hold.AwaitHeld());
    auto* memo = p.Main<QPlainTextEdit>("memoHelp");
    QVERIFY(FocusIn(memo));
    Key(Qt::Key_Return);
    Key(Qt::Key_Enter);
    QTest::qWait(20);
    QVERIFY(p.main.Searching());
    Key(Qt::Key_Tab);
    auto* stop = p.Main<QPushButton>("btSearch");
    QVERIFY(FocusIn(stop));
    QCOMPARE(stop->text(), QString("S&top"));
    Key(Qt::Key_Return);
    QVERIFY(quavora::testing::AwaitSearchEnd(p.main));
    QCOMPARE(memo->toPlainText(), Q(quavora::kSearchStoppedText));
    QVERIFY(FocusIn(artist));
    QVERIFY(p.services.messages.empty());
  }
};

QTEST_MAIN(KeyboardWalkTest)
#include "keyboardwalk_test.moc"
