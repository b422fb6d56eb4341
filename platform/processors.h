#pragma once

namespace quavora {

// The CPUs this process may run on, from its affinity mask (a process confined to two CPUs
// counts two, whatever the machine has); at least 1.
int ProcessorsInAffinityMask();

}  // namespace quavora
