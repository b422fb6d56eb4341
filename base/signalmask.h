#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

namespace quavora {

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

}  // namespace quavora
