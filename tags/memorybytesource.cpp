#include "tags/memorybytesource.h"

#include <algorithm>
#include <cstring>

namespace quavora {

std::int64_t MemoryByteSource::ReadAt(std::int64_t offset, char* buffer, std::int64_t count) {
  const auto size = static_cast<std::int64_t>(bytes_.size());
  if (offset < 0 || count <= 0 || offset >= size) return 0;
  const std::int64_t n = std::min(count, size - offset);
  std::memcpy(buffer, bytes_.data() + offset, static_cast<std::size_t>(n));
  return n;
}

}  // namespace quavora
