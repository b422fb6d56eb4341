#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "tags/id3v2.h"

namespace quavora {

// The track text of a tag that gives no usable track number.
inline constexpr std::string_view kNoTrack = "0";

// A file's tag values in the form tag criteria are compared in and album/track result lines
// are built from; all UTF-8. `track` is "0" when the tag gives no track number.
struct TagValues {
  std::string artist;
  std::string album;
  std::string title;
  std::string track{kNoTrack};
  std::string genre;
  std::string year;
  // Values that no result line shows: searched and printed (--json) on the command line only.
  std::string albumArtist;
  std::string composer;
  std::string comment;
};

// Reads the file's ID3v2 tag; a file that cannot be read gives the values of a file without one,
// and so does a file whose source gives up reading on the way (after a search's stop).
TagValues SearchTags(ByteSource& file, TagReading reading = TagReading::kClassic);

// Latin-1 tag text to UTF-8: bytes 0-160 unchanged, the twenty letters of FoldLetters to their
// UTF-8 form, every other byte from 161 to 255 to "?".
std::string FoldTagText(std::string_view text);

// The six values of one file's tag, as SearchTags gives them, each derived from the kept
// frames when first asked for: a file that fails its first criterion costs the reading of its
// tag and the derivation of one value, not of six.
class LazyTagValues {
 public:
  // Reads the file's tag, which needs the file no more afterwards; a file that cannot be read
  // gives the values of a file without one.
  explicit LazyTagValues(ByteSource& file, TagReading reading = TagReading::kClassic);
  // Values known already, as a test or a kept hit has them.
  explicit LazyTagValues(TagValues values);

  const std::string& artist();
  const std::string& album();
  const std::string& title();
  // "0" when the tag gives no track number.
  const std::string& track();
  const std::string& genre();
  const std::string& year();

  // All six values; the view is spent afterwards.
  TagValues TakeAll();

 private:
  std::string Folded(FrameSlot slot, FrameSlot fallback) const;

  template <class Make>
  static const std::string& Derive(std::string& value, bool& done, Make make) {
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

}  // namespace quavora
