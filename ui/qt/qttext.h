#pragma once

#include <QString>
#include <string_view>

namespace quavora {

// The windows' rules and tables hold UTF-8; Qt shows UTF-16.
inline QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace quavora
