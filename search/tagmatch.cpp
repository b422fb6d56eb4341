#include "search/tagmatch.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/asciifold.h"
#include "base/intread.h"
#include "search/rangematch.h"
#include "search/textmatch.h"

namespace quavora {

namespace {

bool Holds(const TextCriterion& criterion, std::string_view field, bool ignoreCase) {
  return MatchText(criterion.mode, field, criterion.text, ignoreCase);
}

// A file without a usable track number has no track title: it meets "is empty" and "does not
// contain the text", and no other comparison. Its title is then not derived.
std::string_view TrackTitle(LazyTagValues& tags) {
  return tags.track() == kNoTrack ? std::string_view() : std::string_view(tags.title());
}

bool MatchTitles(LazyTagValues& tags, const TagCriteria& criteria, bool titleOr, bool ignoreCase) {
  auto trackTitleHolds = [&] { return Holds(criteria.title, TrackTitle(tags), ignoreCase); };
  auto albumHolds = [&] { return Holds(criteria.album, tags.album(), ignoreCase); };
  if (titleOr) {
    const bool album = criteria.album.on && albumHolds();
    const bool track = criteria.title.on && trackTitleHolds();
    return album || track;
  }
  if (criteria.album.on && !albumHolds()) return false;
  return !criteria.title.on || trackTitleHolds();
}

bool MatchYear(const RangeCriterion& criterion, const std::string& yearText) {
  if (criterion.mode == kRangeEmpty) return yearText.empty();
  // A year that is no number (no year at all, for one) cannot lie in any range.
  const std::optional<std::int32_t> year = ReadInteger(yearText);
  return year && MatchRange(criterion.mode, *year, criterion.low, criterion.high);
}

// The values are derived in this order, up to the first that meets the criterion.
bool MatchAny(LazyTagValues& tags, const TextCriterion& any, bool ignoreCase) {
  return Holds(any, tags.artist(), ignoreCase) || Holds(any, tags.album(), ignoreCase) ||
         Holds(any, TrackTitle(tags), ignoreCase) || Holds(any, tags.albumArtist(), ignoreCase) ||
         Holds(any, tags.composer(), ignoreCase);
}

}  // namespace

bool MatchTagCriteria(LazyTagValues& tags, const TagCriteria& criteria, bool titleOr,
                      bool ignoreCase) {
  if (criteria.artist.on && !Holds(criteria.artist, tags.artist(), ignoreCase)) return false;
  if ((criteria.album.on || criteria.title.on) &&
      !MatchTitles(tags, criteria, titleOr, ignoreCase)) {
    return false;
  }
  if (criteria.genre.on && !EqualIgnoringAsciiCase(tags.genre(), criteria.genre.text)) {
    return false;
  }
  if (criteria.year.on && !MatchYear(criteria.year, tags.year())) return false;
  if (criteria.albumArtist.on && !Holds(criteria.albumArtist, tags.albumArtist(), ignoreCase)) {
    return false;
  }
  if (criteria.composer.on && !Holds(criteria.composer, tags.composer(), ignoreCase)) return false;
  if (criteria.comment.on && !Holds(criteria.comment, tags.comment(), ignoreCase)) return false;
  return !criteria.any.on || MatchAny(tags, criteria.any, ignoreCase);
}

}  // namespace quavora
