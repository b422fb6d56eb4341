/*
 * Counts the bits set in the affinity mask, falling back to 1 when the system gives no usable
 * mask.
 */
#include "platform/processors.h"

#ifdef _WIN32
#include <windows.h>

#include <bitset>
#else
#include <sched.h>
#endif

namespace quavora {

int ProcessorsInAffinityMask() {
#ifdef _WIN32
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
  return static_cast<int>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
#else
  cpu_set_t set;
  CPU_ZERO(&set);
  // Pid 0 means the calling thread, whose mask is read here.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
#endif
}

}  // namespace quavora
