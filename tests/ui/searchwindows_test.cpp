#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/regional.h"
#include "form/recordingservices.h"
#include "platform/regional_system.h"
#include "support/mpegbuilder.h"
#include "support/searchhold.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"
#include "ui/form/filesform.h"
#include "ui/qt/mainwindow.h"
#include "ui/qt/mp3files.h"
#include "windowtesting.h"

using quavora::DialogKind;
using quavora::testing::Control;
using quavora::testing::Erase;
using quavora::testing::RecordingServices;
using quavora::testing::TagBuilder;

namespace {

// Builds the bytes of an MP3 file with six text frames, the year in TYER and the genre in TCON.
// The 64 bytes of 0xFF after the padding give the file content beyond its tag.
std::string Tag(const char* artist, const char* album, const char* title, const char* track,
                const char* year, const char* genre) {
  using quavora::testing::Latin1Data;
  return TagBuilder(3)
             .Frame("TPE1", Latin1Data(artist))
             .Frame("TALB", Latin1Data(album))
             .Frame("TIT2", Latin1Data(title))
             .Frame("TRCK", Latin1Data(track))
             .Frame("TYER", Latin1Data(year))
             .Frame("TCON", Latin1Data(genre))
             .Padding(16)
             .Bytes() +
         std::string(64, '\xFF');
}

// Both windows of the program with a tree of files to search, run in a working directory of
// their own since the list file lies there.
struct Program {
  // Order matters here: both windows keep using services, so it is built before them and destroyed
  // after them. The check given to results captures this, so a Program has to stay at the address
  // where it was built.
  RecordingServices services;
  quavora::testing::TempDir tree;
  quavora::TfQuavora main{services};
  quavora::TfFilesMP3 results{services};

  Program() {
    main.SetResultsWindow(results.Form());
    tree.WriteSized("music/Alpha.mp3", 5767168);
    tree.WriteSized("music/sub/Alphabet.MP3", 1048575);
    tree.WriteSized("music/Beta.mp3", 10);
    tree.WriteSized("music/Alpha.txt", 10);
    tree.WriteBytes("music/tags/queen.mp3",
                    Tag("Queen", "Jazz", "Fat Bottomed Girls", "2", "1978", "Rock"));
    tree.WriteBytes("music/tags/abba.mp3",
                    Tag("Abba", "Gold", "Dancing Queen", "1", "1992", "Pop"));
    tree.WriteSized("other/Alpha.mp3", 10);
    for (const char* file : {"music/Alpha.mp3", "music/sub/Alphabet.MP3"})
      quavora::testing::SetModificationDate(tree.path() / file, {2020, 5, 31});
    services.directoryAnswers.push_back(tree.Str("music"));
    QTest::mouseClick(Control<QWidget>(main, "imDir"), Qt::LeftButton);
  }
  template <class W>
  W* Main(const char* name) const {
    return Control<W>(main, name);
  }
  QStringList Lines() const {
    QStringList lines;
    auto* memo = Control<QPlainTextEdit>(results, "memoFiles");
    for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next())
      lines.append(b.text());
    return lines;
  }
  void Search() const {
    Main<QPushButton>("btSearch")->click();
    QVERIFY(quavora::testing::AwaitSearchEnd(main));
  }
  void SelectWholeLine(int line) const {
    auto* memo = Control<QPlainTextEdit>(results, "memoFiles");
    QTextCursor cursor(memo->document()->findBlockByNumber(line - 1));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
  }
};

// Builds the expected line with the regional settings of the machine that runs the test, so it
// holds under each locale: with a decimal comma "5.5" becomes "5,5". The size is passed as text,
// which keeps the expected rounding in the test itself.
QString FileInfoLine(const char* name, const char* size, const quavora::CivilDate& date) {
  const quavora::RegionalSettings regional = quavora::SystemRegionalSettings();
  QString number = size;
  number.replace(".", QString::fromStdString(regional.decimalSeparator));
  // The arg call with three values fills all the places in one pass, so a percent sign in a name
  // or date is not taken for a place.
  return QString("%1 (%2 MB, last modified %3)")
      .arg(name, number, QString::fromStdString(quavora::FormatShortDate(date, regional)));
}

}  // namespace

class SearchWindowsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<quavora::testing::TempDir> work_;

 private slots:
  // Qt Test runs this once before the other slots. The directory is a member because it has to
  // last as long as the process works in it.
  void initTestCase() {
    work_ = std::make_unique<quavora::testing::TempDir>();
    QVERIFY(QDir::setCurrent(QString::fromStdString(work_->Str())));
  }

  void fileSearchShowsTheResultsWindow() {
    Program p;
    p.main.show();
    p.Main<QAction>("mOptionsFileInfo")->trigger();
    p.Main<QAction>("mOptionsFullPath")->trigger();
    QTest::keyClicks(p.Main<QLineEdit>("edFileName"), "Alpha");
    p.Search();
    QVERIFY(p.services.messages.empty());
    QVERIFY(p.results.isVisible());
    QCOMPARE(p.results.windowTitle(),
             QString::fromStdString("MP3 file information (" + p.tree.Str("music") + ")"));
    QCOMPARE(p.results.SaveTitle(), QString("Save file information as"));
    // Alphabet.MP3 is found in a subdirectory and in spite of its upper-case extension. The lines
    // show neither directory nor extension.
    QCOMPARE(p.Lines(), (QStringList{FileInfoLine("Alpha", "5.5", {2020, 5, 31}),
                                     FileInfoLine("Alphabet", "0.99", {2020, 5, 31})}));
    QCOMPARE(p.results.HitCount(), 2);
    QVERIFY(std::filesystem::exists(work_->path() / "Quavora.temp"));

    // The second line reads only "Alphabet" and its details, so the path opened has to come from
    // the hit behind the line and not from its text.
    p.SelectWholeLine(2);
    Control<QPushButton>(p.results, "btPlay")->click();
    QCOMPARE(p.services.opened, std::vector<std::string>{p.tree.Str("music/sub/Alphabet.MP3")});
  }

  // Play file and Open directory open the path that came with the line, whatever has become
  // of the list file since; the next search lists again without an error.
  void listFileGoneOrReplacedBeforePlayFile() {
    Program p;
    QTest::keyClicks(p.Main<QLineEdit>("edFileName"), "Alpha");
    p.Search();
    QCOMPARE(p.results.HitCount(), 2);
    const std::filesystem::path listFile = work_->path() / "Quavora.temp";
    std::filesystem::remove(listFile);
    p.SelectWholeLine(1);
    Control<QPushButton>(p.results, "btPlay")->click();
    QCOMPARE(p.services.opened.size(), std::size_t{1});
    const std::string song = p.services.opened[0];
    QVERIFY(song == p.tree.Str("music/Alpha.mp3") || song == p.tree.Str("music/sub/Alphabet.MP3"));

    std::ofstream(listFile, std::ios::binary) << "/planted/elsewhere.mp3\r\n";
    Control<QPushButton>(p.results, "btBrowse")->click();
    QCOMPARE(p.services.opened.size(), std::size_t{2});
    QCOMPARE(p.services.opened[1], song.substr(0, song.rfind('/') + 1));
    QVERIFY(p.services.messages.empty());

    // A new search lists again and writes its own file in place of the planted one.
    p.Search();
    QVERIFY(p.services.messages.empty());
    QCOMPARE(p.results.HitCount(), 2);
    std::ifstream written(listFile, std::ios::binary);
    std::string first;
    std::getline(written, first);
    QVERIFY(first.starts_with(p.tree.Str("music/")) && first.ends_with("\r"));
  }

  // A file whose name holds a line break is left out: the main window's help memo says so
  // after the search and shows its own text again at the user's next change; the results
  // window names it below the lines, which give it their room, and a search that left nothing
  // out hides the note again.
  void theHelpMemoSaysHowManyFilesWereLeftOutAndTheResultsWindowNamesThem() {
    Program p;
    p.tree.WriteSized("music/line\nbreak.mp3", 10);
    auto* memo = p.Main<QPlainTextEdit>("memoHelp");
    const QString help = memo->toPlainText();
    QTest::keyClicks(p.Main<QLineEdit>("edFileName"), "Alpha");
    p.Search();
    QVERIFY(p.services.messages.empty());
    QCOMPARE(memo->toPlainText(), QString("1 file was left out for its name."));
    QTest::keyClicks(p.Main<QLineEdit>("edFileName"), "b");
    QCOMPARE(memo->toPlainText(), help);

    auto* lines = Control<QPlainTextEdit>(p.results, "memoFiles");
    auto* note = Control<QPlainTextEdit>(p.results, "memoLeftOut");
    QVERIFY(note->isVisible());
    QCOMPARE(p.Lines().size(), 2);
    QCOMPARE(note->toPlainText(),
             QString::fromStdString("Not in these results: 1 file was left out for its name.\n"
                                    "the file \"" +
                                    p.tree.Str("music/line break.mp3") +
                                    "\" is left out: its name holds a line break"));
    QVERIFY(lines->geometry().bottom() < note->geometry().top());
    QVERIFY(note->geometry().bottom() <
            Control<QPushButton>(p.results, "btSave")->geometry().top());
    // The keyboard reaches it after the lines.
    lines->setFocus();
    QTest::keyClick(lines, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), note);

    // In a tree where nothing is left out, the lines take their room again.
    const int shorter = lines->height();
    p.services.directoryAnswers.push_back(p.tree.Str("other"));
    QTest::mouseClick(p.Main<QWidget>("imDir"), Qt::LeftButton);
    Erase(p.Main<QLineEdit>("edFileName"));
    p.Search();
    QVERIFY(p.services.messages.empty());
    QVERIFY(note->isHidden());
    QVERIFY(lines->height() > shorter);
  }

  void tagSearchShowsAlbumTrackLines() {
    Program p;
    // The two criteria are joined by "or": Abba's file matches by its title alone, "Dancing
    // Queen", and Queen's by its album alone, "Jazz". With "and" there would be no hit. The
    // lower-case "queen" also shows that case is ignored at the start.
    QTest::keyClicks(p.Main<QLineEdit>("edTrackName"), "queen");
    QTest::keyClicks(p.Main<QLineEdit>("edAlbumName"), "Jazz");
    p.Search();
    QVERIFY(p.services.messages.empty());
    QCOMPARE(p.results.windowTitle(),
             QString::fromStdString("MP3 album/track information (" + p.tree.Str("music") + ")"));
    QCOMPARE(p.results.SaveTitle(), QString("Save album/track information as"));
    QCOMPARE(p.Lines(), (QStringList{"Abba, \"Gold\" (Pop , 1992) : 1. Dancing Queen",
                                     "Queen, \"Jazz\" (Rock , 1978) : 2. Fat Bottomed Girls"}));
  }

  // "Ignore accents, and case beyond A-Z", chosen from the keyboard: "bjork" finds "Björk".
  void ignoringAccentsFindsBjorkForBjork() {
    Program p;
    p.tree.WriteBytes("music/tags/bjork.mp3",
                      Tag("Bj\xF6rk", "Post", "Hyperballad", "3", "1995", "Pop"));
    p.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.main));
    QTest::keyClicks(p.Main<QLineEdit>("edArtistName"), "BJORK");
    p.Search();
    QCOMPARE(p.services.messages.size(), std::size_t{1});
    QCOMPARE(p.services.messages[0].text,
             std::string("No MP3 files found whith selected search criteria!"));
    QVERIFY(!p.main.Options().foldAll);

    QTest::keyClick(&p.main, Qt::Key_O, Qt::AltModifier);
    auto* options = Control<QMenu>(p.main, "mOptions");
    QTRY_VERIFY(options->isVisible());
    QTest::keyClick(options, Qt::Key_A);
    QTRY_VERIFY(!options->isVisible());
    QVERIFY(p.main.Options().foldAll);
    p.Search();
    QCOMPARE(p.services.messages.size(), std::size_t{1});
    QCOMPARE(p.Lines(), (QStringList{"Bj\u00f6rk, \"Post\" (Pop , 1995) : 3. Hyperballad"}));
  }

  // The playlist names the hits by the tag values the search kept: a tag changed on disk
  // since then does not change it.
  void savePlaylistOfATagSearch() {
    Program p;
    QTest::keyClicks(p.Main<QLineEdit>("edTrackName"), "queen");
    QTest::keyClicks(p.Main<QLineEdit>("edAlbumName"), "Jazz");
    p.Search();
    QCOMPARE(p.Lines().size(), 2);
    p.tree.WriteSized("music/tags/queen.mp3", 100);
    p.services.saveAnswers.push_back(p.tree.Str("queen"));
    p.services.saveFileTypeAnswers.push_back(quavora::kPlaylistFileType);
    Control<QPushButton>(p.results, "btSave")->click();
    QVERIFY(p.services.messages.empty());
    QCOMPARE(p.tree.ReadBytes("queen.m3u8"), "#EXTM3U\n#EXTINF:-1,Abba - Dancing Queen\n" +
                                                 p.tree.Str("music/tags/abba.mp3") +
                                                 "\n#EXTINF:-1,Queen - Fat Bottomed Girls\n" +
                                                 p.tree.Str("music/tags/queen.mp3") + "\n");
  }

  void noHitSearchLeavesTheOpenWindowAsItWas() {
    Program p;
    QTest::keyClicks(p.Main<QLineEdit>("edFileName"), "Beta");
    p.Search();
    QVERIFY(p.results.isVisible());
    const QString caption = p.results.windowTitle();
    const QStringList lines = p.Lines();
    QCOMPARE(lines.size(), 1);

    // Switches the kind of list before the search without hits. Had that search touched the
    // results window, its caption and save title would now speak of file information.
    p.Main<QAction>("mOptionsFileInfo")->trigger();
    // Typing adds to the text already there, so without this the criterion would be "BetaGamma".
    quavora::testing::Erase(p.Main<QLineEdit>("edFileName"));
    QTest::keyClicks(p.Main<QLineEdit>("edFileName"), "Gamma");
    p.Search();
    QCOMPARE(p.services.messages.size(), std::size_t{1});
    QCOMPARE(p.services.messages[0].kind, DialogKind::Plain);
    QCOMPARE(p.services.messages[0].text,
             std::string("No MP3 files found whith selected search criteria!"));
    QVERIFY(p.results.isVisible());
    QCOMPARE(p.results.windowTitle(), caption);
    QCOMPARE(p.results.SaveTitle(), QString("Save album/track information as"));
    QCOMPARE(p.Lines(), lines);

    // The old line still leads to its own file.
    p.SelectWholeLine(1);
    Control<QPushButton>(p.results, "btBrowse")->click();
    QCOMPARE(p.services.opened, std::vector<std::string>{p.tree.Str("music") + "/"});
  }

  // A search held in its listing: the window answers meanwhile, shows the progress once the
  // driven clock has passed 0.3 s, and Esc stops the search.
  void aHeldSearchShowsItsProgressAndEscStopsIt() {
    Program p;
    p.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.main));
    QTest::keyClicks(p.Main<QLineEdit>("edFileName"), "Beta");
    p.Search();
    const QStringList lines = p.Lines();
    QCOMPARE(lines.size(), 1);
    p.main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.main));

    quavora::testing::SearchHold hold(quavora::RunStage::Listing);
    p.main.SetSearchHold(hold.OnStage());
    quavora::DrivenTimer& clock = p.main.DriveClock();
    // The listing is made again: the tree has changed since.
    const std::string listed = work_->ReadBytes("Quavora.temp");
    p.tree.WriteSized("music/Delta.mp3", 10);
    auto* search = p.Main<QPushButton>("btSearch");
    auto* memo = p.Main<QPlainTextEdit>("memoHelp");
    const QString help = memo->toPlainText();
    QWidget* before = QApplication::focusWidget();
    search->click();
    QVERIFY(hold.AwaitHeld());
    QVERIFY(p.main.Searching());
    QCOMPARE(search->text(), QString("S&top"));
    // The help memo, which shows the progress, has the focus: Return there stops nothing.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(memo));
    QTest::keyClick(memo, Qt::Key_Return);
    QVERIFY(p.main.Searching());
    QVERIFY(!p.Main<QLineEdit>("edFileName")->isEnabled());
    QVERIFY(!p.Main<QLineEdit>("edDir")->isEnabled());
    QVERIFY(!p.Main<QWidget>("imDir")->isEnabled());
    QVERIFY(!p.Main<QCheckBox>("cbSubDirs")->isEnabled());
    QVERIFY(!Control<QMenu>(p.main, "mOptions")->menuAction()->isEnabled());
    QVERIFY(p.Main<QAction>("mFileExit")->isEnabled());
    for (const char* button : {"btSave", "btBrowse", "btPlay"})
      QVERIFY2(!Control<QPushButton>(p.results, button)->isEnabled(), button);
    QVERIFY(Control<QPushButton>(p.results, "btClose")->isEnabled());
    QCOMPARE(p.main.cursor().shape(), Qt::WaitCursor);
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // The window repaints and answers while the search waits.
    QTest::qWait(20);
    clock.Advance(std::chrono::milliseconds(200));
    QCOMPARE(memo->toPlainText(), help);
    clock.Advance(std::chrono::milliseconds(100));
    QCOMPARE(memo->toPlainText(), QString("Listing: 1 MP3 file in 1 folder"));

    QTest::keyClick(search, Qt::Key_Escape);
    QVERIFY(quavora::testing::AwaitSearchEnd(p.main));
    QCOMPARE(memo->toPlainText(), QString("Search stopped."));
    QVERIFY(p.services.messages.empty());
    QCOMPARE(p.Lines(), lines);
    QCOMPARE(search->text(), QString("&Search"));
    // The focus is back where it was before the search.
    QCOMPARE(QApplication::focusWidget(), before);
    QVERIFY(p.Main<QLineEdit>("edFileName")->isEnabled());
    QVERIFY(Control<QMenu>(p.main, "mOptions")->menuAction()->isEnabled());
    QVERIFY(Control<QPushButton>(p.results, "btPlay")->isEnabled());
    QCOMPARE(p.main.cursor().shape(), Qt::ArrowCursor);
    // The stopped listing left no list file of its own: the last whole one stands, and the next
    // search lists again.
    QCOMPARE(work_->ReadBytes("Quavora.temp"), listed);
    // The next change brings the help text back, and the window takes typing again.
    QTest::keyClicks(p.Main<QLineEdit>("edArtistName"), "x");
    QCOMPARE(memo->toPlainText(), help);
    QCOMPARE(p.Main<QLineEdit>("edArtistName")->text(), QString("x"));
    quavora::testing::Erase(p.Main<QLineEdit>("edArtistName"));
    quavora::testing::Erase(p.Main<QLineEdit>("edFileName"));
    QTest::keyClicks(p.Main<QLineEdit>("edFileName"), "Delta");
    p.Search();
    QCOMPARE(p.Lines().size(), 1);
    QVERIFY(work_->ReadBytes("Quavora.temp").find("Delta.mp3") != std::string::npos);
  }

  // Checked by the mouse, its comparison picked by the keyboard, its times typed: only the
  // files whose audio stream lasts from 2:00 to 3:00.999 are hits.
  void playTimeCheckedTypedAndSearched() {
    Program p;
    const auto timed = [&](const char* name, const char* title, std::int64_t milliseconds) {
      using quavora::testing::Latin1Data;
      p.tree.WriteBytes(std::string("music/timed/") + name,
                        TagBuilder(3)
                                .Frame("TPE1", Latin1Data("Timer"))
                                .Frame("TALB", Latin1Data("Clock"))
                                .Frame("TIT2", Latin1Data(title))
                                .Frame("TRCK", Latin1Data(std::string(1, name[0])))
                                .Bytes() +
                            quavora::testing::TimedStream(milliseconds));
    };
    timed("1.mp3", "Short", 119500);
    timed("2.mp3", "Even", 120000);
    timed("3.mp3", "Long", 180400);
    timed("4.mp3", "Longer", 181000);
    p.main.show();
    auto* box = p.Main<QCheckBox>("cbPlayTime");
    QVERIFY(box->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QVERIFY(box->isChecked());
    QVERIFY(p.Main<QRadioButton>("rbSearchTags")->isChecked());
    auto* mode = p.Main<QComboBox>("cboPlayTime");
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_Down);
    QTest::keyClick(mode, Qt::Key_Down);
    QCOMPARE(mode->currentText(), QString("between"));
    QVERIFY(p.Main<QLineEdit>("edPlayTime2")->isEnabled());
    QTest::keyClicks(p.Main<QLineEdit>("edPlayTime1"), "2:00");
    QTest::keyClicks(p.Main<QLineEdit>("edPlayTime2"), "3:00");
    p.Search();
    QVERIFY(p.services.messages.empty());
    QCOMPARE(p.Lines(),
             (QStringList{"Timer, \"Clock\" ( , ) : 2. Even", "Timer, \"Clock\" ( , ) : 3. Long"}));
    // A time that is no time is refused as the other criteria are.
    QTest::keyClicks(p.Main<QLineEdit>("edPlayTime2"), "x");
    p.Search();
    QCOMPARE(p.services.messages.size(), std::size_t{1});
    QCOMPARE(p.services.messages[0].title, std::string("Invalid input data"));
    QCOMPARE(p.services.messages[0].text,
             std::string("The end play time's format is different from m:ss!"));
  }

  // "Search file data and MP3 tags together" from the Options menu by its access key: the radio
  // buttons are disabled and a hit meets both groups.
  void bothGroupsTogetherFromTheMenu() {
    Program p;
    p.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.main));
    auto* combine = p.Main<QAction>("mOptionsCombine");
    QCOMPARE(combine->text(), QString("Search file &data and MP3 tags together"));
    QVERIFY(!combine->isChecked());
    auto* options = Control<QMenu>(p.main, "mOptions");
    QTest::keyClick(&p.main, Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(options->isVisible());
    QTest::keyClick(options, Qt::Key_D);
    QTRY_VERIFY(!options->isVisible());
    QVERIFY(combine->isChecked());
    QVERIFY(!p.Main<QRadioButton>("rbSearchFiles")->isEnabled());
    QVERIFY(!p.Main<QRadioButton>("rbSearchTags")->isEnabled());

    QTest::keyClicks(p.Main<QLineEdit>("edFileName"), "a");
    QTest::keyClicks(p.Main<QLineEdit>("edTrackName"), "queen");
    p.Search();
    QVERIFY(p.results.isVisible());
    QCOMPARE(p.Lines(), (QStringList{"Abba, \"Gold\" (Pop , 1992) : 1. Dancing Queen"}));
    QVERIFY(!p.Main<QRadioButton>("rbSearchFiles")->isEnabled());

    // The file criteria first: no name holds "queen" and "Dancing Queen" both.
    quavora::testing::Erase(p.Main<QLineEdit>("edFileName"));
    QTest::keyClicks(p.Main<QLineEdit>("edFileName"), "queen");
    p.Search();
    QCOMPARE(p.services.messages.back().text,
             std::string("No MP3 files found whith selected search criteria!"));

    combine->trigger();
    QVERIFY(p.Main<QRadioButton>("rbSearchFiles")->isEnabled());
    QVERIFY(p.Main<QRadioButton>("rbSearchTags")->isEnabled());
  }

  // "Is empty" picked from the artist's list disables its edit and finds the files without an
  // artist; "does not contain the text" the complement of "contains the text".
  void isEmptyAndDoesNotContainFromTheLists() {
    Program p;
    p.main.show();
    p.main.findChild<QAction*>("mOptionsFileInfo")->trigger();
    p.main.findChild<QAction*>("mOptionsFullPath")->trigger();
    auto* artist = p.Main<QComboBox>("cboArtistName");
    quavora::testing::Pick(artist, 7);
    QCOMPARE(artist->currentText(), QString("is empty"));
    QVERIFY(!p.Main<QLineEdit>("edArtistName")->isEnabled());
    QVERIFY(p.Main<QCheckBox>("cbArtistName")->isChecked());
    p.Search();
    QCOMPARE(p.Lines().size(), 3);
    QVERIFY(!p.Lines().join(u'\n').contains("queen"));
    QVERIFY(!p.Lines().join(u'\n').contains("abba"));

    quavora::testing::Pick(artist, 8);
    QVERIFY(p.Main<QLineEdit>("edArtistName")->isEnabled());
    QTest::keyClicks(p.Main<QLineEdit>("edArtistName"), "ABBA");
    p.Search();
    QCOMPARE(p.Lines().size(), 4);
    QVERIFY(!p.Lines().join(u'\n').contains("abba"));
    quavora::testing::Pick(artist, 1);
    p.Search();
    QCOMPARE(p.Lines().size(), 1);
    QVERIFY(p.Lines()[0].startsWith("abba"));
  }

  void invalidCriteriaShowTheirErrorDialog() {
    Program p;
    // The size box is checked while its edit is still empty, which makes the criteria invalid. The
    // search has to stop there with one error and without opening the results window.
    p.Main<QCheckBox>("cbFileSize")->click();
    p.Search();
    QCOMPARE(p.services.messages.size(), std::size_t{1});
    QCOMPARE(p.services.messages[0].kind, DialogKind::Error);
    QCOMPARE(p.services.messages[0].title, std::string("Invalid input data"));
    QVERIFY(!p.services.messages[0].text.empty());
    QVERIFY(!p.results.isVisible());
  }

  // Runs no search, but reads the request built from the controls. The criteria boxes are not
  // clicked: typing or picking alone has to switch artist, year, genre and file name on.
  // Subdirectories and ignoring case are on at the start, so one click each turns them off.
  void searchReadsTheControls() {
    Program p;
    p.Main<QCheckBox>("cbSubDirs")->click();
    p.Main<QAction>("mOptionsCase")->trigger();
    QTest::keyClicks(p.Main<QLineEdit>("edArtistName"), "Abba");
    quavora::testing::Pick(p.Main<QComboBox>("cboArtistName"), 0);
    quavora::testing::Pick(p.Main<QComboBox>("cboReleaseYear"), 3);
    QTest::keyClicks(p.Main<QLineEdit>("edReleaseYear1"), "1990");
    QTest::keyClicks(p.Main<QLineEdit>("edReleaseYear2"), "1999");
    QTest::keyClicks(p.Main<QComboBox>("cboGenres")->lineEdit(), "Pop (M)");
    QTest::keyClicks(p.Main<QLineEdit>("edFileName"), "ignored");
    // Clicked after the file name is typed, so that the tag group is the one chosen at the end.
    // The file name has to stay switched on in the request all the same: choosing a group does not
    // clear the criteria of the other.
    p.Main<QAbstractButton>("rbSearchTags")->click();
    const quavora::SearchRequest r = p.main.RequestFromControls();
    QCOMPARE(r.directory, p.tree.Str("music"));
    QVERIFY(r.group == quavora::SearchGroup::Tags);
    QVERIFY(r.tags.artist.on);
    QCOMPARE(r.tags.artist.mode, 0);
    QCOMPARE(r.tags.artist.text, std::string("Abba"));
    QVERIFY(r.tags.year.on);
    QCOMPARE(r.tags.year.mode, 3);
    QCOMPARE(r.tags.year.text1, std::string("1990"));
    QCOMPARE(r.tags.year.text2, std::string("1999"));
    QVERIFY(r.tags.genreOn);
    QCOMPARE(r.tags.genre, std::string("Pop (M)"));
    QVERIFY(r.file.name.on);
    QVERIFY(!r.options.includeSubdirs);
    QVERIFY(!r.options.ignoreCase);
  }
};

// Creates the QApplication that widgets need and then runs the slots. The moc include has to
// follow the class, since Q_OBJECT is used here in a source file.
QTEST_MAIN(SearchWindowsTest)
#include "searchwindows_test.moc"
