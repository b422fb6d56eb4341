#pragma once

// The values of the tags of FLAC, Ogg and MP4 files, gathered field by field and shown as the
// standard ID3v2 reading shows its text frames' values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tags/audioproperties.h"
#include "tags/id3v2.h"
#include "tags/searchtags.h"

namespace quavora {

// The fields a tag of these formats gives.
enum class TagField {
  kArtist,
  kAlbum,
  kTitle,
  kGenre,
  kDate,
  kTrack,
  kAlbumArtist,
  kComposer,
  kComment,
};
inline constexpr std::size_t kTagFieldCount = 9;

// The bytes of a value that can still reach a shown text: the shown text is cut at
// MaxFrameData bytes, and the byte behind the cut tells where a character begins.
inline constexpr std::size_t kKeptValueBytes = MaxFrameData + 1;

// What a reader of one of these formats gives: the tag's values (those of a file without a
// tag when it has none or cannot be read) and the audio stream's properties.
struct FormatValues {
  TagValues tags;
  AudioProperties audio;
};

// A bitrate in bit/s as AudioProperties keeps it: in kbit/s, rounded, within 0 and the
// largest 32-bit number.
std::int32_t Kbps(double bitsPerSecond);
// The average bitrate of `bytes` of audio played in `seconds`; 0 when no time is known.
std::int32_t AverageKbps(double bytes, double seconds);

// The values met for each field, in file order. A value met again for its field is kept once,
// as the standard reading merges a repeated frame's values; a value is kept to its first
// kKeptValueBytes bytes, and once a field holds more than a shown text can show, later values
// of it are dropped.
class FieldCollector {
 public:
  void Add(TagField field, std::string_view value);
  bool Has(TagField field) const { return !values_[Index(field)].empty(); }
  const std::vector<std::string>& Values(TagField field) const { return values_[Index(field)]; }
  // The values as tag criteria compare them and result lines show them.
  TagValues Shown() const;

 private:
  static std::size_t Index(TagField field) { return static_cast<std::size_t>(field); }

  std::array<std::vector<std::string>, kTagFieldCount> values_;
  std::array<std::size_t, kTagFieldCount> bytes_{};
};

// Values joined by " / ", cut to MaxFrameData bytes where a character begins, read as UTF-8
// (an invalid sequence becomes U+FFFD, a zero byte ends the text) and trimmed of the bytes 0
// to 32 at both ends: the text the standard reading gives for a text frame with these values.
std::string ShownText(const std::vector<std::string>& values);

// The four digits that begin a date text ("2004-05-12" gives "2004"); empty when it does not
// begin with four digits.
std::string LeadingYear(std::string_view date);

// The track number of a track text as a result line shows it: the number before any "/"
// ("3/12" gives "3"), blanks around it allowed; "0" when there is none.
std::string TrackOfText(std::string_view text);

}  // namespace quavora
