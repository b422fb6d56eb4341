#pragma once

#include <cstdint>
#include <string_view>

#include "base/bytesource.h"

namespace quavora {

// Bytes held by the caller, who keeps them alive while the source is used: a tag taken apart
// again in memory, and the bytes of tests and fuzzers.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}

  std::int64_t Length() override { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t ReadAt(std::int64_t offset, char* buffer, std::int64_t count) override;

 private:
  std::string_view bytes_;
};

}  // namespace quavora
