#pragma once

// The steps of one tag read, for the reader itself and its tests; callers read tags through
// tags/id3v2.h.

#include <array>
#include <cstdint>
#include <string_view>

#include "base/bytesource.h"
#include "tags/id3v2.h"

namespace quavora {

inline constexpr std::int64_t kTagHeaderBytes = 10;

// The frame IDs of one slot: 4 characters in tags of versions 3 and 4, 3 in version 2.
struct FrameIdRow {
  FrameSlot slot;
  std::string_view idV34;
  std::string_view idV2;
};

// One row per slot, in slot order.
inline constexpr std::array<FrameIdRow, kFrameSlotCount> FrameIds{{
    {kSlotTitle, "TIT2", "TT2"},
    {kSlotArtist, "TPE1", "TP1"},
    {kSlotAlbum, "TALB", "TAL"},
    {kSlotTrack, "TRCK", "TRK"},
    {kSlotYear, "TYER", "TYE"},
    {kSlotGenre, "TCON", "TCO"},
    {kSlotComment, "COMM", "COM"},
    {kSlotComposer, "TCOM", "TCM"},
    {kSlotEncodedBy, "TENC", "TEN"},
    {kSlotRightsNotice, "TCOP", "TCR"},
    {kSlotLanguages, "TLAN", "TLA"},
    {kSlotUserUrl, "WXXX", "WXX"},
    {kSlotDate, "TDRC", "TOR"},
    {kSlotOriginalArtist, "TOPE", "TOA"},
    {kSlotContentGroup, "TIT1", "TT1"},
    {kSlotOriginalAlbum, "TOAL", "TOT"},
    {kSlotAlbumArtist, "TPE2", "TP2"},
}};

// The bytes of one read, taken from the source through a window: the header and the frames
// that follow it usually come in one read, and frames past the window cost one more read each
// window, never one per frame.
class TagBytes {
 public:
  // The first read covers the header and the frames of a small tag.
  static constexpr std::int64_t kFirstReadBytes = 4096;
  static constexpr std::int64_t kWindowBytes = 16384;

  explicit TagBytes(ByteSource& source) : source_(source) {}
  TagBytes(const TagBytes&) = delete;
  TagBytes& operator=(const TagBytes&) = delete;

  std::int64_t Length() { return source_.Length(); }
  // Copies up to `count` bytes from `offset` and returns how many came (fewer at the end).
  std::int64_t Read(std::int64_t offset, char* out, std::int64_t count);
  // Later windows stop at `end` (the tag's end) unless a read asks for more.
  void LimitTo(std::int64_t end) { limit_ = end; }

 private:
  ByteSource& source_;
  std::array<char, kWindowBytes> window_;
  std::int64_t windowStart_ = 0;
  std::int64_t windowLength_ = 0;
  bool windowReachesEnd_ = false;  // the last window ended where the source ends
  std::int64_t limit_ = kFirstReadBytes;
};

// Whether the header read into `info` begins a tag ("ID3").
bool HasTagMarker(const TagInfo& info);

// Reads the 10-byte header and the file's length; false when fewer than 10 bytes came or the
// length cannot be told.
bool LoadHeader(TagBytes& bytes, TagInfo& info);

// The header's size with each byte at its whole value (bit 7 not masked), plus 10 for the
// header and 10 more when flag 0x10 announces a footer; 0 when that is more than the file.
std::int32_t TotalTagSize(const TagInfo& info);

// The frame walks from offset 10 to the tag's end; each stops quietly at the first frame that
// cannot be read. Versions 3 and 4: 10-byte frame headers, sizes with 8 bits per byte.
void WalkFramesV23(TagBytes& bytes, TagInfo& info);
// Version 2: 6-byte frame headers.
void WalkFramesV22(TagBytes& bytes, TagInfo& info);

// The slot whose ID for a tag of `version` is `id`; 0 when there is none.
int FrameSlotOf(std::string_view id, std::uint8_t version);

// Keeps `data` in the slot whose ID (for the tag's version) is `id`, when its encoding byte
// is 0 or 1.
void KeepFrame(std::string_view id, const FrameData& data, TagInfo& info);

}  // namespace quavora
