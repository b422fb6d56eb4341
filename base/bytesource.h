#pragma once

#include <cstdint>

namespace quavora {

// Where the tag reader takes its bytes from: a file (platform/filebytesource.h), or bytes in
// memory (tags/memorybytesource.h). The reader itself makes no operating-system call; all of
// them live behind this seam.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // The length of the whole source in bytes; -1 when it cannot be told.
  virtual std::int64_t Length() = 0;

  // Reads up to `count` bytes from `offset` into `buffer` and returns how many came: fewer at
  // the end of the source, 0 past it, on a failure, or for a negative offset or count.
  virtual std::int64_t ReadAt(std::int64_t offset, char* buffer, std::int64_t count) = 0;
};

}  // namespace quavora
