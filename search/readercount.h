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

}  // namespace quavora
