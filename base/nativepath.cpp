/*
 * Converts between UTF-8 bytes and filesystem paths by passing the bytes as char8_t, which the
 * path class takes as UTF-8.
 */
#include "base/nativepath.h"

namespace quavora {

std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(
      std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace quavora
