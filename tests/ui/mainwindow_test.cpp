#include "ui/qt/mainwindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "form/recordingservices.h"
#include "support/recordingsink.h"
#include "support/tempdir.h"
#include "ui/qt/aboutpopup.h"
#include "windowtesting.h"

using quavora::DialogKind;
using quavora::TfQuavora;
using quavora::testing::Control;
using quavora::testing::Erase;
using quavora::testing::Pick;
using quavora::testing::RecordingServices;

namespace {

// Checked reports names in this order, so an expected list with several boxes has to follow it as
// well.
const QStringList kCriterionBoxes{"cbFileName",    "cbFileDate",  "cbFileTime",  "cbFileSize",
                                  "cbArtistName",  "cbAlbumName", "cbTrackName", "cbAlbumGenre",
                                  "cbReleaseYear", "cbPlayTime"};
// The right-hand edits of the range criteria. A window starts with all five disabled, and choosing
// "between" in the matching list enables one.
const QStringList kSecondEdits{"edFileDate2", "edFileTime2", "edFileSize2", "edReleaseYear2",
                               "edPlayTime2"};
// Both warning texts are compared character for character, capitals included. The box named in the
// second sentence is the one that loses its check mark, not the one the user has just touched.
const QString kTimeUnchecked =
    "File date and file time can't be checked both! File time will be UNchecked";
const QString kDateUnchecked =
    "File date and file time can't be checked both! File date will be UNchecked";

// Holds CR LF line ends and one blank line on purpose: the window must list four entries, without
// a stray CR and without an empty item. The entry marked (M) drops out when main genres are
// excluded, the one marked (-) when personal genres are.
const char kGenreFile[] = "Rock\r\nKrautrock (M)\r\nMy mix (-)\r\n\r\nJazz\r\n";

// Bundles a window with the services it reports to. The services must stay declared first: members
// are built in order and destroyed in reverse, so they exist before the window receives them and
// are still there when it is destroyed.
struct Window {
  RecordingServices services;
  TfQuavora window{services};
  // The widget type appears only in the return value and can't be deduced, which is why callers
  // spell out w.operator()<QCheckBox>(name).
  template <class W>
  W* operator()(const QString& name) const {
    return Control<W>(window, name);
  }
  QAction* Action(const QString& name) const { return Control<QAction>(window, name); }
};

// Returns every checked criterion rather than testing one box, so a comparison also fails when a
// rule checks a box it should have left alone.
QStringList Checked(const Window& w) {
  QStringList checked;
  for (const QString& name : kCriterionBoxes)
    if (w.operator()<QCheckBox>(name)->isChecked()) checked.append(name);
  return checked;
}

// Works like Checked, for the second edits: an empty result means that no list currently stands on
// "between".
QStringList EnabledSecondEdits(const Window& w) {
  QStringList enabled;
  for (const QString& name : kSecondEdits)
    if (w.operator()<QLineEdit>(name)->isEnabled()) enabled.append(name);
  return enabled;
}

// Keeps messages of another kind or title in the result, prefixed with "unexpected: ", instead of
// dropping them. A list of expected warnings then can't match, and the failure output shows the
// message that got in the way.
QStringList Warnings(const RecordingServices& services) {
  QStringList texts;
  for (const auto& shown : services.messages) {
    const QString text = QString::fromStdString(shown.text);
    if (shown.kind == DialogKind::Warning && shown.title == "Invalid selection")
      texts.append(text);
    else
      texts.append("unexpected: " + QString::fromStdString(shown.title) + ": " + text);
  }
  return texts;
}

// One step of a user, written "type edArtistName A", "erase edArtistName", "pick cboFileSize 3",
// "click cbFileTime", "genre Rock", "pickgenre 0".
void Perform(const Window& w, const QString& step) {
  // Splits at every space, so an argument can't contain one: "type edFileDate1 1.2.2020" gives
  // exactly three parts. The branches index part without checking its size, so a step must carry
  // all the words its verb needs.
  const QStringList part = step.split(u' ');
  const QString& verb = part[0];
  if (verb == "type") {
    // Sends one key event per character, so the window's change handling runs after each of them
    // and not once for the whole text.
    QTest::keyClicks(w.operator()<QLineEdit>(part[1]), part[2]);
  } else if (verb == "erase") {
    Erase(w.operator()<QLineEdit>(part[1]));
  } else if (verb == "pick") {
    Pick(w.operator()<QComboBox>(part[1]), part[2].toInt());
  } else if (verb == "click") {
    // QAbstractButton is the common base of check boxes and radio buttons, so one verb serves
    // both.
    w.operator()<QAbstractButton>(part[1])->click();
  } else if (verb == "genre") {
    // Keys go to the line edit inside the combo box. It exists only because cboGenres is editable;
    // lineEdit() returns null for the other lists.
    QTest::keyClicks(w.operator()<QComboBox>("cboGenres")->lineEdit(), part[1]);
  } else if (verb == "erasegenre") {
    Erase(w.operator()<QComboBox>("cboGenres")->lineEdit());
  } else if (verb == "pickgenre") {
    Pick(w.operator()<QComboBox>("cboGenres"), part[1].toInt());
  } else {
    // QFAIL records the failure and returns from Perform alone, so changeRules still carries out
    // its remaining steps.
    QFAIL(qPrintable("unknown step " + step));
  }
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<quavora::testing::TempDir> work_;
  // Owned by the test object, like work_, so both directories outlast every window built in the
  // test slots.
  std::unique_ptr<quavora::testing::TempDir> home_;

 private slots:
  // Everything here must be in place before a window is built: startUpState expects the genres
  // from genres.txt in the current directory and a search directory of Music below HOME.
  void initTestCase() {
    work_ = std::make_unique<quavora::testing::TempDir>();
    home_ = std::make_unique<quavora::testing::TempDir>();
    home_->MakeDir("Music");
    work_->WriteBytes("genres.txt", kGenreFile);
    QVERIFY(QDir::setCurrent(QString::fromStdString(work_->Str())));
    qputenv("HOME", QByteArray::fromStdString(home_->Str()));
  }

  void startUpState() {
    Window w;
    QCOMPARE(w.window.objectName(), QString("fQuavora"));
    QCOMPARE(w.window.windowTitle(), QString("Serach local computer for MP3 files"));
    QVERIFY(w.operator()<QRadioButton>("rbSearchFiles")->isChecked());
    QVERIFY(!w.operator()<QRadioButton>("rbSearchTags")->isChecked());
    QCOMPARE(Checked(w), QStringList{});
    QVERIFY(w.operator()<QCheckBox>("cbSubDirs")->isChecked());
    const std::string home = home_->Str() + "/";
    QCOMPARE(w.operator()<QLineEdit>("edDir")->text(), QString::fromStdString(home + "Music"));
    QCOMPARE(w.window.SearchDirectory(), home + "Music");
    QCOMPARE(w.window.ParentDirectory(), home);
    QCOMPARE(EnabledSecondEdits(w), QStringList{});
    for (const char* name : {"cbPlayTime", "cboPlayTime", "edPlayTime1"})
      QVERIFY(w.operator()<QWidget>(name)->isEnabled());
    QVERIFY(!w.operator()<QWidget>("edPlayTime2")->isEnabled());
    QCOMPARE(w.operator()<QCheckBox>("cbPlayTime")->toolTip(),
             QString("The play time of each file: type minutes (4), minutes and seconds (3:30) or "
                     "hours, minutes and seconds (1:02:00)."));

    QStringList checkedItems;
    for (QAction* action : w.window.findChildren<QAction*>())
      if (action->isChecked()) checkedItems.append(QString(action->text()).remove(u'&'));
    checkedItems.sort();
    QCOMPARE(checkedItems,
             (QStringList{"Display full path name of MP3 files found",
                          "Ignore upper/lower case when searching text fields",
                          "Use OR instead of AND for simultaneous album/track title searches"}));
    const quavora::SearchOptions& o = w.window.Options();
    QVERIFY(o.includeSubdirs && o.titleOr && o.ignoreCase && o.showFullPath);
    QVERIFY(!o.useCreationDate && !o.showFileInfo && !o.excludeMainGenres &&
            !o.excludePersonalGenres);
    QVERIFY(w.window.State().cache.needsRescan);
    QVERIFY(!w.window.State().cache.listedWithSubdirs);
    QCOMPARE(w.window.State().hitCount, 0);

    auto* genres = w.operator()<QComboBox>("cboGenres");
    QVERIFY(genres->isEditable());
    QCOMPARE(genres->count(), 4);
    QCOMPARE(genres->currentText(), QString());
    QVERIFY(!Control<quavora::AboutPopup>(w.window, "pnAbout")->isVisible());
  }

  void controlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");
    auto row = [](const char* name, const char* caption, int l, int t, int w, int h) {
      QTest::newRow(name) << QString(name) << QString(caption) << QRect(l, t, w, h);
    };
    row("stTitle", "MP3 search criteria:", 16, 16, 297, 21);
    row("rbSearchFiles", " Search fi&le data", 16, 48, 146, 27);
    row("cbFileName", " File &name", 40, 80, 102, 27);
    row("cboFileName", "contains the text", 64, 112, 184, 31);
    row("edFileName", "", 256, 112, 200, 31);
    row("cbFileDate", " File modification &date", 40, 152, 193, 27);
    row("cboFileDate", "after", 64, 184, 184, 31);
    row("edFileDate1", "", 256, 184, 96, 31);
    row("edFileDate2", "", 360, 184, 96, 31);
    row("cbFileTime", " Tim&e since file modification (days)", 520, 152, 285, 27);
    row("cboFileTime", "less than", 544, 184, 184, 31);
    row("edFileTime1", "", 736, 184, 96, 31);
    row("edFileTime2", "", 840, 184, 96, 31);
    row("cbFileSize", " File si&ze (MB)", 40, 224, 127, 27);
    row("cboFileSize", "bigger than", 64, 256, 184, 31);
    row("edFileSize1", "", 256, 256, 96, 31);
    row("edFileSize2", "", 360, 256, 96, 31);
    row("rbSearchTags", " Search &MP3 tags", 16, 304, 156, 27);
    row("cbArtistName", " &Artist name", 40, 336, 117, 27);
    row("cboArtistName", "contains the text", 64, 368, 184, 31);
    row("edArtistName", "", 256, 368, 200, 31);
    row("cbAlbumGenre", " Album &genre", 520, 336, 128, 27);
    row("cboGenres", "", 544, 368, 200, 31);
    row("cbAlbumName", " Alb&um name", 40, 408, 127, 27);
    row("cboAlbumName", "contains the text", 64, 440, 184, 31);
    row("edAlbumName", "", 256, 440, 200, 31);
    row("cbTrackName", " T&rack name", 520, 408, 117, 27);
    row("cboTrackName", "contains the text", 544, 440, 200, 31);
    row("edTrackName", "", 752, 440, 200, 31);
    row("cbReleaseYear", " Release &year", 40, 480, 123, 27);
    row("cboReleaseYear", "after", 64, 512, 184, 31);
    row("edReleaseYear1", "", 256, 512, 96, 31);
    row("edReleaseYear2", "", 360, 512, 96, 31);
    row("cbPlayTime", " &Play Time", 520, 480, 102, 27);
    row("cboPlayTime", "longer than", 544, 512, 200, 31);
    row("edPlayTime1", "", 752, 512, 96, 31);
    row("edPlayTime2", "", 856, 512, 96, 31);
    row("Label1", "Search d&irectory", 16, 573, 132, 23);
    row("imDir", "", 464, 599, 36, 36);
    row("cbSubDirs", " Include su&bdirectories", 544, 604, 196, 27);
    row("memoHelp",
        "Choose the directory where you want to search for the files, then select the MP3 "
        "file/tags  search criteria.",
        16, 648, 440, 57);
    row("btSearch", "&Search", 856, 674, 96, 31);
  }
  void controlsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    Window w;
    QWidget* control = w.operator()<QWidget>(name);
    const bool captioned = qobject_cast<QCheckBox*>(control) ||
                           qobject_cast<QRadioButton*>(control) || qobject_cast<QLabel*>(control);
    if (captioned) {
      // A caption may grow to the right when the desktop's face needs more room.
      QCOMPARE(control->pos(), place.topLeft());
      QCOMPARE(control->height(), place.height());
      QVERIFY(control->width() >= place.width());
      QVERIFY(control->width() <= std::max(place.width(), control->sizeHint().width()));
    } else {
      QCOMPARE(control->geometry(), place);
    }
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* box = qobject_cast<QComboBox*>(control)) text = box->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) text = edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) text = memo->toPlainText();
    if (name != "edDir") QCOMPARE(text, caption);
    const int pixels = control->font().pixelSize();
    const auto* list = qobject_cast<QComboBox*>(control);
    if (name == "memoHelp")
      QCOMPARE(pixels, 15);
    else if (list != nullptr && !list->isEditable())
      QVERIFY(pixels <= 17);  // smaller where an entry would be cut (textfit_test)
    else if (name != "imDir")
      QCOMPARE(pixels, 17);
    QCOMPARE(control->font().bold(), name == "stTitle" || name == "Label1");
  }

  void noControlOverlapsAnother() {
    Window w;
    // Direct children only: the line edit inside a combo box lies within its parent's area by
    // design and would otherwise count as an overlap.
    const QList<QWidget*> controls =
        w.window.centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Guards the loops below, which would pass without checking anything if the search found no
    // controls.
    QVERIFY(controls.size() >= 42);
    for (QWidget* a : controls)
      for (QWidget* b : controls)
        if (a != b && a->geometry().intersects(b->geometry()))
          QFAIL(qPrintable(a->objectName() + " overlaps " + b->objectName()));
  }

  void windowAndClientSize() {
    Window w;
    // Measured on the central widget, so the height of the menu bar, which varies with the
    // desktop, stays out of the figure.
    QCOMPARE(w.window.centralWidget()->size(), QSize(966, 719));
    QCOMPARE(w.window.pos(), QPoint(9, 11));
    QVERIFY(!(w.window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.window.windowFlags() & Qt::WindowMinimizeButtonHint);
  }

  void comparisonListsHoldTheirItems() {
    Window w;
    const QStringList seven{"is equal to",          "contains the text",    "contains the word",
                            "starts with the text", "starts with the word", "ends with the text",
                            "ends with the word"};
    const QStringList text = seven + QStringList{"is empty", "does not contain the text"};
    // A file always has a name.
    const QStringList name = seven + QStringList{"does not contain the text"};
    auto items = [&w](const char* name) {
      auto* box = w.operator()<QComboBox>(name);
      QStringList all;
      for (int i = 0; i < box->count(); ++i) all.append(box->itemText(i));
      return std::make_pair(all, box->isEditable());
    };
    for (const char* list : {"cboArtistName", "cboAlbumName", "cboTrackName"})
      QCOMPARE(items(list), std::make_pair(text, false));
    QCOMPARE(items("cboFileName"), std::make_pair(name, false));
    QCOMPARE(items("cboFileDate"),
             std::make_pair(QStringList{"equal to", "after", "before", "between"}, false));
    QCOMPARE(
        items("cboReleaseYear"),
        std::make_pair(QStringList{"equal to", "after", "before", "between", "is empty"}, false));
    QCOMPARE(items("cboFileTime"),
             std::make_pair(QStringList{"equal to", "less than", "more than", "between"}, false));
    QCOMPARE(
        items("cboFileSize"),
        std::make_pair(QStringList{"equal to", "bigger than", "smaller than", "between"}, false));
    for (const char* name : {"cboFileName", "cboFileSize", "cboGenres"}) {
      auto* box = w.operator()<QComboBox>(name);
      QStyleOptionViewItem option;
      option.initFrom(box->view());
      const QModelIndex first = box->model()->index(0, 0);
      QCOMPARE(box->itemDelegate()->sizeHint(option, first).height(), 23);
    }
    QCOMPARE(
        items("cboPlayTime"),
        std::make_pair(QStringList{"equal to", "longer than", "shorter than", "between"}, false));
  }

  void focusOrder() {
    Window w;
    const QStringList expected{
        "rbSearchFiles",  "cbFileName",     "cboFileName",    "edFileName",   "cbFileDate",
        "cboFileDate",    "edFileDate1",    "edFileDate2",    "cbFileSize",   "cboFileSize",
        "edFileSize1",    "edFileSize2",    "rbSearchTags",   "cbArtistName", "cboArtistName",
        "edArtistName",   "cbAlbumName",    "cboAlbumName",   "edAlbumName",  "cbTrackName",
        "cboTrackName",   "edTrackName",    "cbAlbumGenre",   "cboGenres",    "cbReleaseYear",
        "cboReleaseYear", "edReleaseYear1", "edReleaseYear2", "cbPlayTime",   "cboPlayTime",
        "edPlayTime1",    "edPlayTime2",    "btSearch",       "edDir",        "imDir",
        "cbSubDirs",      "cbFileTime",     "cboFileTime",    "edFileTime1",  "edFileTime2"};
    QStringList chain;
    QWidget* start = w.operator()<QWidget>("rbSearchFiles");
    QWidget* at = start;
    do {
      if (expected.contains(at->objectName())) chain.append(at->objectName());
      at = at->nextInFocusChain();
    } while (at != start && chain.size() < expected.size());
    QCOMPARE(chain, expected);
    for (const char* name : {"stTitle", "Label1", "memoHelp"})
      QVERIFY(!(w.operator()<QWidget>(name)->focusPolicy() & Qt::TabFocus));
  }

  void menusWithSeparators() {
    Window w;
    auto* options = Control<QMenu>(w.window, "mOptions");
    QStringList names;
    for (QAction* action : options->actions())
      names.append(action->objectName() + (action->isSeparator() ? "-" : ""));
    QCOMPARE(names,
             (QStringList{
                 "mOptionsTitleOR", "mOptionsCase", "mOptionsFoldAll", "mOptionsCreationDate",
                 "mOptionsCombine", "MenuItem1-", "mOptionsFileInfo", "mOptionsFullPath",
                 "MenuItem2-", "mOptionsExcludeMain", "mOptionsExcludePers", "MenuItem3-",
                 "mOptionsStandardTags", "mOptionsAllFormats", "MenuItem4-", "mOptionsNoLimits"}));
    QCOMPARE(w.Action("mOptionsNoLimits")->text(),
             QString("&Search without the limits of 7500 files and 2500 hits"));
    QVERIFY(w.Action("mOptionsNoLimits")->isCheckable());
    QVERIFY(!w.Action("mOptionsNoLimits")->isChecked());
    QCOMPARE(w.Action("mOptionsStandardTags")->text(),
             QString("&Read tags as the ID3v2 standards write them (UTF-8, ID3v1)"));
    QVERIFY(w.Action("mOptionsStandardTags")->isCheckable());
    QVERIFY(!w.Action("mOptionsStandardTags")->isChecked());
    QCOMPARE(w.Action("mOptionsFoldAll")->text(), QString("Ignore &accents, and case beyond A-Z"));
    QVERIFY(w.Action("mOptionsFoldAll")->isCheckable());
    QVERIFY(!w.Action("mOptionsFoldAll")->isChecked());
    QCOMPARE(w.Action("mOptionsAllFormats")->text(),
             QString("Search a&lso FLAC, Ogg, Opus and M4A files"));
    QVERIFY(w.Action("mOptionsAllFormats")->isCheckable());
    QVERIFY(!w.Action("mOptionsAllFormats")->isChecked());
    QStringList titles;
    for (QAction* action : w.window.menuBar()->actions()) titles.append(action->text());
    QCOMPARE(titles, (QStringList{"&File", "&Options", "&Help"}));
    QCOMPARE(w.Action("mFileExit")->text(), QString("E&xit"));
    QCOMPARE(w.Action("mHelpHelp")->text(), QString("&Help"));
    QCOMPARE(w.Action("mHelpAbout")->text(), QString("&About"));
  }

  // The last column tells whether the edit is right-aligned. That isn't the same as taking digits
  // only: the year edit refuses letters as well but isn't right-aligned.
  void digitEditsRefuseEverythingElse_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("right");
    QTest::newRow("days take digits only") << "edFileTime1"
                                           << "1x2-3"
                                           << "123" << true;
    QTest::newRow("size takes digits only") << "edFileSize2"
                                            << "4,5"
                                            << "45" << true;
    // Traced by key: 1 and 9 are kept, a is refused, 8 and 4 fill the four places, and the final 5
    // is refused as a fifth digit, which leaves 1984.
    QTest::newRow("year keeps four digits") << "edReleaseYear1"
                                            << "19a845"
                                            << "1984" << false;
    QTest::newRow("date edit takes any text") << "edFileDate1"
                                              << "1.2.2020"
                                              << "1.2.2020" << false;
  }
  void digitEditsRefuseEverythingElse() {
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, right);
    Window w;
    auto* edit = w.operator()<QLineEdit>(name);
    // edFileSize2 starts disabled until "between" is chosen, and a disabled widget takes no key
    // presses.
    edit->setEnabled(true);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), kept);
    QCOMPARE(bool(edit->alignment() & Qt::AlignRight), right);
  }

  // A paste is judged as a whole. "12a" is refused entirely, so the edit keeps 7 and doesn't end
  // up with 712; "12" is then accepted and goes in at the caret, behind the 7.
  void pastedNonDigitsAreRefused() {
    Window w;
    auto* edit = w.operator()<QLineEdit>("edFileSize1");
    QTest::keyClicks(edit, "7");
    QGuiApplication::clipboard()->setText("12a");
    edit->paste();
    QCOMPARE(edit->text(), QString("7"));
    QGuiApplication::clipboard()->setText("12");
    edit->paste();
    QCOMPARE(edit->text(), QString("712"));
  }

  // The rules themselves are tabled in memory (tests/form); these rows prove that each kind of
  // control reaches them and that what the rules set is not echoed back.
  void changeRules_data() {
    // The steps run in order on one window. The columns checked, warnings and enabled are complete
    // lists, so anything extra fails the row; texts holds only the fields of interest, as
    // name=value.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("texts");
    // A named QStringList, because a row takes the column's type from the argument: each << must
    // be given exactly the type declared in addColumn.
    const QStringList none;
    QTest::newRow("artist typed checks it and selects the tag group")
        << QStringList{"type edArtistName A"} << QStringList{"cbArtistName"} << "rbSearchTags"
        << none << none << none;
    // The first of the eight characters checks the date box, warns and unchecks the time box. The
    // other seven find the time box unchecked already, hence a single warning.
    QTest::newRow("date typed while time is checked warns once and unchecks time")
        << QStringList{"click cbFileTime", "type edFileDate1 1.2.2020"} << QStringList{"cbFileDate"}
        << "rbSearchFiles" << QStringList{kTimeUnchecked} << none << none;
    // Picking a comparison checks its criterion just as typing does, so here the time box wins and
    // the date box is cleared.
    QTest::newRow("more than picked while date is checked warns and unchecks date")
        << QStringList{"click cbFileDate", "pick cboFileTime 2"} << QStringList{"cbFileTime"}
        << "rbSearchFiles" << QStringList{kDateUnchecked} << none << none;
    // Typing 5 checks the time box, and the click on rbSearchTags moves the group to tags.
    // Checking the date box then brings the warning, but must not move the group back to files.
    QTest::newRow("a warning leaves the radio buttons as they are")
        << QStringList{"type edFileTime1 5", "click rbSearchTags", "click cbFileDate"}
        << QStringList{"cbFileDate"} << "rbSearchTags" << QStringList{kTimeUnchecked} << none
        << none;
    // The first pick has to come before the typing, since edFileSize2 takes no keys while
    // disabled. Going back to "equal to" disables it without clearing the 7, and the size box
    // stays checked.
    QTest::newRow("between enables the second edit, equal to disables it and keeps its text")
        << QStringList{"pick cboFileSize 3", "type edFileSize2 7", "pick cboFileSize 0"}
        << QStringList{"cbFileSize"} << "rbSearchFiles" << none << none
        << QStringList{"edFileSize2=7"};
    // An editable QComboBox completes inline by default, which could turn "Ro" into "Rock" while
    // the user types; the text must stay "Ro".
    QTest::newRow("genre typed checks the genre box and stays as typed")
        << QStringList{"genre Ro"} << QStringList{"cbAlbumGenre"} << "rbSearchTags" << none << none
        << QStringList{"cboGenres=Ro"};
    // Emptying the genre takes back the check mark but not the change of group.
    QTest::newRow("genre erased unchecks it") << QStringList{"genre Rock", "erasegenre"} << none
                                              << "rbSearchTags" << none << none << none;
    QTest::newRow("genre picked checks the genre box")
        << QStringList{"pickgenre 1"} << QStringList{"cbAlbumGenre"} << "rbSearchTags" << none
        << none << QStringList{"cboGenres=Krautrock (M)"};
  }
  void changeRules() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, checked);
    QFETCH(QString, group);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, texts);
    Window w;
    for (const QString& step : steps) Perform(w, step);
    QCOMPARE(Checked(w), checked);
    QVERIFY(w.operator()<QRadioButton>(group)->isChecked());
    // The number of warnings is compared too, so a rule that reacted to its own changes would show
    // up here as a repeated message.
    QCOMPARE(Warnings(w.services), warnings);
    QCOMPARE(EnabledSecondEdits(w), enabled);
    for (const QString& text : texts) {
      // Splits at the first "=" only, so a value may contain further ones.
      const QString name = text.section(u'=', 0, 0);
      const QString value = text.section(u'=', 1);
      // findChild returns null when the name belongs to a line edit, and that selects the other
      // branch.
      if (auto* box = w.window.findChild<QComboBox*>(name))
        QCOMPARE(box->currentText(), value);
      else
        QCOMPARE(w.operator()<QLineEdit>(name)->text(), value);
    }
  }

  void creationDateSwapsTwoCaptionsAndBack() {
    Window w;
    QAction* item = w.Action("mOptionsCreationDate");
    auto* date = w.operator()<QCheckBox>("cbFileDate");
    auto* time = w.operator()<QCheckBox>("cbFileTime");
    item->trigger();
    QVERIFY(item->isChecked());
    QVERIFY(w.window.Options().useCreationDate);
    QCOMPARE(date->text(), QString(" File creation &date"));
    QCOMPARE(time->text(), QString(" Tim&e since file creation (days)"));
    item->trigger();
    QVERIFY(!w.window.Options().useCreationDate);
    QCOMPARE(date->text(), QString(" File modification &date"));
    QCOMPARE(time->text(), QString(" Tim&e since file modification (days)"));
  }

  void optionItemsFlipTheirFlags_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("flag");
    QTest::newRow("title OR") << "mOptionsTitleOR" << 0;
    QTest::newRow("ignore case") << "mOptionsCase" << 1;
    QTest::newRow("file information") << "mOptionsFileInfo" << 2;
    QTest::newRow("full path") << "mOptionsFullPath" << 3;
    QTest::newRow("exclude main genres") << "mOptionsExcludeMain" << 4;
    QTest::newRow("exclude personal genres") << "mOptionsExcludePers" << 5;
    QTest::newRow("standard tag reading") << "mOptionsStandardTags" << 6;
    QTest::newRow("accents and case beyond A-Z") << "mOptionsFoldAll" << 7;
    QTest::newRow("every format") << "mOptionsAllFormats" << 8;
  }
  void optionItemsFlipTheirFlags() {
    QFETCH(QString, item);
    QFETCH(int, flag);
    Window w;
    auto flagOf = [&w, flag] {
      const quavora::SearchOptions& o = w.window.Options();
      const bool flags[] = {o.titleOr,      o.ignoreCase,        o.showFileInfo,
                            o.showFullPath, o.excludeMainGenres, o.excludePersonalGenres,
                            o.standardTags, o.foldAll,           o.allFormats};
      return flags[flag];
    };
    QAction* action = w.Action(item);
    const bool before = action->isChecked();
    QCOMPARE(flagOf(), before);
    action->trigger();
    QCOMPARE(action->isChecked(), !before);
    QCOMPARE(flagOf(), !before);
    action->trigger();
    QCOMPARE(flagOf(), before);
    QVERIFY(w.services.messages.empty());
    QCOMPARE(w.window.State().hitCount, 0);
  }

  // The box starts checked, so the first click clears the flag and the second sets it again.
  void subdirectoryBoxSetsItsFlag() {
    Window w;
    w.operator()<QCheckBox>("cbSubDirs")->click();
    QVERIFY(!w.window.Options().includeSubdirs);
    w.operator()<QCheckBox>("cbSubDirs")->click();
    QVERIFY(w.window.Options().includeSubdirs);
  }

  // Refilling the list also discards the chosen genre and its check mark, as the old choice may no
  // longer be in the list. The steps build on each other, so their order matters.
  void exclusionsRefillTheGenreList() {
    Window w;
    auto* box = w.operator()<QComboBox>("cboGenres");
    auto items = [box] {
      QStringList all;
      for (int i = 0; i < box->count(); ++i) all.append(box->itemText(i));
      return all;
    };
    QCOMPARE(items(), (QStringList{"Rock", "Krautrock (M)", "My mix (-)", "Jazz"}));
    Pick(box, 0);
    QVERIFY(w.operator()<QCheckBox>("cbAlbumGenre")->isChecked());
    w.Action("mOptionsExcludeMain")->trigger();
    QCOMPARE(items(), (QStringList{"Rock", "My mix (-)", "Jazz"}));
    QCOMPARE(box->currentText(), QString());
    QCOMPARE(box->currentIndex(), -1);
    QVERIFY(!w.operator()<QCheckBox>("cbAlbumGenre")->isChecked());
    w.Action("mOptionsExcludePers")->trigger();
    QCOMPARE(items(), (QStringList{"Rock", "Jazz"}));
    // Typed text that was never a list entry must vanish on a refill as well.
    QTest::keyClicks(box->lineEdit(), "Blues");
    // The second trigger switches this exclusion off again. Krautrock (M) returns to its place
    // between Rock and Jazz, while My mix (-) stays out because personal genres are still
    // excluded.
    w.Action("mOptionsExcludeMain")->trigger();
    QCOMPARE(items(), (QStringList{"Rock", "Krautrock (M)", "Jazz"}));
    QCOMPARE(box->currentText(), QString());
  }

  void aboutTogglesThePopup() {
    Window w;
    auto* popup = Control<quavora::AboutPopup>(w.window, "pnAbout");
    const QString text =
        "Search for MP3 files on local computer.\rSearch may be done based on the file "
        "properties,\ras well as on the MP3 tags\r\r";
    w.window.show();
    w.Action("mHelpAbout")->trigger();
    QVERIFY(popup->IsShowing());
    QCOMPARE(popup->Title(), QString("Quavora"));
    QCOMPARE(popup->Text(), text);
    QCOMPARE(popup->palette().color(QPalette::Window), QColor(255, 255, 220));
    QVERIFY(popup->windowFlags() & Qt::FramelessWindowHint);
    w.Action("mHelpAbout")->trigger();
    QVERIFY(!popup->IsShowing());
    popup->SetText("stale");
    w.Action("mHelpAbout")->trigger();
    QCOMPARE(popup->Text(), text);
    Control<QAbstractButton>(*popup, "pnAboutClose")->click();
    QVERIFY(!popup->IsShowing());
    // Esc in the window hides the popup, which takes no keyboard; and in the popup itself
    // where the system makes it active all the same (as the offscreen platform does).
    w.Action("mHelpAbout")->trigger();
    QVERIFY(popup->IsShowing());
    QTest::keyClick(popup, Qt::Key_Escape);
    QVERIFY(!popup->IsShowing());
    w.Action("mHelpAbout")->trigger();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QVERIFY(popup->IsShowing());
    QTest::keyClick(w.operator()<QWidget>("rbSearchFiles"), Qt::Key_Escape);
    QVERIFY(!popup->IsShowing());
  }

  // The request must carry an absolute path built from the current directory, which initTestCase
  // has set to the work directory.
  void helpOpensTheHelpFile() {
    Window w;
    w.Action("mHelpHelp")->trigger();
    QCOMPARE(w.services.opened,
             std::vector<std::string>{QDir::current().absoluteFilePath("help.txt").toStdString()});
    QVERIFY(w.services.messages.empty());
  }

  void directoryDialogStartsAtTheParentWithTheSearchDirectory() {
    Window w;
    quavora::testing::TempDir chosen;
    chosen.MakeDir("Songs");
    // The answer has to be queued before the click, because the dialog request is answered while
    // the click is being handled.
    w.services.directoryAnswers.push_back(chosen.Str("Songs"));
    QTest::mouseClick(w.operator()<QWidget>("imDir"), Qt::LeftButton);
    QCOMPARE(w.services.directoryAsked.size(), std::size_t{1});
    QCOMPARE(w.services.directoryAsked[0].initialDir, home_->Str() + "/");
    QCOMPARE(w.services.directoryAsked[0].current, home_->Str() + "/Music");
    QCOMPARE(w.window.SearchDirectory(), chosen.Str("Songs"));
    // After a choice the parent is expected without the trailing slash that it has at start-up. It
    // becomes the starting point of the next dialog, as the second click shows.
    QCOMPARE(w.window.ParentDirectory(), chosen.Str());
    QCOMPARE(w.operator()<QLineEdit>("edDir")->text(), QString::fromStdString(chosen.Str("Songs")));

    QTest::mouseClick(w.operator()<QWidget>("imDir"), Qt::LeftButton);
    QCOMPARE(w.services.directoryAsked[1].initialDir, chosen.Str());
    QCOMPARE(w.window.SearchDirectory(), chosen.Str("Songs"));
  }

  void closingDeletesTheListFile() {
    Window w;
    home_->WriteBytes("Music/a.mp3", "");
    QSignalSpy closed(&w.window, &TfQuavora::Closed);
    w.window.show();
    quavora::testing::RecordingSink sink;
    w.window.SetResultsSink(&sink);
    w.operator()<QPushButton>("btSearch")->click();
    QVERIFY(quavora::testing::AwaitSearchEnd(w.window));
    QVERIFY(std::filesystem::exists(work_->path() / "Quavora.temp"));
    QVERIFY(w.window.close());
    QVERIFY(!std::filesystem::exists(work_->path() / "Quavora.temp"));
    QCOMPARE(closed.count(), 1);
    QVERIFY(w.services.messages.empty());
  }

  // Leaves through the menu and without a search, so there is no list file to delete. That must
  // not produce a message, and Closed must still be sent exactly once.
  void exitWithoutListFileSaysNothing() {
    Window w;
    QSignalSpy closed(&w.window, &TfQuavora::Closed);
    w.window.show();
    w.Action("mFileExit")->trigger();
    QVERIFY(!w.window.isVisible());
    QCOMPARE(closed.count(), 1);
    QVERIFY(w.services.messages.empty());
  }
};

// Generates main() with an application object, which widgets need. The moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
