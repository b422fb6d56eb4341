#pragma once

#include "search/criteria.h"
#include "search/textmatch.h"
#include "tags/searchtags.h"

namespace quavora {

// Whether a file's tag values meet the tag criteria that are on. Values are derived only as
// far as the criteria ask for them, in the order artist, album and track title, genre, year,
// play time, bitrate, album artist, composer, comment and any of the five text values, stopping
// at the first criterion that fails. Every text criterion folds its texts by `fold`; the genre
// is compared with case ignored whatever `fold` says of case.
bool MatchTagCriteria(LazyTagValues& tags, const TagCriteria& criteria, bool titleOr,
                      TextFold fold);

// Whether deciding the criteria needs the file's audio stream read beside its tag.
bool NeedsAudioStream(const TagCriteria& criteria);

}  // namespace quavora
