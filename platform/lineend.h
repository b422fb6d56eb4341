#pragma once

#include <string_view>

namespace quavora {

// The end of a line in a text file for the system's own programs: players and editors on
// Windows expect CR LF, those elsewhere LF.
constexpr std::string_view NativeLineEnd() {
#ifdef _WIN32
  return "\r\n";
#else
  return "\n";
#endif
}

}  // namespace quavora
