#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace quavora {

// The threads that read a search's files ahead of its decisions. A cold disk or a network
// share answers many requests in flight faster than one at a time, so there are more readers
// than CPUs, within bounds.
inline constexpr int kFewestReaders = 8;
inline constexpr int kMostReaders = 16;
inline constexpr int kReadersPerCpu = 2;
// The files read ahead at most: each holds a tag window of the reader's size, so memory stays
// flat whatever the number of files.
inline constexpr std::size_t kReadAheadWindow = 256;

// The directories a listing reads ahead at most: each holds the names of one directory.
inline constexpr std::size_t kListingReadAheadWindow = 256;

// On a slow medium (a network share, a USB disk) a read waits for the medium, not for a CPU:
// while reads take longer than this, a search starts readers up to these many, for the files
// and for the directories of a listing: 64 requests in flight at most, which a share answers
// side by side. More would only queue at the medium, and a stop waits for the reads in flight.
inline constexpr std::chrono::nanoseconds kSlowRead = std::chrono::milliseconds(1);
inline constexpr int kMostReadersOnASlowMedium = 48;
inline constexpr int kMostListingReadersOnASlowMedium = 16;

// The readers for a process that may run on `cpus` CPUs.
constexpr int ReaderCountFor(int cpus) {
  return std::clamp(kReadersPerCpu * cpus, kFewestReaders, kMostReaders);
}

// Under a limit on the process's address space (`ulimit -v`), the threads of one pool take at
// most this part of it, each counted with what starting it reserves; the rest is the search's
// own, for its paths, lines and tags.
inline constexpr std::uint64_t kAddressSpaceShareOfAPool = 4;

// Of `wanted` readers, those that `addressSpaceLimit` bytes afford (0: no limit), at least the
// one that is the taking thread itself, which starts no thread.
constexpr int ReadersWithin(int wanted, std::uint64_t addressSpaceLimit, std::uint64_t perThread) {
  if (addressSpaceLimit == 0 || perThread == 0 || wanted <= 1) return std::max(wanted, 1);
  const std::uint64_t afforded = addressSpaceLimit / kAddressSpaceShareOfAPool / perThread;
  return static_cast<int>(
      std::clamp<std::uint64_t>(afforded, 1, static_cast<std::uint64_t>(wanted)));
}

}  // namespace quavora
