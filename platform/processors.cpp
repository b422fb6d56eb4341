#include "platform/processors.h"

#ifdef _WIN32
#include <windows.h>

#include <bitset>
#else
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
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
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
#endif
}

#ifndef _WIN32
namespace {

// The GNU C library gives each thread that allocates an arena of its own, reserved whole at
// once: twice its largest mmap threshold, 64 MB on a 64-bit system and 1 MB on a 32-bit one.
#if defined(__GLIBC__)
constexpr std::uint64_t kArenaBytes = sizeof(void*) == 8 ? std::uint64_t{64} << 20 : 1u << 20;
#else
constexpr std::uint64_t kArenaBytes = 0;
#endif

}  // namespace
#endif

std::uint64_t AddressSpaceLimit() {
#ifdef _WIN32
  return 0;
#else
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<std::uint64_t>(limit.rlim_cur);
#endif
}

std::uint64_t AddressSpacePerThread() {
#ifdef _WIN32
  return 0;
#else
  pthread_attr_t attributes;
  std::size_t stack = 0;
  if (pthread_attr_init(&attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
  }
  return static_cast<std::uint64_t>(stack) + kArenaBytes;
#endif
}

}  // namespace quavora
