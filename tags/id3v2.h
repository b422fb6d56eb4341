#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/bytesource.h"

namespace quavora {

// The most bytes of one frame that are ever read; larger frames are passed over by position.
inline constexpr std::size_t MaxFrameData = 500;
inline constexpr int kFrameSlotCount = 17;

// How a file's tag is read. kClassic is this program's own reading, with its known departures
// from the ID3v2 standards; kStandard reads the tag as the standards write it (every text
// encoding, synchsafe sizes, extended headers, unsynchronisation) and, for a file without an
// ID3v2 tag, the ID3v1 tag at its end.
enum class TagReading : bool { kClassic, kStandard };

// The kinds of frame that are kept, numbered from 1 in the order of the frame-ID table.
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
  kSlotAlbumArtist,     // searched on the command line only; no field of TID3v2
};

using FrameData = std::array<char, MaxFrameData>;

// The data of the last kept frame of each slot: its first MaxFrameData bytes, zero-filled. The
// standard reading keeps, behind a marker of its own (tags/frametext.h), a text frame's values
// as text of at most MaxFrameData bytes, and other frames' data as it came, not zero-filled.
class StoredFrames {
 public:
  // The standard reading's marker and text.
  static constexpr std::size_t kMaxStoredText = 1 + MaxFrameData;

  // Empty when no frame of the slot was kept, else exactly MaxFrameData bytes of frame data or,
  // from the standard reading, at most kMaxStoredText bytes.
  std::string_view operator[](FrameSlot slot) const {
    const auto k = static_cast<std::size_t>(slot - 1);
    return std::string_view(data_[k].data(), length_[k]);
  }
  void Store(FrameSlot slot, const FrameData& data) {
    const auto k = static_cast<std::size_t>(slot - 1);
    std::memcpy(data_[k].data(), data.data(), MaxFrameData);
    length_[k] = MaxFrameData;
  }
  // Keeps the data of the standard reading, cut to kMaxStoredText bytes.
  void StoreText(FrameSlot slot, std::string_view text) {
    const auto k = static_cast<std::size_t>(slot - 1);
    const std::size_t n = text.size() < kMaxStoredText ? text.size() : kMaxStoredText;
    if (n > 0) std::memcpy(data_[k].data(), text.data(), n);
    length_[k] = static_cast<std::uint16_t>(n);
  }

 private:
  std::array<std::array<char, kMaxStoredText>, kFrameSlotCount> data_;
  std::array<std::uint16_t, kFrameSlotCount> length_{};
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

// How far one reading of a file's tag got.
enum class TagRead {
  kUnreadable,  // the file cannot be opened, or its first 10 bytes cannot be read
  kNotWalked,   // the header was read: no tag, or one of another version or larger than the file
  kWalked,      // the header was read and the tag's frames were walked
  kId3v1,       // standard reading: no ID3v2 tag, the frames come from an ID3v1 tag at the end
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
  // False when the first 10 bytes of the file cannot be read (a file that could not be opened
  // gives none); true otherwise, whether or not they begin a tag. With the standard reading, a
  // file without an ID3v2 tag gives the fields of its ID3v1 tag, and HasTag stays false.
  bool ReadTag(ByteSource& file, TagReading reading = TagReading::kClassic);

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
  void TakeFields(const TagInfo& info, TagRead read, TagReading reading);
};

// ReadTag's reading without the derivation of the fields, for callers that derive only the
// fields they need: the header and, when the frames were walked, the kept frames go into
// `info`.
TagRead ReadTagFrames(ByteSource& source, TagInfo& info, TagReading reading = TagReading::kClassic);

}  // namespace quavora
