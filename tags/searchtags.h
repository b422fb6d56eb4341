#pragma once

#include <string>
#include <string_view>

#include "search/criteria.h"

namespace quavora {

// A file's tag values in the form tag criteria are compared in and album/track result lines
// are built from; all UTF-8. `track` is "0" when the tag gives no track number.
struct TagValues {
  std::string artist;
  std::string album;
  std::string title;
  std::string track = "0";
  std::string genre;
  std::string year;
};

// Reads the file's ID3v2 tag; a file that cannot be read gives the values of a file without one.
TagValues SearchTags(const std::string& path);

// Latin-1 tag text to UTF-8: bytes 0-160 unchanged, the twenty letters of FoldLetters to their
// UTF-8 form, every other byte from 161 to 255 to "?".
std::string FoldTagText(std::string_view text);

// Whether the file meets the tag criteria that are on (check states and modes from `input`).
// When `values` is given it receives the file's tag values, so a hit's line needs no second
// read of its tag.
bool MatchTagCriteria(const std::string& path, const TagCriteria& criteria,
                      const TagCriteriaInput& input, bool titleOr, bool ignoreCase,
                      TagValues* values = nullptr);

}  // namespace quavora
