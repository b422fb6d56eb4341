#include <sys/types.h>

#include <cstdlib>

#include "platform/linereader.h"

namespace quavora {

LineBuffer::~LineBuffer() { std::free(bytes_); }

bool ReadThroughLineFeed(std::FILE* file, LineBuffer& buffer, std::string& out) {
  const ssize_t got = getdelim(&buffer.bytes_, &buffer.capacity_, '\n', file);
  if (got > 0) out.assign(buffer.bytes_, static_cast<std::size_t>(got));
  return got > 0;
}

}  // namespace quavora
