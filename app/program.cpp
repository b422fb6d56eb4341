#include "app/program.h"

#include <QApplication>
#include <cstdlib>

#include "ui/qt/mainwindow.h"
#include "ui/qt/mp3files.h"
#include "ui/qt/qtdesktopservices.h"
#include "ui/qt/signalcloser.h"

namespace quavora {

int RunProgram(const ProgramShown& shown) {
  // The name titles a plain message box; no display name, which X11 would add to captions.
  QApplication::setApplicationName(QStringLiteral("Quavora"));

  QtDesktopServices services;
  TfQuavora fQuavora(services);
  TfFilesMP3 fFilesMP3(services);
  fQuavora.SetResultsWindow(fFilesMP3.Form());
  // The main window ends the program, also while the results window is still open.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(&fQuavora, &TfQuavora::Closed, qApp, &QApplication::quit);

  // A signal that ends the program closes the main window first, which deletes the list file.
  const SignalCloser closer(fQuavora);

  fQuavora.show();
  if (shown) shown(fQuavora, fFilesMP3);
  const int status = QApplication::exec();
  // The stuck thread holds nothing that needs an orderly end, and the windows' destructors
  // would wait for it.
  if (fQuavora.RunLeftBehind()) std::_Exit(status);
  return status;
}

}  // namespace quavora
