#pragma once

#include "search/criteria.h"
#include "tags/searchtags.h"

namespace quavora {

// Whether a file's tag values meet the tag criteria that are on. Values are derived only as
// far as the criteria ask for them, in the order artist, album and track title, genre, year,
// album artist, composer, comment and any of the five text values, stopping at the first
// criterion that fails.
bool MatchTagCriteria(LazyTagValues& tags, const TagCriteria& criteria, bool titleOr,
                      bool ignoreCase);

}  // namespace quavora
