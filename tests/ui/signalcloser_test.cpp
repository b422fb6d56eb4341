// Every signal that ends a program without a fault closes the main window as the user's close
// would, so its list file goes, also while a dialog is open; signals that come while the window
// closes wait and change nothing, and the list file still goes.
#include "ui/qt/signalcloser.h"

#include <unistd.h>

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <thread>

#include "base/signalmask.h"
#include "form/recordingservices.h"
#include "support/recordingsink.h"
#include "support/tempdir.h"
#include "ui/qt/mainwindow.h"
#include "windowtesting.h"

using quavora::testing::Control;

class SignalCloserTest : public QObject {
  Q_OBJECT

  std::unique_ptr<quavora::testing::TempDir> work_;
  std::unique_ptr<quavora::testing::TempDir> home_;

 private slots:
  void initTestCase() {
    work_ = std::make_unique<quavora::testing::TempDir>();
    home_ = std::make_unique<quavora::testing::TempDir>();
    home_->WriteBytes("Music/a.mp3", "");
    QVERIFY(QDir::setCurrent(QString::fromStdString(work_->Str())));
    // The test picks no directory, so the search relies on the Music directory under this HOME,
    // which has to be set before the window is built.
    qputenv("HOME", QByteArray::fromStdString(home_->Str()));
  }

  void eachSignalClosesTheWindowAndItsListFileGoes_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("dialogOpen");
    for (const int signal : quavora::kEndingSignals) {
      const QByteArray name = QByteArray(strsignal(signal));
      QTest::newRow(name + ", no dialog") << signal << false;
      QTest::newRow(name + ", a dialog open") << signal << true;
    }
  }

  void eachSignalClosesTheWindowAndItsListFileGoes() {
    QFETCH(int, signal);
    QFETCH(bool, dialogOpen);
    quavora::testing::RecordingServices services;
    quavora::TfQuavora window{services};
    quavora::testing::RecordingSink sink;
    window.SetResultsSink(&sink);
    const quavora::SignalCloser closer(window);
    QSignalSpy closed(&window, &quavora::TfQuavora::Closed);
    window.show();
    Control<QPushButton>(window, "btSearch")->click();
    QVERIFY(quavora::testing::AwaitSearchEnd(window));
    QVERIFY(std::filesystem::exists(work_->path() / "Quavora.temp"));

    if (dialogOpen) {
      QMessageBox box(QMessageBox::Information, "Quavora", "open", QMessageBox::Ok, &window);
      QTimer::singleShot(0, [signal] { std::raise(signal); });
      box.exec();  // returns only when the signal closed it
    } else {
      std::raise(signal);
    }
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(!window.isVisible());
    QVERIFY(!std::filesystem::exists(work_->path() / "Quavora.temp"));
  }

  // The close waits for the run to end; the run is parked until the close asks it to stop, and
  // then sends the process every ending signal, many times, before it lets the close go on.
  void signalsDuringTheCloseWaitAndTheListFileStillGoes() {
    constexpr int kRounds = 20;
    quavora::testing::RecordingServices services;
    quavora::TfQuavora window{services};
    quavora::testing::RecordingSink sink;
    window.SetResultsSink(&sink);
    const quavora::SignalCloser closer(window);
    QSignalSpy closed(&window, &quavora::TfQuavora::Closed);
    std::atomic<bool> parked{false};
    std::atomic<int> sent{0};
    window.SetSearchHold([&](quavora::RunStage stage, const quavora::RunControl* control) {
      if (stage != quavora::RunStage::FirstPass || control == nullptr) return;
      parked = true;
      while (!control->StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      for (int round = 0; round < kRounds; ++round) {
        for (const int signal : quavora::kEndingSignals) {
          kill(getpid(), signal);
          ++sent;
        }
      }
    });
    window.show();
    Control<QPushButton>(window, "btSearch")->click();
    QTRY_VERIFY_WITH_TIMEOUT(parked.load(), 120000);
    QVERIFY(std::filesystem::exists(work_->path() / "Quavora.temp"));

    window.close();
    QTRY_COMPARE_WITH_TIMEOUT(
        sent.load(), kRounds * static_cast<int>(std::size(quavora::kEndingSignals)), 120000);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window.isVisible());
    QVERIFY(!std::filesystem::exists(work_->path() / "Quavora.temp"));
    // The signals wait in the closer's pipe; read now, they change nothing.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!std::filesystem::exists(work_->path() / "Quavora.temp"));
  }
};

QTEST_MAIN(SignalCloserTest)
#include "signalcloser_test.moc"
