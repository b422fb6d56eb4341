#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/bytesource.h"

namespace quavora {

// A byte source that passes every read on and keeps the bytes of the first read at the start
// of the source (the tag reader's first read), so that a second reader of the same file, the
// audio stream's, takes what lies there from memory: behind a small tag it often needs no
// read of its own.
class KeptHeadSource final : public ByteSource {
 public:
  static constexpr std::int64_t kKeptBytes = 4096;

  explicit KeptHeadSource(ByteSource& source) : source_(source) {}
  KeptHeadSource(const KeptHeadSource&) = delete;
  KeptHeadSource& operator=(const KeptHeadSource&) = delete;

  std::int64_t Length() override { return source_.Length(); }
  std::int64_t ReadAt(std::int64_t offset, char* buffer, std::int64_t count) override {
    const std::int64_t got = source_.ReadAt(offset, buffer, count);
    if (offset == 0 && kept_ == 0 && got > 0) {
      kept_ = std::min(got, kKeptBytes);
      std::memcpy(head_.data(), buffer, static_cast<std::size_t>(kept_));
    }
    return got;
  }

  // The bytes from the start of the source that a read has given so far.
  std::string_view Head() const {
    return std::string_view(head_.data(), static_cast<std::size_t>(kept_));
  }

 private:
  ByteSource& source_;
  std::array<char, kKeptBytes> head_;
  std::int64_t kept_ = 0;
};

}  // namespace quavora
