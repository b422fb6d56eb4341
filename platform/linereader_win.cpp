#include <utility>

#include "platform/linereader.h"

namespace quavora {

LineBuffer::~LineBuffer() = default;

bool ReadThroughLineFeed(std::FILE* file, LineBuffer& buffer, std::string& out) {
  static_cast<void>(buffer);
  bool readAny = false;
  std::string bytes;
  char chunk[256];
  std::size_t held = 0;
  for (int c = _getc_nolock(file); c != EOF; c = _getc_nolock(file)) {
    readAny = true;
    chunk[held++] = static_cast<char>(c);
    if (c == '\n' || held == sizeof chunk) {
      bytes.append(chunk, held);
      held = 0;
      if (c == '\n') break;
    }
  }
  bytes.append(chunk, held);
  if (readAny && !std::ferror(file)) out = std::move(bytes);
  return readAny;
}

}  // namespace quavora
