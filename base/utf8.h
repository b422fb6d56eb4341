#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quavora {

// The length of the well-formed UTF-8 sequence that starts at `i` (no overlong form, no
// surrogate, nothing above U+10FFFF), 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t i);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace quavora
