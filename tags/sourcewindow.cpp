#include "tags/sourcewindow.h"

#include <algorithm>
#include <cstring>

namespace quavora {

std::int64_t SourceWindow::Length() {
  if (!lengthKnown_) {
    length_ = source_.Length();
    lengthKnown_ = true;
  }
  return length_;
}

std::int64_t SourceWindow::Read(std::int64_t offset, char* out, std::int64_t count) {
  if (offset < 0 || count <= 0) return 0;
  const std::int64_t windowEnd = windowStart_ + windowLength_;
  const bool inWindow = !first_ && offset >= windowStart_ && offset <= windowEnd;
  if (inWindow && (offset + count <= windowEnd || windowReachesEnd_)) {
    const std::int64_t n = std::min(count, windowEnd - offset);
    if (n > 0) {
      std::memcpy(out, window_.data() + (offset - windowStart_), static_cast<std::size_t>(n));
    }
    return n;
  }
  if (count > kWindowBytes) return std::max<std::int64_t>(source_.ReadAt(offset, out, count), 0);
  const std::int64_t wanted = std::max(count, first_ ? kFirstReadBytes : kWindowBytes);
  first_ = false;
  const std::int64_t got = source_.ReadAt(offset, window_.data(), wanted);
  windowStart_ = offset;
  windowLength_ = std::clamp<std::int64_t>(got, 0, wanted);
  windowReachesEnd_ = windowLength_ < wanted;
  const std::int64_t n = std::min(count, windowLength_);
  if (n > 0) std::memcpy(out, window_.data(), static_cast<std::size_t>(n));
  return n;
}

}  // namespace quavora
