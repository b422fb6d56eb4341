// SIGTERM, SIGHUP and SIGINT close the main window as the user's close would, so its list file
// goes, also while a dialog is open.
#include "ui/qt/signalcloser.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <filesystem>
#include <memory>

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
    qputenv("HOME", QByteArray::fromStdString(home_->Str()));
  }

  void eachSignalClosesTheWindowAndItsListFileGoes_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("dialogOpen");
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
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
};

QTEST_MAIN(SignalCloserTest)
#include "signalcloser_test.moc"
