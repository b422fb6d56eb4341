// Opening a path through the desktop as the running program does: the system's opener is found
// on PATH, and a desktop without one is a failure that the windows report.
#include <sys/stat.h>

#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/tempdir.h"
#include "ui/qt/qtdesktopservices.h"

namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

class DesktopOpenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // No browser named by the environment: the opener comes from PATH alone.
    unsetenv("BROWSER");
    unsetenv("DEFAULT_BROWSER");
    const char* path = std::getenv("PATH");
    pathBefore_ = path != nullptr ? path : "";
  }
  void cleanupTestCase() { setenv("PATH", pathBefore_.c_str(), 1); }

  // The desktop keeps the first opener it finds for the run, so this case goes first.
  void withoutAnOpenerTheFailureIsReported() {
    quavora::testing::TempDir empty;
    setenv("PATH", empty.Str().c_str(), 1);
    quavora::QtDesktopServices services;
    QCOMPARE(services.OpenUrl(empty.Str("song.mp3")), std::string(quavora::kNoOpener));
  }

  // xdg-open that writes what it was given and then fails, as an opener with no application
  // for the type does: that failure comes after the start and is not seen.
  void anOpenerThatStartsTakesThePath() {
    quavora::testing::TempDir dir;
    const std::filesystem::path record = dir.path() / "opened";
    const std::filesystem::path opener = dir.WriteBytes(
        "bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" '" +
                            record.string() + "'\nexit 3\n");
    chmod(opener.c_str(), 0755);
    setenv("PATH", (dir.Str("bin") + ":/usr/bin:/bin").c_str(), 1);
    quavora::QtDesktopServices services;
    QCOMPARE(services.OpenUrl(dir.Str("my song.mp3")), std::string());
    // The opener runs detached; it is waited for without a time of its own.
    QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(record), 60000);
    const std::string dirUrl =
        "file://" + QUrl::toPercentEncoding(QString::fromStdString(dir.Str()), "/").toStdString();
    QCOMPARE(ReadAll(record), dirUrl + "/my%20song.mp3");
  }

 private:
  std::string pathBefore_;
};

}  // namespace

QTEST_MAIN(DesktopOpenTest)
#include "desktopopen_test.moc"
