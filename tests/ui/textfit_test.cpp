// Both windows fitted into screens that need each of the factors from the floor to 1: every
// caption's text fits within its control's inner width and height, every drop-down box's
// widest item within its field, and each help memo's lines within its inner height, also with
// the longest note it shows.
#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "form/recordingservices.h"
#include "platform/regional_system.h"
#include "support/tempdir.h"
#include "ui/form/controls.h"
#include "ui/form/filesform.h"
#include "ui/form/mainform.h"
#include "ui/form/skipnote.h"
#include "ui/qt/formbuilder.h"
#include "ui/qt/mainwindow.h"
#include "ui/qt/mp3files.h"
#include "windowtesting.h"

using quavora::testing::RecordingServices;

namespace {

constexpr double kFactors[] = {0.6, 0.71, 0.8, 0.9, 0.93, 0.97, 1.0};
constexpr int kScreenHeight = 2000;
// The offscreen platform draws a frame of two pixels around each window.
constexpr int kOffscreenFrame = 2;

// One screen for each factor and window: as wide as the window's client area at that factor
// and its frame, so that the width decides the factor, side by side from the left.
std::string ScreensConfig() {
  std::string screens;
  int x = 0;
  for (const int natural : {quavora::kQuavoraWindow.clientWidth, quavora::kFilesWindow.clientWidth})
    for (const double factor : kFactors) {
      const int width = qRound(natural * factor) + 2 * kOffscreenFrame;
      if (!screens.empty()) screens += ",";
      screens += R"({"name": "s)" + std::to_string(x) + R"(", "x": )" + std::to_string(x) +
                 R"(, "y": 0, "width": )" + std::to_string(width) + R"(, "height": )" +
                 std::to_string(kScreenHeight) +
                 R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";
      x += width;
    }
  return R"({"screens": [)" + screens + "]}";
}

// Puts the window, not yet shown, on the screen for its client width.
void PutOnScreenFor(QWidget& window, int clientWidth) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->geometry().width() != clientWidth + 2 * kOffscreenFrame) continue;
    window.setScreen(screen);
    window.move(screen->geometry().topLeft());
    return;
  }
  QFAIL("no screen of that width");
}

// A text that does not fit the room its control gives it.
struct Cut {
  QString control;
  QString text;
  QSize needed;
  QSize room;
};

QString Shown(const QString& marked) {
  return QString::fromStdString(quavora::UnmarkedCaption(marked.toStdString()));
}

void Check(std::vector<Cut>& cuts, const QWidget& control, const QString& text, const QRect& room) {
  const QFontMetrics metrics(control.font());
  const QSize needed(metrics.horizontalAdvance(text), metrics.height());
  if (needed.width() > room.width() || needed.height() > room.height())
    cuts.push_back({control.objectName(), text, needed, room.size()});
}

QRect ButtonContents(const QAbstractButton& button, QStyle::SubElement element) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  option.icon = button.icon();
  option.iconSize = button.iconSize();
  return button.style()->subElementRect(element, &option, &button);
}

// The lines that the memo's text takes at its width, and the room inside its margins.
void CheckMemo(std::vector<Cut>& cuts, const QPlainTextEdit& memo) {
  int lines = 0;
  for (QTextBlock block = memo.document()->firstBlock(); block.isValid(); block = block.next())
    lines += block.layout()->lineCount();
  const QFontMetrics metrics(memo.font());
  const int margin = static_cast<int>(memo.document()->documentMargin());
  const QSize needed(0, lines * metrics.lineSpacing());
  const QSize room(memo.viewport()->width(), memo.viewport()->height() - 2 * margin);
  if (needed.height() > room.height())
    cuts.push_back({memo.objectName(), memo.toPlainText(), needed, room});
}

std::vector<Cut> CutTexts(const QWidget& window) {
  std::vector<Cut> cuts;
  for (const QWidget* control : window.findChildren<QWidget*>()) {
    if (control->objectName().isEmpty() || !control->isVisibleTo(&window)) continue;
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
      Check(cuts, *label, label->buddy() != nullptr ? Shown(label->text()) : label->text(),
            label->contentsRect());
    } else if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
      Check(cuts, *box, Shown(box->text()), ButtonContents(*box, QStyle::SE_CheckBoxContents));
    } else if (const auto* radio = qobject_cast<const QRadioButton*>(control)) {
      Check(cuts, *radio, Shown(radio->text()),
            ButtonContents(*radio, QStyle::SE_RadioButtonContents));
    } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
      Check(cuts, *button, Shown(button->text()),
            ButtonContents(*button, QStyle::SE_PushButtonContents));
    } else if (const auto* list = qobject_cast<const QComboBox*>(control);
               list != nullptr && !list->isEditable()) {
      // The comparisons; the genre box shows what the user's genre list holds.
      QStyleOptionComboBox option;
      option.initFrom(list);
      option.editable = list->isEditable();
      option.frame = list->hasFrame();
      const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxEditField, list);
      // The box draws its text a pixel inside the field on either side.
      for (int i = 0; i < list->count(); ++i)
        Check(cuts, *list, list->itemText(i), field.adjusted(1, 0, -1, 0));
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(control);
               edit != nullptr &&
               std::find(quavora::kDateEdits.begin(), quavora::kDateEdits.end(),
                         edit->objectName().toStdString()) != quavora::kDateEdits.end()) {
      // A date edit shows a whole short date.
      const QRect room(0, 0, quavora::TextRoom(*edit), edit->contentsRect().height());
      for (const std::string& date : quavora::ShortDateSamples(quavora::SystemRegionalSettings()))
        Check(cuts, *edit, QString::fromStdString(date), room);
    } else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
      // The lines memos scroll; a help memo shows its text whole.
      if (memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) CheckMemo(cuts, *memo);
    }
  }
  return cuts;
}

QByteArray Described(const std::vector<Cut>& cuts) {
  QString all;
  for (const Cut& cut : cuts)
    all += QString("\n%1: \"%2\" needs %3 x %4, has %5 x %6")
               .arg(cut.control, cut.text.left(40))
               .arg(cut.needed.width())
               .arg(cut.needed.height())
               .arg(cut.room.width())
               .arg(cut.room.height());
  return all.toUtf8();
}

}  // namespace

class TextFitTest : public QObject {
  Q_OBJECT

  std::unique_ptr<quavora::testing::TempDir> work_;

 private slots:
  void initTestCase() {
    work_ = std::make_unique<quavora::testing::TempDir>();
    QVERIFY(QDir::setCurrent(QString::fromStdString(work_->Str())));
  }

  void noTextIsCut_data() {
    QTest::addColumn<double>("factor");
    for (const double factor : kFactors)
      QTest::newRow(QByteArray::number(factor).constData()) << factor;
  }

  void noTextIsCut() {
    QFETCH(double, factor);
    RecordingServices services;
    quavora::TfQuavora main(services);
    PutOnScreenFor(main, qRound(quavora::kQuavoraWindow.clientWidth * factor));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY(std::abs(main.Factor() - factor) < 0.002);
    QCOMPARE(main.frameGeometry().width() - main.width(), 2 * kOffscreenFrame);
    std::vector<Cut> cuts = CutTexts(main);
    // The longest notes the help memo shows: what a search left out, and its progress.
    auto* help = quavora::testing::Control<QPlainTextEdit>(main, "memoHelp");
    for (const std::string& note :
         {quavora::SkipNote({1234, 567, 89}),
          std::string("Listing: 7,500 MP3 files in 12,345 folders, 7,499 read")}) {
      help->setPlainText(QString::fromStdString(note));
      for (Cut& cut : CutTexts(main)) cuts.push_back(std::move(cut));
    }

    quavora::TfFilesMP3 results(services);
    PutOnScreenFor(results, qRound(quavora::kFilesWindow.clientWidth * factor));
    quavora::ResultsHandOver handOver;
    handOver.caption = "MP3 album/track information (/music)";
    handOver.lines = {"Abba, \"Gold\" (Pop , 1992) : 1. Dancing Queen"};
    handOver.paths = {"/music/gold.mp3"};
    handOver.hitCount = 1;
    handOver.skipped = {1, 0, 0};
    handOver.skippedNamed = {{"/music/gone.mp3", quavora::SkipReason::Unreadable, "gone", true}};
    results.ShowResultLines(std::move(handOver));
    QVERIFY(QTest::qWaitForWindowExposed(&results));
    QTRY_VERIFY(std::abs(results.Factor() - factor) < 0.002);
    for (Cut& cut : CutTexts(results)) cuts.push_back(std::move(cut));
    if (!cuts.empty()) qInfo().noquote() << Described(cuts);
    QVERIFY2(cuts.empty(), Described(cuts).constData());
  }
};

int main(int argc, char* argv[]) {
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() /
      ("quavora-fit-screens-" + std::to_string(getpid()) + ".json");
  std::ofstream(config) << ScreensConfig();
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.string().c_str());
  int status = 0;
  {
    QApplication app(argc, argv);
    TextFitTest test;
    status = QTest::qExec(&test, argc, argv);
  }
  std::filesystem::remove(config);
  return status;
}

#include "textfit_test.moc"
