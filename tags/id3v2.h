#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tags/bytesource.h"

namespace quavora {

// The most bytes of one frame that are ever read; larger frames are passed over by position.
inline constexpr std::size_t MaxFrameData = 500;
inline constexpr int kFrameSlotCount = 16;
inline constexpr std::int64_t kTagHeaderBytes = 10;

// The kinds of frame that are kept, numbered from 1 as the frame-ID tables are.
enum FrameSlot : int {
  kSlotTitle = 1,
  kSlotArtist,
  kSlotAlbum,
  kSlotTrack,
  kSlotYear,
  kSlotGenre,
  kSlotComment,
  kSlotComposer,
  kSlotEncodedBy,
  kSlotRightsNotice,
  kSlotLanguages,
  kSlotUserUrl,
  kSlotDate,            // Year when the year slot gives nothing
  kSlotOriginalArtist,  // Artist when the artist slot gives nothing
  kSlotContentGroup,    // Title when the title slot gives nothing
  kSlotOriginalAlbum,   // Album when the album slot gives nothing
};

// Frame IDs by slot (entry slot - 1): FrameIds4 for tag versions 3 and 4, FrameIds3 for 2.
inline constexpr std::array<std::string_view, kFrameSlotCount> FrameIds4{
    "TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "TCOM",
    "TENC", "TCOP", "TLAN", "WXXX", "TDRC", "TOPE", "TIT1", "TOAL"};
inline constexpr std::array<std::string_view, kFrameSlotCount> FrameIds3{
    "TT2", "TP1", "TAL", "TRK", "TYE", "TCO", "COM", "TCM",
    "TEN", "TCR", "TLA", "WXX", "TOR", "TOA", "TT1", "TOT"};

using FrameData = std::array<char, MaxFrameData>;

// The data of the last kept frame of each slot: its first MaxFrameData bytes, zero-filled.
class StoredFrames {
 public:
  // Empty when no frame of the slot was kept, else exactly MaxFrameData bytes.
  std::string_view operator[](FrameSlot slot) const {
    const auto k = static_cast<std::size_t>(slot - 1);
    return stored_[k] ? std::string_view(data_[k].data(), MaxFrameData) : std::string_view();
  }
  void Store(FrameSlot slot, const FrameData& data) {
    const auto k = static_cast<std::size_t>(slot - 1);
    data_[k] = data;
    stored_[k] = true;
  }

 private:
  std::array<FrameData, kFrameSlotCount> data_;
  std::array<bool, kFrameSlotCount> stored_{};
};

// The working record of one read: the 10-byte tag header as it lies in the file, the file's
// length and the kept frames.
struct TagInfo {
  std::array<char, 3> Marker{};
  std::uint8_t Version = 0;
  std::uint8_t Revision = 0;
  std::uint8_t Flags = 0;
  std::array<std::uint8_t, 4> SizeBytes{};
  std::int64_t FileLength = 0;
  StoredFrames FrameTexts;
};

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

// The ID3v2 tag at the start of one file, as plain fields.
class TID3v2 {
 public:
  // Which text fields hold UTF-8 already (from a 16-bit frame or the genre table) rather than
  // the bytes of an 8-bit frame.
  struct TextIsUtf8 {
    bool Title = false;
    bool Artist = false;
    bool Album = false;
    bool TrackText = false;
    bool Year = false;
    bool Genre = false;
    bool Comment = false;
    bool Composer = false;
    bool EncodedBy = false;
    bool RightsNotice = false;
    bool Languages = false;
    bool UserUrl = false;
  };

  TID3v2() { Clear(); }

  void Clear();
  // False when the file cannot be opened or its first 10 bytes cannot be read; true otherwise,
  // whether or not they begin a tag. The file is opened once.
  bool ReadTag(const std::string& path);
  bool ReadTagFrom(ByteSource& source);

  bool HasTag = false;
  std::uint8_t TagVersion = 0;
  std::int32_t TagSize = 0;
  std::string Title;
  std::string Artist;
  std::string Album;
  std::uint16_t Track = 0;
  std::string TrackText;
  std::string Year;
  std::string Genre;
  std::string Comment;
  std::string Composer;
  std::string EncodedBy;
  std::string RightsNotice;
  std::string Languages;
  std::string UserUrl;

  TextIsUtf8 Utf8;

 private:
  // The fields from a read's header and kept frames (the derivations of the text fields).
  void TakeFields(const TagInfo& info, bool walked);
};

// ReadTag's reading without the derivation of the fields, for callers that derive only the
// fields they need: the header and, for a tag of version 2, 3 or 4 whose size fits the file,
// the kept frames go into `info`, and `walked` tells whether the frames were walked. The
// result is ReadTagFrom's.
bool ReadTagFrames(ByteSource& source, TagInfo& info, bool& walked);
// The same from the file named by `path`, opened once; false also when it cannot be opened.
bool ReadTagFrames(const std::string& path, TagInfo& info, bool& walked);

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

// Keeps `data` in the slot whose ID (for the tag's version) is `id`, when its encoding byte
// is 0 or 1.
void KeepFrame(std::string_view id, const FrameData& data, TagInfo& info);

}  // namespace quavora
