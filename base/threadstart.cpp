#include "base/threadstart.h"

#include <atomic>

namespace quavora {

namespace {

std::atomic<int> gStartsAllowed{-1};

}  // namespace

bool MayStartThread() {
  int allowed = gStartsAllowed.load();
  for (;;) {
    if (allowed < 0) return true;
    if (allowed == 0) return false;
    if (gStartsAllowed.compare_exchange_weak(allowed, allowed - 1)) return true;
  }
}

void LimitThreadStarts(int allowed) { gStartsAllowed.store(allowed < 0 ? -1 : allowed); }

}  // namespace quavora
