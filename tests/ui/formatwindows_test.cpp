// "Search also FLAC, Ogg, Opus and M4A files" in the Qt windows, chosen as the user does (the
// Options menu by its keys), over a tree of FLAC, Ogg Vorbis, Opus, M4A and MP3 files that
// Debian's encoders make when the test runs (scripts/make_format_tree.sh); skipped, naming the
// package, when an encoder is missing.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>
#include <memory>

#include "form/recordingservices.h"
#include "support/tempdir.h"
#include "ui/form/filesform.h"
#include "ui/qt/mainwindow.h"
#include "ui/qt/mp3files.h"
#include "windowtesting.h"

using quavora::testing::Control;
using quavora::testing::RecordingServices;

namespace {

constexpr int kEncoderMissing = 77;

const QStringList kMp3Line{"Mixed Artist, \"D Mp3\" (Rock , 2004) : 4. Classic"};
const QStringList kEveryLine{
    "Mixed Artist, \"A Flac\" (Rock , 2001) : 1. Lossless",
    "Mixed Artist, \"B M4a\" (Pop , 2002) : 2. Bought",
    "Mixed Artist, \"C Alac\" (Jazz , 2003) : 3. Ripped",
    "Mixed Artist, \"D Mp3\" (Rock , 2004) : 4. Classic",
    "Mixed Artist, \"E Ogg\" (Jazz , 2005) : 5. Downloaded",
    "Mixed Artist, \"F Opus\" (Jazz , 2006) : 6. Recorded",
};

struct Program {
  RecordingServices services;
  quavora::testing::TempDir tree;
  quavora::TfQuavora main{services};
  quavora::TfFilesMP3 results{services};

  Program() { main.SetResultsWindow(results.Form()); }
  // The tree, and the directory chosen. False with the script's words in `missing` when an
  // encoder is missing; any other failure of the script fails the test.
  bool MakeTree(QString& missing) {
    QProcess make;
    make.start("/bin/bash",
               {QUAVORA_FORMAT_TREE_SCRIPT, QString::fromStdString(tree.Str("music"))});
    [&] { QVERIFY2(make.waitForFinished(120000), "the encoders did not finish"); }();
    const QString words = QString::fromLocal8Bit(make.readAllStandardError());
    if (make.exitCode() == kEncoderMissing) {
      missing = words;
      return false;
    }
    [&] { QVERIFY2(make.exitCode() == 0, qPrintable(words)); }();
    services.directoryAnswers.push_back(tree.Str("music"));
    QTest::mouseClick(Control<QWidget>(main, "imDir"), Qt::LeftButton);
    return true;
  }
  QStringList Lines() const {
    QStringList lines;
    auto* memo = Control<QPlainTextEdit>(results, "memoFiles");
    for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next())
      lines.append(b.text());
    return lines;
  }
  void Search() const {
    QTest::keyClick(Control<QLineEdit>(main, "edArtistName"), Qt::Key_Return);
    QVERIFY(quavora::testing::AwaitSearchEnd(main));
  }
  // Back in the main window, Alt+O opens the Options menu and L flips the item.
  void FlipEveryFormat() {
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_O, Qt::AltModifier);
    auto* options = Control<QMenu>(main, "mOptions");
    QTRY_VERIFY(options->isVisible());
    QTest::keyClick(options, Qt::Key_L);
    QTRY_VERIFY(!options->isVisible());
  }
  void SelectWholeLine(int line) const {
    auto* memo = Control<QPlainTextEdit>(results, "memoFiles");
    QTextCursor cursor(memo->document()->findBlockByNumber(line - 1));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
  }
};

}  // namespace

class FormatWindowsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<quavora::testing::TempDir> work_;

 private slots:
  void initTestCase() {
    work_ = std::make_unique<quavora::testing::TempDir>();
    QVERIFY(QDir::setCurrent(QString::fromStdString(work_->Str())));
  }

  // Off, on, off and on again in one window: each search finds what its formats call for, the
  // listing of one never serving the other.
  void anArtistSearchWithTheOptionOnFindsEveryFormat() {
    Program p;
    QString missing;
    if (!p.MakeTree(missing)) QSKIP(qPrintable(missing));
    if (QTest::currentTestFailed()) return;
    p.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.main));
    QTest::keyClicks(Control<QLineEdit>(p.main, "edArtistName"), "mixed artist");
    QAction* item = p.main.findChild<QAction*>("mOptionsAllFormats");
    QVERIFY(item != nullptr);
    QVERIFY(!item->isChecked());
    p.Search();
    QVERIFY(p.services.messages.empty());
    QCOMPARE(p.Lines(), kMp3Line);

    p.FlipEveryFormat();
    QVERIFY(item->isChecked());
    QVERIFY(p.main.Options().allFormats);
    p.Search();
    QVERIFY(p.services.messages.empty());
    QCOMPARE(p.Lines(), kEveryLine);
    QCOMPARE(p.results.HitCount(), 6);

    // Play file and Open directory open a hit of another format as they open an MP3 file.
    p.SelectWholeLine(3);
    Control<QPushButton>(p.results, "btPlay")->click();
    Control<QPushButton>(p.results, "btBrowse")->click();
    QCOMPARE(p.services.opened, (std::vector<std::string>{p.tree.Str("music/Jazz/RIPPED.M4A"),
                                                          p.tree.Str("music/Jazz/")}));

    // Save info as a playlist names every hit.
    p.services.saveAnswers.push_back(p.tree.Str("mixed"));
    p.services.saveFileTypeAnswers.push_back(quavora::kPlaylistFileType);
    Control<QPushButton>(p.results, "btSave")->click();
    QVERIFY(p.services.messages.empty());
    const std::string playlist = p.tree.ReadBytes("mixed.m3u8");
    for (const char* file : {"Rock/lossless.flac", "Rock/bought.m4a", "Jazz/RIPPED.M4A",
                             "Rock/classic.mp3", "Jazz/downloaded.ogg", "Jazz/recorded.opus"})
      QVERIFY2(playlist.find(p.tree.Str("music/") + file + "\n") != std::string::npos, file);

    p.FlipEveryFormat();
    QVERIFY(!p.main.Options().allFormats);
    p.Search();
    QCOMPARE(p.Lines(), kMp3Line);
    p.FlipEveryFormat();
    p.Search();
    QCOMPARE(p.Lines(), kEveryLine);
    QVERIFY(p.services.messages.empty());
  }
};

QTEST_MAIN(FormatWindowsTest)
#include "formatwindows_test.moc"
