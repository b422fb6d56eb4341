#include "search/tagmatch.h"

#include <cstdint>
#include <optional>

#include "base/asciifold.h"
#include "base/intread.h"
#include "search/rangematch.h"
#include "search/textmatch.h"

namespace quavora {

namespace {

bool MatchTitles(LazyTagValues& tags, const TagCriteria& criteria, const TagCriteriaInput& input,
                 bool titleOr, bool ignoreCase) {
  // A file without a usable track number never meets the track-title criterion.
  auto trackTitleHolds = [&] {
    return tags.track() != "0" &&
           MatchText(input.title.mode, tags.title(), criteria.title, ignoreCase);
  };
  auto albumHolds = [&] {
    return MatchText(input.album.mode, tags.album(), criteria.album, ignoreCase);
  };
  if (titleOr) {
    const bool album = input.album.on && albumHolds();
    const bool track = input.title.on && trackTitleHolds();
    return album || track;
  }
  if (input.album.on && !albumHolds()) return false;
  return !input.title.on || trackTitleHolds();
}

bool MatchAll(LazyTagValues& tags, const TagCriteria& criteria, const TagCriteriaInput& input,
              bool titleOr, bool ignoreCase) {
  if (input.artist.on &&
      !MatchText(input.artist.mode, tags.artist(), criteria.artist, ignoreCase)) {
    return false;
  }
  if ((input.album.on || input.title.on) &&
      !MatchTitles(tags, criteria, input, titleOr, ignoreCase)) {
    return false;
  }
  if (input.genreOn && !EqualIgnoringAsciiCase(tags.genre(), criteria.genre)) return false;
  if (input.year.on) {
    // A year that is no number (no year at all, for one) cannot lie in any range.
    const std::optional<std::int32_t> year = ReadInteger(tags.year());
    if (!year || !MatchRange(input.year.mode, *year, criteria.yearLow, criteria.yearHigh)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool MatchTagCriteria(LazyTagValues& tags, const TagCriteria& criteria,
                      const TagCriteriaInput& input, bool titleOr, bool ignoreCase) {
  return MatchAll(tags, criteria, input, titleOr, ignoreCase);
}

}  // namespace quavora
