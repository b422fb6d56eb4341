#include "ui/qt/signalcloser.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>

#include "base/signalmask.h"

namespace quavora {

namespace {

// Enough for a dialog opened from within another; each round closes the topmost one.
constexpr int kMostNestedDialogs = 8;

int gPipe[2] = {-1, -1};

void WriteSignal(int signal) {
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  // A full pipe already holds a signal that closes the window.
  [[maybe_unused]] const ssize_t written = write(gPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

SignalCloser::SignalCloser(QWidget& window, QObject* parent) : QObject(parent), window_(window) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gPipe) != 0) return;
  notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SignalCloser::SignalArrived);
  struct sigaction action {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kEndingSignals) sigaction(signal, &action, nullptr);
}

// The handlers go before the pipe they write to, whose numbers the system may give again.
SignalCloser::~SignalCloser() {
  if (gPipe[0] < 0) return;
  for (const int signal : kEndingSignals) std::signal(signal, SIG_DFL);
  close(gPipe[0]);
  close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

void SignalCloser::SignalArrived() {
  char bytes[16];
  while (read(gPipe[0], bytes, sizeof bytes) > 0) {
  }
  // A signal that came while the window was closing, or after, finds nothing more to do.
  if (!window_.isVisible()) return;
  // A dialog's own event loop ends when it closes; the window then closes as the user's
  // close would.
  for (int round = 0; round < kMostNestedDialogs; ++round) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == &window_) break;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }
  window_.close();
}

}  // namespace quavora
