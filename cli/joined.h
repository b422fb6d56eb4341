#pragma once

#include <string>
#include <string_view>

namespace quavora::cli {

// The texts one after another with `separator` between them.
template <class Texts>
std::string Joined(const Texts& texts, std::string_view separator) {
  std::string out;
  for (const auto& text : texts) {
    if (!out.empty()) out += separator;
    out += text;
  }
  return out;
}

}  // namespace quavora::cli
