#include "ui/qt/mp3files.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "form/recordingservices.h"
#include "support/tempdir.h"
#include "ui/form/filesform.h"
#include "windowtesting.h"

using quavora::DialogKind;
using quavora::TfFilesMP3;
using quavora::testing::Control;
using quavora::testing::RecordingServices;

namespace {

// Line n on screen belongs to kPaths[n - 1], so both lists must keep the same length and order.
const std::vector<std::string> kLines{
    "Abba, \"Gold\" (Pop , 1992) : 1. Dancing Queen",
    "Beatles, \"Abbey Road\" (Rock , 1969) : 1. Come Together",
    "Queen, \"Jazz\" (Rock , 1978) : 2. Fat Bottomed Girls",
};
const std::vector<std::string> kPaths{"/music/abba/gold.mp3", "/music/beatles/road.mp3",
                                      "/music/queen/jazz.mp3"};

// A window that has already received the sample results. As the window is built from the services,
// they must stay declared before it.
struct Results {
  RecordingServices services;
  TfFilesMP3 window{services};

  explicit Results(std::int32_t hitCount = 3) {
    quavora::ResultsHandOver handOver;
    handOver.caption = "MP3 album/track information (/music)";
    handOver.saveTitle = "Save album/track information as";
    handOver.lines = kLines;
    handOver.paths = kPaths;
    handOver.hitCount = hitCount;
    window.ShowResultLines(std::move(handOver));
  }
  QPlainTextEdit* Memo() const { return Control<QPlainTextEdit>(window, "memoFiles"); }
  void Click(const char* button) const { Control<QPushButton>(window, button)->click(); }
  // Highlights from (line, column) to (line, column), lines counted from 1.
  void Select(int line1, int col1, int line2, int col2) const {
    // Lines count from 1 but text blocks from 0, hence the - 1. A column is added to the position
    // where its block starts.
    QTextDocument* doc = Memo()->document();
    QTextCursor cursor(doc);
    cursor.setPosition(doc->findBlockByNumber(line1 - 1).position() + col1);
    // KeepAnchor stretches the highlight from the first position to this one; without it the caret
    // would only move. Equal start and end give a bare caret and no highlight.
    cursor.setPosition(doc->findBlockByNumber(line2 - 1).position() + col2,
                       QTextCursor::KeepAnchor);
    Memo()->setTextCursor(cursor);
  }
  // Uses the length in bytes as the end column, which holds as long as the sample lines are plain
  // ASCII.
  void SelectLine(int line) const {
    Select(line, 0, line, static_cast<int>(kLines[line - 1].size()));
  }
};

}  // namespace

class Mp3FilesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<quavora::testing::TempDir> home_;

 private slots:
  void initTestCase() {
    home_ = std::make_unique<quavora::testing::TempDir>();
    qputenv("HOME", QByteArray::fromStdString(home_->Str()));
  }

  void controlsAndTexts() {
    RecordingServices services;
    TfFilesMP3 window(services);
    QCOMPARE(window.objectName(), QString("fFilesMP3"));
    QCOMPARE(window.windowTitle(), QString("MP3 file information"));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.geometry(), QRect(204, 39, 1221, 723));
    auto* memo = Control<QPlainTextEdit>(window, "memoFiles");
    QCOMPARE(memo->geometry(), QRect(32, 16, 1160, 632));
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo->font().pixelSize(), 13);
    // Last in the focus order, so a keyboard user reaches the lines.
    QVERIFY(memo->focusPolicy() & Qt::TabFocus);
    QVERIFY(memo->tabChangesFocus());
    auto* help = Control<QPlainTextEdit>(window, "memoHelp");
    QCOMPARE(help->geometry(), QRect(32, 656, 424, 57));
    QCOMPARE(help->toPlainText(),
             QString("Save the MP3 file info or select a file to open its containing directory or "
                     "to play it using your default audio player."));
    QCOMPARE(help->font().pixelSize(), 15);
    const std::pair<const char*, QString> buttons[] = {{"btSave", "&Save info"},
                                                       {"btBrowse", "&Open directory"},
                                                       {"btPlay", "&Play file"},
                                                       {"btClose", "&Close"}};
    const QRect places[] = {
        {552, 672, 120, 31}, {704, 672, 120, 31}, {856, 672, 120, 31}, {1072, 672, 120, 31}};
    for (int i = 0; i < 4; ++i) {
      auto* button = Control<QPushButton>(window, buttons[i].first);
      QCOMPARE(button->text(), buttons[i].second);
      QCOMPARE(button->geometry(), places[i]);
    }
    // The order Tab goes: the buttons, then the lines, then the note of what a search left out
    // (which Tab passes over while it is hidden), and round again.
    QStringList order;
    QWidget* at = Control<QPushButton>(window, "btSave");
    do {
      if (at->focusPolicy() & Qt::TabFocus) order.append(at->objectName());
      at = at->nextInFocusChain();
    } while (order.size() < 7);
    QCOMPARE(order, (QStringList{"btSave", "btBrowse", "btPlay", "btClose", "memoFiles",
                                 "memoLeftOut", "btSave"}));
    QVERIFY(Control<QPlainTextEdit>(window, "memoLeftOut")->isHidden());
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
  }

  // ShowResultLines also makes the window visible. The lines are joined by single line feeds with
  // none after the last, so the memo has no empty fourth line.
  void handOverFillsTheWindow() {
    Results r;
    QVERIFY(r.window.isVisible());
    QCOMPARE(r.window.windowTitle(), QString("MP3 album/track information (/music)"));
    QCOMPARE(r.window.SaveTitle(), QString("Save album/track information as"));
    QCOMPARE(r.Memo()->toPlainText(),
             QString::fromStdString(kLines[0] + "\n" + kLines[1] + "\n" + kLines[2]));
    QCOMPARE(r.window.HitCount(), 3);
  }

  // Which line a highlight names is tabled in memory (tests/form); these rows prove that the
  // memo's highlight and lines reach it, a highlight over a line break included.
  void findSelectedLine_data() {
    QTest::addColumn<int>("line1");
    QTest::addColumn<int>("col1");
    QTest::addColumn<int>("line2");
    QTest::addColumn<int>("col2");
    QTest::addColumn<int>("hitCount");
    QTest::addColumn<int>("expected");
    QTest::newRow("whole second line") << 2 << 0 << 2 << 54 << 3 << 2;
    QTest::newRow("caret only") << 2 << 5 << 2 << 5 << 3 << -1;
    QTest::newRow("selection over two lines") << 1 << 26 << 2 << 4 << 3 << -1;
    // The line of the highlight's start, not that of the caret, which a downward drag leaves
    // at the start of the next line.
    QTest::newRow("drag down to the start of the next line") << 2 << 0 << 3 << 0 << 3 << 2;
    QTest::newRow("drag up from the start of the next line") << 3 << 0 << 2 << 0 << 3 << 2;
    QTest::newRow("word of the third line that the first holds too") << 3 << 0 << 3 << 5 << 3 << 3;
  }
  void findSelectedLine() {
    QFETCH(int, line1);
    QFETCH(int, col1);
    QFETCH(int, line2);
    QFETCH(int, col2);
    QFETCH(int, hitCount);
    QFETCH(int, expected);
    Results r(hitCount);
    r.Select(line1, col1, line2, col2);
    QCOMPARE(r.window.FindSelectedLine(hitCount), expected);
  }

  void openDirectoryPassesTheDirectoryWithItsSeparator() {
    Results r;
    r.SelectLine(2);
    r.Click("btBrowse");
    QCOMPARE(r.services.opened, std::vector<std::string>{"/music/beatles/"});
    QVERIFY(r.services.messages.empty());
  }

  void playFileOpensTheFileOfTheLine() {
    Results r;
    r.SelectLine(3);
    r.Click("btPlay");
    QCOMPARE(r.services.opened, std::vector<std::string>{"/music/queen/jazz.mp3"});
  }

  void noSelectionShowsTheErrorAndOpensNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Open directory") << "btBrowse";
    QTest::newRow("Play file") << "btPlay";
  }
  void noSelectionShowsTheErrorAndOpensNothing() {
    QFETCH(QString, button);
    Results r;
    r.Select(1, 3, 1, 3);
    r.Click(qPrintable(button));
    QVERIFY(r.services.opened.empty());
    QCOMPARE(r.services.messages.size(), std::size_t{1});
    QCOMPARE(r.services.messages[0].kind, DialogKind::Error);
    QCOMPARE(r.services.messages[0].title, std::string("Invalid selection"));
    QCOMPARE(r.services.messages[0].text,
             std::string("You must select a file before using this button!"));
  }

  void saveWritesCrLfLinesAndAddsTxt() {
    quavora::testing::TempDir dir;
    Results r;
    r.services.saveAnswers.push_back(dir.Str("hits"));
    r.Click("btSave");
    QCOMPARE(r.services.saveAsked.size(), std::size_t{1});
    QCOMPARE(r.services.saveAsked[0].title, std::string("Save album/track information as"));
    QCOMPARE(r.services.saveAsked[0].defaultSuffix, std::string(".txt"));
    QCOMPARE(dir.ReadBytes("hits.txt"),
             kLines[0] + "\r\n" + kLines[1] + "\r\n" + kLines[2] + "\r\n");
    QVERIFY(!std::filesystem::exists(dir.path() / "hits"));
    QVERIFY(r.services.messages.empty());
  }

  void savePlaylistTypeWritesThePlaylistOfTheLines() {
    quavora::testing::TempDir dir;
    RecordingServices services;
    TfFilesMP3 window(services);
    quavora::ResultsHandOver handOver;
    handOver.lines = kLines;
    handOver.paths = kPaths;
    for (const auto& [artist, title] :
         {std::pair{"Abba", "Dancing Queen"}, {"Beatles", ""}, {"", "Fat Bottomed\nGirls"}}) {
      quavora::TagValues tags;
      tags.artist = artist;
      tags.title = title;
      handOver.tags.push_back(tags);
    }
    handOver.hitCount = 3;
    window.ShowResultLines(std::move(handOver));
    services.saveAnswers.push_back(dir.Str("hits"));
    services.saveFileTypeAnswers.push_back(quavora::kPlaylistFileType);
    Control<QPushButton>(window, "btSave")->click();
    QCOMPARE(services.saveAsked.size(), std::size_t{1});
    QCOMPARE(services.saveAsked[0].fileTypes,
             (std::vector<std::string>{"Text files (*.txt)", "Playlists (*.m3u8)"}));
    QCOMPARE(dir.ReadBytes("hits.m3u8"),
             std::string("#EXTM3U\n#EXTINF:-1,Abba - Dancing Queen\n/music/abba/gold.mp3\n"
                         "#EXTINF:-1,Beatles\n/music/beatles/road.mp3\n"
                         "#EXTINF:-1,Fat Bottomed Girls\n/music/queen/jazz.mp3\n"));
    QVERIFY(!std::filesystem::exists(dir.path() / "hits.txt"));
    QVERIFY(services.messages.empty());
  }

  // Closing only hides the window; its lines and hit count remain.
  void closeHidesAndKeepsTheLines() {
    Results r;
    r.Click("btClose");
    QVERIFY(!r.window.isVisible());
    QCOMPARE(r.Memo()->document()->blockCount(), 3);
    QCOMPARE(r.window.HitCount(), 3);
  }

  // A line feed inside an entry must not start a new block. Otherwise "next" would move to the
  // third line, and the lines would no longer match their paths.
  void lineBreakInsideALineStaysOneLine() {
    RecordingServices services;
    TfFilesMP3 window(services);
    quavora::ResultsHandOver handOver;
    handOver.lines = {"two\nparts", "next"};
    handOver.paths = {"/a/one.mp3", "/a/next.mp3"};
    handOver.hitCount = 2;
    window.ShowResultLines(std::move(handOver));
    auto* memo = Control<QPlainTextEdit>(window, "memoFiles");
    QCOMPARE(memo->document()->blockCount(), 2);
    QCOMPARE(memo->document()->findBlockByNumber(1).text(), QString("next"));
  }
};

// Generates a main() of its own, so these tests form a separate program from the main window's.
QTEST_MAIN(Mp3FilesTest)
#include "mp3files_test.moc"
