#pragma once

#include <array>
#include <string_view>

namespace quavora {

inline constexpr int kGenreCount = 148;

// The genre names of the ID3 standards by number, 0 to 147. All are ASCII except 127, whose
// two apostrophes are U+2019 in UTF-8.
extern const std::array<std::string_view, kGenreCount> GenreTable;

}  // namespace quavora
