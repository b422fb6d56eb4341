#pragma once

#include <atomic>
#include <cstdint>

namespace quavora {

// Sleeping until an atomic word changes, as std::atomic's wait and notify do. The C++ library
// of the Windows build (mingw-w64's GCC 12) has no futex to wait on and may lose a wake-up
// there (GCC bug 106183), so on Windows the system waits on the word's address instead.

// Returns once `word` holds another value than `old`, or spuriously: the caller loads the word
// again and decides whether to wait once more.
void WaitWhileEqual(const std::atomic<std::uint32_t>& word, std::uint32_t old);
// Wakes one thread, or every thread, that waits for `word` to change; the change is stored
// before.
void WakeOne(std::atomic<std::uint32_t>& word);
void WakeAll(std::atomic<std::uint32_t>& word);

}  // namespace quavora
