#include "tags/searchtags.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "tags/frametext.h"
#include "tags/id3v2.h"
#include "tags/keptheadsource.h"
#include "tags/mpegaudio.h"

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

}  // namespace

TagValues SearchTags(ByteSource& file, TagReading reading, AudioStream stream, TagFields fields) {
  return LazyTagValues(file, reading, stream).TakeAll(fields);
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

LazyTagValues::LazyTagValues(ByteSource& file, TagReading reading, AudioStream stream) {
  // A file that cannot be read gives the values of a file without a tag.
  const auto readFrames = [&](ByteSource& source) {
    const TagRead read = ReadTagFrames(source, info_, reading);
    walked_ = read == TagRead::kWalked || read == TagRead::kId3v1;
  };
  if (stream == AudioStream::kSkipped) {
    readFrames(file);
    return;
  }
  // The stream's reader takes what the tag's first read holds of the stream's start.
  KeptHeadSource kept(file);
  readFrames(kept);
  values_.audio = ReadMpegAudio(kept, kept.Head());
}

LazyTagValues::LazyTagValues(TagValues values) : values_(std::move(values)) {
  artistDone_ = albumDone_ = titleDone_ = trackDone_ = genreDone_ = yearDone_ = true;
  albumArtistDone_ = composerDone_ = commentDone_ = true;
}

const std::string& LazyTagValues::artist() {
  return Derive(values_.artist, artistDone_,
                [&] { return Folded(kSlotArtist, kSlotOriginalArtist); });
}
const std::string& LazyTagValues::album() {
  return Derive(values_.album, albumDone_, [&] { return Folded(kSlotAlbum, kSlotOriginalAlbum); });
}
const std::string& LazyTagValues::title() {
  return Derive(values_.title, titleDone_, [&] { return Folded(kSlotTitle, kSlotContentGroup); });
}
const std::string& LazyTagValues::track() {
  return Derive(values_.track, trackDone_, [&] {
    return std::to_string(walked_ ? TrackNumber(info_.FrameTexts[kSlotTrack]) : 0);
  });
}
const std::string& LazyTagValues::genre() {
  return Derive(values_.genre, genreDone_, [&] {
    if (!walked_) return std::string();
    bool utf8 = false;
    std::string text = GenreText(info_.FrameTexts[kSlotGenre], &utf8);
    return AsUtf8(std::move(text), utf8);
  });
}
const std::string& LazyTagValues::year() {
  return Derive(values_.year, yearDone_, [&] {
    return walked_ ? ReleaseYear(info_.FrameTexts[kSlotYear], info_.FrameTexts[kSlotDate])
                   : std::string();
  });
}

const std::string& LazyTagValues::albumArtist() {
  return Derive(values_.albumArtist, albumArtistDone_, [&] { return Folded(kSlotAlbumArtist); });
}
const std::string& LazyTagValues::composer() {
  return Derive(values_.composer, composerDone_, [&] { return Folded(kSlotComposer); });
}
const std::string& LazyTagValues::comment() {
  return Derive(values_.comment, commentDone_, [&] {
    if (!walked_) return std::string();
    bool utf8 = false;
    std::string text = DescribedText(info_.FrameTexts[kSlotComment], true, &utf8);
    return AsUtf8(std::move(text), utf8);
  });
}

TagValues LazyTagValues::TakeAll(TagFields fields) {
  artist();
  album();
  title();
  track();
  genre();
  year();
  if (fields == TagFields::kAll) {
    albumArtist();
    composer();
    comment();
  }
  return std::move(values_);
}

std::string LazyTagValues::Folded(FrameSlot slot, FrameSlot fallback) const {
  if (!walked_) return {};
  bool utf8 = false;
  std::string text = FrameTextOr(info_.FrameTexts[slot], info_.FrameTexts[fallback], &utf8);
  return AsUtf8(std::move(text), utf8);
}

std::string LazyTagValues::Folded(FrameSlot slot) const {
  if (!walked_) return {};
  bool utf8 = false;
  std::string text = FrameText(info_.FrameTexts[slot], &utf8);
  return AsUtf8(std::move(text), utf8);
}

}  // namespace quavora
