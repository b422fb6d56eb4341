#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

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
// while reads take longer than this, a search starts readers up to that many.
inline constexpr int kMostReadersOnASlowMedium = 64;
inline constexpr std::chrono::nanoseconds kSlowRead = std::chrono::milliseconds(1);

// The readers for a process that may run on `cpus` CPUs.
constexpr int ReaderCountFor(int cpus) {
  return std::clamp(kReadersPerCpu * cpus, kFewestReaders, kMostReaders);
}

}  // namespace quavora
