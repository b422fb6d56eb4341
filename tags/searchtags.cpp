#include "tags/searchtags.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "search/asciifold.h"
#include "search/intread.h"
#include "search/rangematch.h"
#include "search/textmatch.h"
#include "tags/frametext.h"
#include "tags/id3v2.h"

namespace quavora {

namespace {

struct FoldLetter {
  unsigned char latin1;
  char utf8[3];
};

// The Latin-1 letters that have a UTF-8 form in the tag values; every other byte from 161 to
// 255 becomes "?".
constexpr std::array<FoldLetter, 20> FoldLetters{{
    {196, "\xC3\x84"},  // Ä
    {201, "\xC3\x89"},  // É
    {203, "\xC3\x8B"},  // Ë
    {214, "\xC3\x96"},  // Ö
    {220, "\xC3\x9C"},  // Ü
    {223, "\xC3\x9F"},  // ß
    {224, "\xC3\xA0"},  // à
    {226, "\xC3\xA2"},  // â
    {228, "\xC3\xA4"},  // ä
    {231, "\xC3\xA7"},  // ç
    {232, "\xC3\xA8"},  // è
    {233, "\xC3\xA9"},  // é
    {234, "\xC3\xAA"},  // ê
    {235, "\xC3\xAB"},  // ë
    {238, "\xC3\xAE"},  // î
    {239, "\xC3\xAF"},  // ï
    {241, "\xC3\xB1"},  // ñ
    {244, "\xC3\xB4"},  // ô
    {246, "\xC3\xB6"},  // ö
    {252, "\xC3\xBC"},  // ü
}};

constexpr unsigned char kLastUnchangedByte = 160;  // the no-break space of Latin-1

// Text that is UTF-8 already must not be read as Latin-1 a second time.
std::string AsUtf8(std::string text, bool isUtf8) {
  if (isUtf8) return text;
  // Text without a byte above 160 folds to itself.
  const bool unchanged = std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) <= kLastUnchangedByte;
  });
  return unchanged ? text : FoldTagText(text);
}

// The six values of one file's tag, as SearchTags gives them, each derived from the kept
// frames when first asked for: a file that fails its first criterion costs the reading of its
// tag and the derivation of one value, not of six.
class LazyTagValues {
 public:
  explicit LazyTagValues(const std::string& path) {
    // A file that cannot be read gives the values of a file without a tag.
    ReadTagFrames(path, info_, walked_);
  }

  const std::string& artist() {
    return Derive(values_.artist, artistDone_,
                  [&] { return Folded(kSlotArtist, kSlotOriginalArtist); });
  }
  const std::string& album() {
    return Derive(values_.album, albumDone_,
                  [&] { return Folded(kSlotAlbum, kSlotOriginalAlbum); });
  }
  const std::string& title() {
    return Derive(values_.title, titleDone_, [&] { return Folded(kSlotTitle, kSlotContentGroup); });
  }
  // "0" when the tag gives no track number.
  const std::string& track() {
    return Derive(values_.track, trackDone_,
                  [&] { return std::to_string(walked_ ? TrackNumber(frames()[kSlotTrack]) : 0); });
  }
  const std::string& genre() {
    return Derive(values_.genre, genreDone_, [&] {
      if (!walked_) return std::string();
      bool utf8 = false;
      std::string text = GenreText(frames()[kSlotGenre], &utf8);
      return AsUtf8(std::move(text), utf8);
    });
  }
  const std::string& year() {
    return Derive(values_.year, yearDone_, [&] {
      return walked_ ? ReleaseYear(frames()[kSlotYear], frames()[kSlotDate]) : std::string();
    });
  }

  TagValues TakeAll() {
    artist();
    album();
    title();
    track();
    genre();
    year();
    return std::move(values_);
  }

 private:
  const StoredFrames& frames() const { return info_.FrameTexts; }

  std::string Folded(FrameSlot slot, FrameSlot fallback) {
    if (!walked_) return {};
    bool utf8 = false;
    std::string text = FrameTextOr(frames()[slot], frames()[fallback], &utf8);
    return AsUtf8(std::move(text), utf8);
  }

  template <class Make>
  const std::string& Derive(std::string& value, bool& done, Make make) {
    if (!done) {
      value = make();
      done = true;
    }
    return value;
  }

  TagInfo info_;
  bool walked_ = false;
  TagValues values_;
  bool artistDone_ = false, albumDone_ = false, titleDone_ = false;
  bool trackDone_ = false, genreDone_ = false, yearDone_ = false;
};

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

TagValues SearchTags(const std::string& path) {
  TID3v2 tag;
  tag.ReadTag(path);
  TagValues values;
  values.artist = AsUtf8(std::move(tag.Artist), tag.Utf8.Artist);
  values.album = AsUtf8(std::move(tag.Album), tag.Utf8.Album);
  values.title = AsUtf8(std::move(tag.Title), tag.Utf8.Title);
  values.track = std::to_string(tag.Track);
  values.genre = AsUtf8(std::move(tag.Genre), tag.Utf8.Genre);
  values.year = std::move(tag.Year);
  return values;
}

std::string FoldTagText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= kLastUnchangedByte) {
      out.push_back(c);
      continue;
    }
    const auto* letter = std::find_if(FoldLetters.begin(), FoldLetters.end(),
                                      [byte](const FoldLetter& l) { return l.latin1 == byte; });
    out += letter != FoldLetters.end() ? letter->utf8 : "?";
  }
  return out;
}

bool MatchTagCriteria(const std::string& path, const TagCriteria& criteria,
                      const TagCriteriaInput& input, bool titleOr, bool ignoreCase,
                      TagValues* values) {
  LazyTagValues tags(path);
  const bool hit = MatchAll(tags, criteria, input, titleOr, ignoreCase);
  if (values != nullptr) *values = tags.TakeAll();
  return hit;
}

}  // namespace quavora
