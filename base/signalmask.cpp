#include "base/signalmask.h"

#include <initializer_list>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace quavora {

SignalsBlockedForNewThreads::SignalsBlockedForNewThreads() {
#ifndef _WIN32
  sigset_t signals;
  sigfillset(&signals);
  for (const int own : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&signals, own);
  }
  pthread_sigmask(SIG_BLOCK, &signals, &previous_);
#endif
}

SignalsBlockedForNewThreads::~SignalsBlockedForNewThreads() {
#ifndef _WIN32
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
#endif
}

EndingSignalsHeld::EndingSignalsHeld() {
#ifndef _WIN32
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : kEndingSignals) sigaddset(&signals, signal);
  pthread_sigmask(SIG_BLOCK, &signals, &previous_);
#endif
}

EndingSignalsHeld::~EndingSignalsHeld() {
#ifndef _WIN32
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
#endif
}

}  // namespace quavora
