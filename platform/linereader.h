#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace quavora {

// The room of the line being read, kept from line to line so that reading allocates nothing
// once the longest line has been met.
class LineBuffer {
 public:
  LineBuffer() = default;
  ~LineBuffer();
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

 private:
  friend bool ReadThroughLineFeed(std::FILE* file, LineBuffer& buffer, std::string& out);
  char* bytes_ = nullptr;
  std::size_t capacity_ = 0;
};

// Reads the bytes up to and including the next line feed, or to the end of the file, into
// `out`; false, with `out` as it was, when the file was at its end or failed before a byte
// came.
bool ReadThroughLineFeed(std::FILE* file, LineBuffer& buffer, std::string& out);

}  // namespace quavora
