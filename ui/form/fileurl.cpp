/*
 * Escapes a path in one pass over its bytes.
 */
#include "ui/form/fileurl.h"

namespace quavora {

namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string FileUrlFromPath(std::string_view absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // An escaped byte takes three characters, so this bound covers the longest result and the loop
  // never reallocates.
  url.reserve(url.size() + absolutePath.size() * 3);
  for (const char ch : absolutePath) {
    // Where char is signed, a byte above 0x7F would otherwise give a negative kHex index.
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      url.push_back(ch);
    } else {
      url.push_back('%');
      url.push_back(kHex[c >> 4]);
      url.push_back(kHex[c & 0x0F]);
    }
  }
  return url;
}

}  // namespace quavora
