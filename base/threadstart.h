#pragma once

#include <system_error>
#include <thread>
#include <utility>

namespace quavora {

// Starts a thread for `work` as std::thread does. A system that cannot start one (no memory
// for its stack, a limit on threads) throws std::system_error, or std::bad_alloc, and so does a
// start that the test hook below refuses; the callers go on without the thread.
bool MayStartThread();

template <class Work>
std::thread StartThread(Work&& work) {
  if (!MayStartThread())
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                            "thread refused by the test hook");
  return std::thread(std::forward<Work>(work));
}

// Test hook: `allowed` more threads start in this process and every later start fails, as it
// does where the system cannot start one; a negative count lifts the limit.
void LimitThreadStarts(int allowed);

}  // namespace quavora
