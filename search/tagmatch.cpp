#include "search/tagmatch.h"

#include <cstdint>
#include <optional>

#include "base/intread.h"
#include "search/playtime.h"
#include "search/rangematch.h"
#include "search/textmatch.h"

namespace quavora {

namespace {

bool Holds(const TextCriterion& criterion, const std::string& field, TextFold fold) {
  return MatchText(criterion.mode, field, criterion.text, fold);
}

// Equality with case ignored, whatever the case option says.
bool GenreHolds(const std::string& genre, const std::string& criterion, TextFold fold) {
  return MatchText(kTextEqual, genre, criterion,
                   {.ignoreCase = true, .allLetters = fold.allLetters});
}

bool MatchTitles(LazyTagValues& tags, const TagCriteria& criteria, bool titleOr, TextFold fold) {
  // A file without a usable track number never meets the track-title criterion.
  auto trackTitleHolds = [&] {
    return tags.track() != kNoTrack && Holds(criteria.title, tags.title(), fold);
  };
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
  // A year that is no number (no year at all, for one) cannot lie in any range.
  const std::optional<std::int32_t> year = ReadInteger(yearText);
  return year && MatchRange(criterion.mode, *year, criterion.low, criterion.high);
}

// A file whose audio stream is unknown has no bitrate to compare.
bool MatchBitrate(const RangeCriterion& criterion, const std::optional<AudioProperties>& audio) {
  return audio && audio->known &&
         MatchRange(criterion.mode, audio->bitrate, criterion.low, criterion.high);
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
  return !criteria.bitrate.on || MatchBitrate(criteria.bitrate, tags.audio());
}

bool NeedsAudioStream(const TagCriteria& criteria) {
  return criteria.playTime.on || criteria.bitrate.on;
}

}  // namespace quavora
