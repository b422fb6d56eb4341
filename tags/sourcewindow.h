#pragma once

#include <array>
#include <cstdint>

#include "base/bytesource.h"

namespace quavora {

// The bytes of one file read by the readers of FLAC, Ogg and MP4 files: small reads near one
// another are served from one window of the file, so that walking a file's headers costs a
// read per window, not a read per header. Every read is bounded: none reaches before the
// file's start, and a read of more than kWindowBytes goes to the source as it is.
class SourceWindow {
 public:
  // The first read covers the headers of most files; later windows are larger.
  static constexpr std::int64_t kFirstReadBytes = 4096;
  static constexpr std::int64_t kWindowBytes = 16384;

  explicit SourceWindow(ByteSource& source) : source_(source) {}
  SourceWindow(const SourceWindow&) = delete;
  SourceWindow& operator=(const SourceWindow&) = delete;

  // The file's length, asked once; -1 when it cannot be told.
  std::int64_t Length();
  // Copies up to `count` bytes from `offset` and returns how many came (fewer at the end).
  std::int64_t Read(std::int64_t offset, char* out, std::int64_t count);
  // Whether exactly `count` bytes came from `offset`.
  bool ReadAll(std::int64_t offset, char* out, std::int64_t count) {
    return Read(offset, out, count) == count;
  }

 private:
  ByteSource& source_;
  std::array<char, kWindowBytes> window_;
  std::int64_t windowStart_ = 0;
  std::int64_t windowLength_ = 0;
  bool windowReachesEnd_ = false;
  bool first_ = true;
  bool lengthKnown_ = false;
  std::int64_t length_ = -1;
};

// Unsigned integers of 2, 3, 4 and 8 bytes as the formats store them.
inline std::uint64_t BigEndian(const char* bytes, int count) {
  std::uint64_t value = 0;
  for (int k = 0; k < count; ++k) value = (value << 8) | static_cast<unsigned char>(bytes[k]);
  return value;
}
inline std::uint64_t LittleEndian(const char* bytes, int count) {
  std::uint64_t value = 0;
  for (int k = count - 1; k >= 0; --k) value = (value << 8) | static_cast<unsigned char>(bytes[k]);
  return value;
}

}  // namespace quavora
