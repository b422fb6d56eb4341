#include "search/tagmatch.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/intread.h"
#include "search/playtime.h"
#include "search/rangematch.h"
#include "search/textmatch.h"

namespace quavora {

namespace {

bool Holds(const TextCriterion& criterion, std::string_view field, TextFold fold) {
  return MatchText(criterion.mode, field, criterion.text, fold);
}

// Equality with case ignored, whatever the case option says.
bool GenreHolds(const std::string& genre, const std::string& criterion, TextFold fold) {
  return MatchText(kTextEqual, genre, criterion,
                   {.ignoreCase = true, .allLetters = fold.allLetters});
}

// A file without a usable track number has no track title: it meets "is empty" and "does not
// contain the text", and no other comparison. Its title is then not derived.
std::string_view TrackTitle(LazyTagValues& tags) {
  return tags.track() == kNoTrack ? std::string_view() : std::string_view(tags.title());
}

bool MatchTitles(LazyTagValues& tags, const TagCriteria& criteria, bool titleOr, TextFold fold) {
  auto trackTitleHolds = [&] { return Holds(criteria.title, TrackTitle(tags), fold); };
  auto albumHolds = [&] { return Holds(criteria.album, tags.album(), fold); };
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

// A file whose audio stream is unknown has no bitrate to compare.
bool MatchBitrate(const RangeCriterion& criterion, const std::optional<AudioProperties>& audio) {
  return audio && audio->known &&
         MatchRange(criterion.mode, audio->bitrate, criterion.low, criterion.high);
}

// The values are derived in this order, up to the first that meets the criterion.
bool MatchAny(LazyTagValues& tags, const TextCriterion& any, TextFold fold) {
  return Holds(any, tags.artist(), fold) || Holds(any, tags.album(), fold) ||
         Holds(any, TrackTitle(tags), fold) || Holds(any, tags.albumArtist(), fold) ||
         Holds(any, tags.composer(), fold);
}

}  // namespace

bool MatchTagCriteria(LazyTagValues& tags, const TagCriteria& criteria, bool titleOr,
                      TextFold fold) {
  if (criteria.artist.on && !Holds(criteria.artist, tags.artist(), fold)) return false;
  if ((criteria.album.on || criteria.title.on) && !MatchTitles(tags, criteria, titleOr, fold)) {
    return false;
  }
  if (criteria.genre.on && !GenreHolds(tags.genre(), criteria.genre.text, fold)) return false;
  if (criteria.year.on && !MatchYear(criteria.year, tags.year())) return false;
  if (criteria.playTime.on && !MatchPlayTime(criteria.playTime, tags.audio())) return false;
  if (criteria.bitrate.on && !MatchBitrate(criteria.bitrate, tags.audio())) return false;
  if (criteria.albumArtist.on && !Holds(criteria.albumArtist, tags.albumArtist(), fold)) {
    return false;
  }
  if (criteria.composer.on && !Holds(criteria.composer, tags.composer(), fold)) return false;
  if (criteria.comment.on && !Holds(criteria.comment, tags.comment(), fold)) return false;
  return !criteria.any.on || MatchAny(tags, criteria.any, fold);
}

bool NeedsAudioStream(const TagCriteria& criteria) {
  return criteria.playTime.on || criteria.bitrate.on;
}

}  // namespace quavora
