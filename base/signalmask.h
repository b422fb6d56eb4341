#pragma once

#include <csignal>

#ifndef _WIN32
#include <signal.h>
#endif

namespace quavora {

// Every signal whose default action ends the process without a fault: those that a program
// that keeps files of its own takes, so that it can remove them first. The fault signals
// (SIGSEGV, SIGABRT, ...) stay with the sanitizers and the system. Windows has only these two.
inline constexpr int kEndingSignals[] = {
    SIGINT, SIGTERM,
#ifndef _WIN32
    SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#endif
};

// While it lives, the calling thread blocks every signal that is not the report of a thread's
// own fault, so the threads it starts meanwhile inherit that mask: a signal sent to the
// program (an interrupt, a termination) is then taken by the thread that started them, the one
// that handles it. Nothing on Windows, which has no such signals.
class SignalsBlockedForNewThreads {
 public:
  SignalsBlockedForNewThreads();
  ~SignalsBlockedForNewThreads();
  SignalsBlockedForNewThreads(const SignalsBlockedForNewThreads&) = delete;
  SignalsBlockedForNewThreads& operator=(const SignalsBlockedForNewThreads&) = delete;

 private:
#ifndef _WIN32
  sigset_t previous_;
#endif
};

// While it lives, the calling thread holds back the ending signals (kEndingSignals): one that
// comes meanwhile waits, and takes its action (the handler then in place, or the default) once
// the object goes. For the steps that make or remove what a handler is to remove, so that a
// signal never finds them half done. Nothing on Windows, where the handlers run on a thread of
// their own and stay until those steps are done.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
#ifndef _WIN32
  sigset_t previous_;
#endif
};

}  // namespace quavora
