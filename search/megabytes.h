#pragma once

#include <cstdint>

namespace quavora {

inline constexpr double kBytesPerMegabyte = 1048576.0;

// The byte size in megabytes, not cut to fewer digits: sizes are compared and shown from this.
constexpr double Megabytes(std::uint64_t bytes) {
  return static_cast<double>(bytes) / kBytesPerMegabyte;
}

}  // namespace quavora
