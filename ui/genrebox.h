#pragma once

#include <cstdint>

#include "ui/genrelist.h"

class QComboBox;

namespace quavora {

// Rebuilds the items of the genre box from the table, in file order, leaving out the lines
// that the two exclusion options hide. The text is emptied, no item is selected, and the box
// reports no change while it is rebuilt.
void FillGenreList(QComboBox& box, const TGenres& genres, std::int32_t genreCount,
                   bool excludeMainGenres, bool excludePersonalGenres);

}  // namespace quavora
