#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace quavora {

// A signal that ends a program without a fault (kEndingSignals in base/signalmask.h: SIGTERM,
// SIGHUP, SIGINT, SIGQUIT, SIGALRM, SIGUSR1, ...) closes the main window as if the user had
// closed it, so that its close step deletes the list file; an open dialog is closed first. The
// handler only writes the signal to a pipe; the work is done in the event loop that reads it,
// so that signals that come while the window closes, or after, wait there and change nothing.
// One per process, kept until the window has closed.
class SignalCloser : public QObject {
  Q_OBJECT

 public:
  explicit SignalCloser(QWidget& window, QObject* parent = nullptr);
  ~SignalCloser() override;
  SignalCloser(const SignalCloser&) = delete;
  SignalCloser& operator=(const SignalCloser&) = delete;

 private:
  void SignalArrived();

  QWidget& window_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quavora
