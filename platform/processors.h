#pragma once

#include <cstdint>

namespace quavora {

// The CPUs this process may run on, from its affinity mask (a process confined to two CPUs
// counts two, whatever the machine has); at least 1.
int ProcessorsInAffinityMask();

// The limit on this process's address space in bytes (RLIMIT_AS, `ulimit -v`), 0 for none (and
// on Windows, which sets no such limit on a process by itself).
std::uint64_t AddressSpaceLimit();
// What starting a thread takes of that address space: its stack as the system reserves it by
// default and, with the GNU C library, the allocation arena that its first allocation reserves.
std::uint64_t AddressSpacePerThread();

}  // namespace quavora
