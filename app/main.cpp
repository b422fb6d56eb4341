#include <QApplication>
#include <cstdlib>

#include "ui/qt/mainwindow.h"
#include "ui/qt/mp3files.h"
#include "ui/qt/qtdesktopservices.h"
#include "ui/qt/signalcloser.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The name titles a plain message box; no display name, which X11 would add to captions.
  QApplication::setApplicationName(QStringLiteral("Quavora"));

  quavora::QtDesktopServices services;
  quavora::TfQuavora fQuavora(services);
  quavora::TfFilesMP3 fFilesMP3(services);
  fQuavora.SetResultsWindow(fFilesMP3.Form());
  // The main window ends the program, also while the results window is still open.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(&fQuavora, &quavora::TfQuavora::Closed, &app, &QApplication::quit);

  // A signal that ends the program closes the main window first, which deletes the list file.
  const quavora::SignalCloser closer(fQuavora);

  fQuavora.show();
  const int status = QApplication::exec();
  // The window closed while a read of its run never returned (a stalled network or FUSE file
  // system): its list files are gone already, and the program ends without waiting for it.
  if (fQuavora.RunLeftBehind()) std::_Exit(status);
  return status;
}
