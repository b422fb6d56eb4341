#pragma once

#include <cstdint>
#include <string_view>

#include "base/calendar.h"
#include "search/criteria.h"
#include "search/textmatch.h"

namespace quavora {

// What the date and size criteria compare, taken by the run from the file's directory entry.
struct FileFacts {
  DateKey date = 0;        // the key of the chosen time's date (creation or last write)
  std::uint64_t size = 0;  // in bytes
};

// Whether a file meets the name criterion (always, when it is off). `namePart` is the part of
// its path after the last separator; the name compared is that without its first ".mp3",
// folded by `fold`.
bool MatchFileName(const TextCriterion& criterion, std::string_view namePart, TextFold fold);

// Whether a criterion after the name is on, so the file's directory entry must be looked up.
bool NeedsFileFacts(const FileCriteria& criteria);

// Whether the facts meet the date criterion and then the size criterion; those off hold.
bool MatchFileFacts(const FileCriteria& criteria, const FileFacts& facts);

}  // namespace quavora
