#pragma once

// One value of a tab-separated line as bench/standard_diff.py reads it: the bytes as they are,
// with the backslash, the tab and every other byte below 0x20 written as escapes.

#include <cstdio>
#include <string>
#include <string_view>

namespace quavora::bench {

inline std::string TsvField(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace quavora::bench
