// Both windows at a system scale of 150 % (QT_SCALE_FACTOR=1.5) on a 1920 x 1080 screen,
// whose 1280 x 720 logical pixels cannot hold the main window: it is scaled as a whole to
// fit, and fitted anew on a screen of another size.
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "form/recordingservices.h"
#include "support/tempdir.h"
#include "ui/form/filesform.h"
#include "ui/form/layout.h"
#include "ui/form/mainform.h"
#include "ui/form/placement.h"
#include "ui/qt/mainwindow.h"
#include "ui/qt/mp3files.h"
#include "windowtesting.h"

using quavora::testing::Control;
using quavora::testing::RecordingServices;

namespace {

constexpr double kSystemScale = 1.5;

// The screen of 1920 x 1080 device pixels, and a larger one to its right.
constexpr char kScreens[] = R"({"screens": [
  {"name": "laptop", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96,
   "logicalBaseDpi": 96, "dpr": 1},
  {"name": "monitor", "x": 1920, "y": 0, "width": 3840, "height": 2160, "logicalDpi": 96,
   "logicalBaseDpi": 96, "dpr": 1}]})";

bool Overlap(const QRect& a, const QRect& b) { return a.intersects(b); }

}  // namespace

class ScalingTest : public QObject {
  Q_OBJECT

  std::unique_ptr<quavora::testing::TempDir> work_;

 private slots:
  void initTestCase() {
    work_ = std::make_unique<quavora::testing::TempDir>();
    QVERIFY(QDir::setCurrent(QString::fromStdString(work_->Str())));
  }

  void theMainWindowIsScaledAsAWholeToFitTheScreen() {
    RecordingServices services;
    quavora::TfQuavora window(services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScreen* screen = window.screen();
    QCOMPARE(screen->devicePixelRatio(), kSystemScale);
    const QRect area = screen->availableGeometry();
    QCOMPARE(area.size(), QSize(1280, 720));
    QTRY_VERIFY(area.contains(window.frameGeometry()));

    // One factor for everything: the client area keeps its shape, each control its place and
    // its font's height at that factor.
    const double factor = window.Factor();
    QVERIFY(factor < 1 && factor > quavora::kMinimumFitFactor);
    auto* client = Control<QWidget>(window, "client");
    QCOMPARE(client->width(), qRound(966 * factor));
    QVERIFY(std::abs(client->height() - 719 * factor) <= 1);
    auto* search = Control<QPushButton>(window, "btSearch");
    const quavora::Place place = quavora::ScaledPlace({856, 674, 96, 31}, factor);
    QCOMPARE(search->geometry(), QRect(place.left, place.top, place.width, place.height));
    QCOMPARE(search->font().pixelSize(), quavora::ScaledFontPixels(17, factor));
    QCOMPARE(Control<QPlainTextEdit>(window, "memoHelp")->font().pixelSize(),
             quavora::ScaledFontPixels(15, factor));
    QVERIFY(client->geometry().contains(search->geometry()));

    // Every caption is wide enough for its text, and no two controls overlap.
    const QList<QWidget*> controls = client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
      if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control))
        QVERIFY2(control->width() >= control->sizeHint().width(),
                 qPrintable(control->objectName()));
      for (QWidget* other : controls)
        if (other != control && Overlap(control->geometry(), other->geometry()))
          QFAIL(qPrintable(control->objectName() + " overlaps " + other->objectName()));
    }
  }

  void onALargerScreenTheWindowHasItsFullSizeAgain() {
    RecordingServices services;
    quavora::TfQuavora window(services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.Factor() < 1);
    QScreen* monitor = QGuiApplication::screens().at(1);
    window.windowHandle()->setScreen(monitor);
    QTRY_COMPARE(window.Factor(), 1.0);
    QVERIFY(monitor->availableGeometry().contains(window.frameGeometry()));
    QCOMPARE(Control<QWidget>(window, "client")->size(), QSize(966, 719));
    QCOMPARE(Control<QRadioButton>(window, "rbSearchFiles")->font().pixelSize(), 17);
    QScreen* laptop = QGuiApplication::screens().at(0);
    window.windowHandle()->setScreen(laptop);
    QTRY_VERIFY(window.Factor() < 1);
    QTRY_VERIFY(laptop->availableGeometry().contains(window.frameGeometry()));
  }

  void theResultsWindowFitsTooWithItsButtonsAtTheBottom() {
    RecordingServices services;
    quavora::TfFilesMP3 results(services);
    quavora::ResultsHandOver handOver;
    handOver.lines = {"one", "two"};
    handOver.paths = {"/a/one.mp3", "/a/two.mp3"};
    handOver.hitCount = 2;
    results.ShowResultLines(std::move(handOver));
    QVERIFY(QTest::qWaitForWindowExposed(&results));
    const QRect area = results.screen()->availableGeometry();
    QTRY_VERIFY(area.contains(results.frameGeometry()));
    QVERIFY(results.Factor() < 1);
    const QRect inside(QPoint(0, 0), results.size());
    auto* memo = Control<QPlainTextEdit>(results, "memoFiles");
    for (const char* name : {"btSave", "btBrowse", "btPlay", "btClose"}) {
      auto* button = Control<QPushButton>(results, name);
      QVERIFY2(inside.contains(button->geometry()), name);
      QVERIFY(button->geometry().top() > memo->geometry().bottom());
    }
    QCOMPARE(memo->font().pixelSize(), quavora::ScaledFontPixels(13, results.Factor()));
  }
};

int main(int argc, char* argv[]) {
  const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                       ("quavora-screens-" + std::to_string(getpid()) + ".json");
  std::ofstream(config) << kScreens;
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.string().c_str());
  qputenv("QT_SCALE_FACTOR", QByteArray::number(kSystemScale));
  int status = 0;
  {
    QApplication app(argc, argv);
    ScalingTest test;
    status = QTest::qExec(&test, argc, argv);
  }
  std::filesystem::remove(config);
  return status;
}

#include "scaling_test.moc"
