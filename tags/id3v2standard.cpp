#include "tags/id3v2standard.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "tags/frametext.h"
#include "tags/genretable.h"
#include "tags/standardtext.h"

namespace quavora {

namespace {

constexpr std::uint8_t kUnsynchronisationFlag = 0x80;
constexpr std::uint8_t kExtendedHeaderFlag = 0x40;  // versions 3 and 4
constexpr std::uint8_t kTagCompressionFlag = 0x40;  // version 2: no known way to read it
constexpr std::uint8_t kFooterFlag = 0x10;          // version 4
constexpr std::int64_t kFooterBytes = 10;
constexpr std::int64_t kExtendedSizeBytes = 4;
constexpr std::int64_t kMinExtendedHeaderV4 = 6;  // its size, flag count and one flag byte

// The second flag byte of a version-3 frame.
constexpr unsigned char kV3Compressed = 0x80;
constexpr unsigned char kV3Encrypted = 0x40;
constexpr unsigned char kV3Grouped = 0x20;
// The second flag byte of a version-4 frame.
constexpr unsigned char kV4Grouped = 0x40;
constexpr unsigned char kV4Compressed = 0x08;
constexpr unsigned char kV4Encrypted = 0x04;
constexpr unsigned char kV4Unsynchronised = 0x02;
constexpr unsigned char kV4DataLength = 0x01;
constexpr std::int64_t kGroupBytes = 1;
constexpr std::int64_t kDataLengthBytes = 4;

// Unsynchronised data may hold up to twice its bytes; so much is read to get MaxFrameData.
constexpr std::int64_t kMaxUnsynchronisedData = 2 * static_cast<std::int64_t>(MaxFrameData);

constexpr std::int64_t kLanguageBytes = 3;

// The fields of an ID3v1 tag: offset and length in its 128 bytes.
struct Id3v1Field {
  FrameSlot slot;
  std::size_t offset;
  std::size_t length;
};
constexpr std::array<Id3v1Field, 4> kId3v1Texts{{
    {kSlotTitle, 3, 30},
    {kSlotArtist, 33, 30},
    {kSlotAlbum, 63, 30},
    {kSlotYear, 93, 4},
}};
constexpr std::size_t kId3v1TrackMarker = 125;  // zero in ID3v1.1, with the track behind it
constexpr std::size_t kId3v1Track = 126;
constexpr std::size_t kId3v1Genre = 127;

std::int64_t Synchsafe(const unsigned char* b) {
  return (std::int64_t{b[0] & 0x7F} << 21) | (std::int64_t{b[1] & 0x7F} << 14) |
         (std::int64_t{b[2] & 0x7F} << 7) | (b[3] & 0x7F);
}

std::int64_t Plain(const unsigned char* b, std::size_t count) {
  std::int64_t value = 0;
  for (std::size_t k = 0; k < count; ++k) value = (value << 8) | b[k];
  return value;
}

// The data of one frame as its flags lay it out, read, cut to MaxFrameData and stored.
void KeepStandardFrame(TagBytes& bytes, TagInfo& info, const unsigned char* header,
                       std::int64_t dataStart, std::int64_t size) {
  const std::size_t idBytes = info.Version > 2 ? 4 : 3;
  const int slot =
      FrameSlotOf(std::string_view(reinterpret_cast<const char*>(header), idBytes), info.Version);
  if (slot == 0) return;
  bool unsynchronised = false;
  if (info.Version == 3) {
    const unsigned char flags = header[9];
    if ((flags & (kV3Compressed | kV3Encrypted)) != 0) return;
    if ((flags & kV3Grouped) != 0) dataStart += kGroupBytes, size -= kGroupBytes;
  } else if (info.Version == 4) {
    const unsigned char flags = header[9];
    if ((flags & (kV4Compressed | kV4Encrypted)) != 0) return;
    if ((flags & kV4Grouped) != 0) dataStart += kGroupBytes, size -= kGroupBytes;
    if ((flags & kV4DataLength) != 0) dataStart += kDataLengthBytes, size -= kDataLengthBytes;
    unsynchronised = (flags & kV4Unsynchronised) != 0 || (info.Flags & kUnsynchronisationFlag) != 0;
  }
  if (size < 0) return;
  const std::int64_t wanted =
      std::min<std::int64_t>(size, unsynchronised ? kMaxUnsynchronisedData : MaxFrameData);
  std::array<char, kMaxUnsynchronisedData> data;
  if (bytes.Read(dataStart, data.data(), wanted) < wanted) return;
  std::size_t length = static_cast<std::size_t>(wanted);
  if (unsynchronised) length = UndoUnsynchronisation(data.data(), length);
  length = std::min(length, MaxFrameData);
  // A frame without data is an empty text, as in the program's own reading.
  const auto encoding = length == 0 ? kLatin1Encoding : static_cast<std::uint8_t>(data[0]);
  if (encoding > kUtf8Encoding) return;
  const bool allValues = info.Version == 4 && slot != kSlotComment && slot != kSlotUserUrl;
  data[0] = static_cast<char>(kStandardText | encoding | (allValues ? kAllValues : 0));
  info.FrameTexts.StoreText(static_cast<FrameSlot>(slot),
                            std::string_view(data.data(), std::max<std::size_t>(length, 1)));
}

// The frames from offset 10 to `tagEnd`; a size that reaches beyond the tag ends the walk.
void WalkStandardFrames(TagBytes& bytes, TagInfo& info, std::int64_t tagEnd) {
  const bool v2 = info.Version == 2;
  const std::int64_t headerBytes = v2 ? 6 : 10;
  std::int64_t position = kTagHeaderBytes;
  if (!v2 && (info.Flags & kExtendedHeaderFlag) != 0) {
    unsigned char sizeBytes[kExtendedSizeBytes];
    if (bytes.Read(position, reinterpret_cast<char*>(sizeBytes), kExtendedSizeBytes) <
        kExtendedSizeBytes) {
      return;
    }
    // Version 4 counts the size bytes in the extended header's size; version 3 does not.
    const std::int64_t extended = info.Version == 4
                                      ? Synchsafe(sizeBytes)
                                      : kExtendedSizeBytes + Plain(sizeBytes, kExtendedSizeBytes);
    if (info.Version == 4 && extended < kMinExtendedHeaderV4) return;
    if (extended > tagEnd - position) return;
    position += extended;
  }
  unsigned char header[10];
  while (position + headerBytes <= tagEnd) {
    if (bytes.Read(position, reinterpret_cast<char*>(header), headerBytes) < headerBytes) return;
    if (header[0] < 'A' || header[0] > 'Z') return;  // the padding
    const std::int64_t size = v2                  ? Plain(header + 3, 3)
                              : info.Version == 3 ? Plain(header + 4, 4)
                                                  : Synchsafe(header + 4);
    const std::int64_t dataStart = position + headerBytes;
    if (size > tagEnd - dataStart) return;
    KeepStandardFrame(bytes, info, header, dataStart, size);
    position = dataStart + size;
  }
}

bool ReadId3v1(TagBytes& bytes, TagInfo& info) {
  if (info.FileLength < kId3v1Bytes) return false;
  std::array<char, kId3v1Bytes> tag;
  if (bytes.Read(info.FileLength - kId3v1Bytes, tag.data(), kId3v1Bytes) < kId3v1Bytes) {
    return false;
  }
  const std::string_view all(tag.data(), tag.size());
  if (all.substr(0, 3) != "TAG") return false;
  // Each field goes into the slot with the marker of Latin-1 text in front of it.
  std::array<char, 1 + 30> text;
  auto store = [&](FrameSlot slot, std::uint8_t encoding, std::string_view value) {
    text[0] = static_cast<char>(kStandardText | encoding);
    std::memcpy(text.data() + 1, value.data(), value.size());
    info.FrameTexts.StoreText(slot, std::string_view(text.data(), 1 + value.size()));
  };
  for (const Id3v1Field& field : kId3v1Texts) {
    std::string_view value = all.substr(field.offset, field.length);
    while (!value.empty() && (value.back() == '\0' || value.back() == ' ')) value.remove_suffix(1);
    if (!value.empty()) store(field.slot, kLatin1Encoding, value);
  }
  if (all[kId3v1TrackMarker] == '\0' && all[kId3v1Track] != '\0') {
    store(kSlotTrack, kLatin1Encoding,
          std::to_string(static_cast<unsigned char>(all[kId3v1Track])));
  }
  if (const auto genre = static_cast<unsigned char>(all[kId3v1Genre]); genre < kGenreCount) {
    store(kSlotGenre, kUtf8Encoding, GenreTable[genre]);
  }
  return true;
}

}  // namespace

std::int32_t StandardTagSize(const TagInfo& info) {
  std::int64_t size = Synchsafe(info.SizeBytes.data()) + kTagHeaderBytes;
  if (info.Version == 4 && (info.Flags & kFooterFlag) != 0) size += kFooterBytes;
  return static_cast<std::int32_t>(std::min(size, info.FileLength));
}

TagRead ReadStandardFrames(TagBytes& bytes, TagInfo& info) {
  if (!HasTagMarker(info)) return ReadId3v1(bytes, info) ? TagRead::kId3v1 : TagRead::kNotWalked;
  const std::int64_t tagEnd = StandardTagSize(info);
  if (info.Version < 2 || info.Version > 4) return TagRead::kNotWalked;
  bytes.LimitTo(tagEnd);
  if (info.Version == 2 && (info.Flags & kTagCompressionFlag) != 0) return TagRead::kWalked;
  if (info.Version == 4 || (info.Flags & kUnsynchronisationFlag) == 0) {
    WalkStandardFrames(bytes, info, tagEnd);
    return TagRead::kWalked;
  }
  // Versions 2 and 3 unsynchronise the whole tag behind its header, so the whole tag is read
  // and walked in its resynchronised form.
  std::string tag(static_cast<std::size_t>(tagEnd), '\0');
  const std::int64_t got = bytes.Read(0, tag.data(), tagEnd);
  if (got < kTagHeaderBytes) return TagRead::kWalked;
  const std::size_t body = UndoUnsynchronisation(tag.data() + kTagHeaderBytes,
                                                 static_cast<std::size_t>(got - kTagHeaderBytes));
  tag.resize(static_cast<std::size_t>(kTagHeaderBytes) + body);
  MemoryByteSource resynchronised(tag);
  TagBytes resynchronisedBytes(resynchronised);
  resynchronisedBytes.LimitTo(static_cast<std::int64_t>(tag.size()));
  WalkStandardFrames(resynchronisedBytes, info, static_cast<std::int64_t>(tag.size()));
  return TagRead::kWalked;
}

}  // namespace quavora
