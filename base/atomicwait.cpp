#include "base/atomicwait.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quavora {

#ifdef _WIN32
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

void WaitWhileEqual(const std::atomic<std::uint32_t>& word, std::uint32_t old) {
  // The atomic holds the word and nothing else, so its address is the word's.
  WaitOnAddress(const_cast<std::atomic<std::uint32_t>*>(&word), &old, sizeof old, INFINITE);
}
void WakeOne(std::atomic<std::uint32_t>& word) { WakeByAddressSingle(&word); }
void WakeAll(std::atomic<std::uint32_t>& word) { WakeByAddressAll(&word); }
#else
void WaitWhileEqual(const std::atomic<std::uint32_t>& word, std::uint32_t old) { word.wait(old); }
void WakeOne(std::atomic<std::uint32_t>& word) { word.notify_one(); }
void WakeAll(std::atomic<std::uint32_t>& word) { word.notify_all(); }
#endif

}  // namespace quavora
