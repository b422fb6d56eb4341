#include "tags/id3v2walk.h"

#include <algorithm>
#include <cstring>

#include "tags/id3v2standard.h"

namespace quavora {

namespace {

constexpr std::uint8_t kFooterFlag = 0x10;
constexpr unsigned char kCompressedFlag = 0x80;  // second flag byte of a version-3 frame
constexpr std::int64_t kFooterBytes = 10;

// KeepFrame finds a frame's slot by its row, so row k must be slot k + 1.
constexpr bool RowsFollowTheSlots() {
  for (std::size_t k = 0; k < FrameIds.size(); ++k) {
    const FrameIdRow& row = FrameIds[k];
    if (row.slot != static_cast<int>(k + 1) || row.idV34.size() != 4 || row.idV2.size() != 3) {
      return false;
    }
  }
  return true;
}
static_assert(RowsFollowTheSlots());

// The frame-header layout of a tag version.
struct FrameLayout {
  std::int64_t headerBytes;
  std::size_t idBytes;
  std::size_t sizeBytes;
  bool hasFlags;
};

constexpr FrameLayout kLayoutV23{10, 4, 4, true};
constexpr FrameLayout kLayoutV22{6, 3, 3, false};

// Big-endian, 8 significant bits per byte; four bytes are taken as a signed 32-bit number.
std::int64_t FrameSize(const unsigned char* bytes, std::size_t count) {
  // The bytes 00 00 01 F4 give 500 and FF FF FF FF gives -1, which ends the walk; three bytes
  // reach at most 16777215 and are never negative.
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < count; ++k) value = (value << 8) | bytes[k];
  return count == 4 ? static_cast<std::int64_t>(static_cast<std::int32_t>(value))
                    : static_cast<std::int64_t>(value);
}

// Puts the first character highest: "TT2" gives 0x545432. A fifth character would push the first
// one out, so the length of an ID is checked before it is packed.
constexpr std::uint32_t PackedId(std::string_view id) {
  std::uint32_t packed = 0;
  for (const char c : id) packed = (packed << 8) | static_cast<unsigned char>(c);
  return packed;
}

// One column of FrameIds as numbers, by row.
constexpr std::array<std::uint32_t, kFrameSlotCount> Packed(std::string_view FrameIdRow::*column) {
  std::array<std::uint32_t, kFrameSlotCount> packed{};
  for (std::size_t k = 0; k < FrameIds.size(); ++k) packed[k] = PackedId(FrameIds[k].*column);
  return packed;
}

constexpr auto kPackedIdsV34 = Packed(&FrameIdRow::idV34);
constexpr auto kPackedIdsV2 = Packed(&FrameIdRow::idV2);

void WalkFrames(TagBytes& bytes, TagInfo& info, const FrameLayout& layout) {
  const std::int64_t tagEnd = TotalTagSize(info);
  std::int64_t position = kTagHeaderBytes;
  FrameData data;
  unsigned char header[10];
  while (position < tagEnd && position < info.FileLength) {
    if (bytes.Read(position, reinterpret_cast<char*>(header), layout.headerBytes) <
        layout.headerBytes) {
      return;
    }
    // Tags end in zero padding; any first ID byte but A to Z ends the walk.
    if (header[0] < 'A' || header[0] > 'Z') return;
    const std::int64_t dataStart = position + layout.headerBytes;
    const std::int64_t size = FrameSize(header + layout.idBytes, layout.sizeBytes);
    // A negative size cannot be passed over without going backwards.
    if (size < 0) return;
    // Only the first 500 bytes are read, but the walk moves on by the full size: in a version-3
    // tag a frame of 2000 bytes at position 10 puts the next header at 2020.
    const std::int64_t wanted = std::min<std::int64_t>(size, MaxFrameData);
    if (bytes.Read(dataStart, data.data(), wanted) < wanted) return;
    // The read filled the first `wanted` bytes; the rest of the buffer is the zero fill.
    std::fill(data.begin() + wanted, data.end(), '\0');
    // Version 2 reads only 6 header bytes, so header[9] holds nothing of its frame and hasFlags
    // must be tested first. A compressed frame is not kept but is still passed over.
    const bool compressed = layout.hasFlags && (header[9] & kCompressedFlag) != 0;
    if (!compressed) {
      KeepFrame(std::string_view(reinterpret_cast<const char*>(header), layout.idBytes), data,
                info);
    }
    position = dataStart + size;
  }
}

}  // namespace

std::int64_t TagBytes::Read(std::int64_t offset, char* out, std::int64_t count) {
  if (offset < 0 || count <= 0) return 0;
  const std::int64_t windowEnd = windowStart_ + windowLength_;
  const bool inWindow = offset >= windowStart_ && offset <= windowEnd;
  // Only a window known to reach the source's end may answer with fewer bytes than asked;
  // otherwise a request that runs past the window loads a new one from its own offset.
  if (inWindow && (offset + count <= windowEnd || windowReachesEnd_)) {
    const std::int64_t n = std::min(count, windowEnd - offset);
    if (n > 0)
      std::memcpy(out, window_.data() + (offset - windowStart_), static_cast<std::size_t>(n));
    return n;
  }
  if (count > kWindowBytes) return source_.ReadAt(offset, out, count);
  // The window runs up to the limit but covers at least the request and at most kWindowBytes: the
  // 10-byte header read asks the source for 4096. std::clamp needs a lower bound no greater than
  // the upper one, which the test above ensures.
  const std::int64_t wanted = std::clamp(limit_ - offset, count, kWindowBytes);
  const std::int64_t got = source_.ReadAt(offset, window_.data(), wanted);
  windowStart_ = offset;
  windowLength_ = std::max<std::int64_t>(got, 0);
  windowReachesEnd_ = windowLength_ < wanted;
  const std::int64_t n = std::min(count, windowLength_);
  if (n > 0) std::memcpy(out, window_.data(), static_cast<std::size_t>(n));
  return n;
}

bool HasTagMarker(const TagInfo& info) {
  return std::string_view(info.Marker.data(), info.Marker.size()) == "ID3";
}

bool LoadHeader(TagBytes& bytes, TagInfo& info) {
  unsigned char header[kTagHeaderBytes];
  if (bytes.Read(0, reinterpret_cast<char*>(header), kTagHeaderBytes) < kTagHeaderBytes) {
    return false;
  }
  const std::int64_t length = bytes.Length();
  if (length < 0) return false;
  // The record is written only from here on, so a failed load leaves it as it was.
  std::memcpy(info.Marker.data(), header, info.Marker.size());
  info.Version = header[3];
  info.Revision = header[4];
  info.Flags = header[5];
  std::copy(header + 6, header + 10, info.SizeBytes.begin());
  info.FileLength = length;
  return true;
}

std::int32_t TotalTagSize(const TagInfo& info) {
  const auto& b = info.SizeBytes;
  // Added, not OR-ed, because whole bytes overlap once shifted: 00 00 01 80 gives 128 + 128 + 10 =
  // 266. Four bytes of 255 still fit the 32-bit result.
  std::int64_t size = (std::int64_t{b[0]} << 21) + (std::int64_t{b[1]} << 14) +
                      (std::int64_t{b[2]} << 7) + b[3] + kTagHeaderBytes;
  if ((info.Flags & kFooterFlag) != 0) size += kFooterBytes;
  return info.FileLength < size ? 0 : static_cast<std::int32_t>(size);
}

void WalkFramesV23(TagBytes& bytes, TagInfo& info) { WalkFrames(bytes, info, kLayoutV23); }

void WalkFramesV22(TagBytes& bytes, TagInfo& info) { WalkFrames(bytes, info, kLayoutV22); }

int FrameSlotOf(std::string_view id, std::uint8_t version) {
  const bool fourCharacters = version > 2;
  if (id.size() != (fourCharacters ? 4u : 3u)) return 0;
  const auto& ids = fourCharacters ? kPackedIdsV34 : kPackedIdsV2;
  const std::uint32_t packed = PackedId(id);
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (ids[k] == packed) return FrameIds[k].slot;
  }
  return 0;
}

// A later frame of the same slot replaces the earlier one, while a refused frame leaves it in
// place. A frame of size 0 arrives as all zeros, passes as encoding 0 and so replaces it too.
void KeepFrame(std::string_view id, const FrameData& data, TagInfo& info) {
  if (data[0] != 0 && data[0] != 1) return;
  const bool fourCharacters = info.Version > 2;
  if (id.size() != (fourCharacters ? 4u : 3u)) return;
  // Every frame of a tag passes here, so IDs are compared as numbers, not as texts.
  const auto& ids = fourCharacters ? kPackedIdsV34 : kPackedIdsV2;
  const std::uint32_t packed = PackedId(id);
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (ids[k] == packed) info.FrameTexts.Store(FrameIds[k].slot, data);
  }
}

TagRead ReadTagFrames(ByteSource& source, TagInfo& info, TagReading reading) {
  TagBytes bytes(source);
  if (!LoadHeader(bytes, info)) return TagRead::kUnreadable;
  if (reading == TagReading::kStandard) return ReadStandardFrames(bytes, info);
  if (!HasTagMarker(info)) return TagRead::kNotWalked;
  const std::int32_t tagSize = TotalTagSize(info);
  if (info.Version < 2 || info.Version > 4 || tagSize <= 0) return TagRead::kNotWalked;

  // The header read has already loaded the first window under the default limit; this bounds the
  // later ones.
  bytes.LimitTo(tagSize);
  if (info.Version > 2) {
    WalkFramesV23(bytes, info);
  } else {
    WalkFramesV22(bytes, info);
  }
  return TagRead::kWalked;
}

TagRead ReadTagFrames(const std::string& path, TagInfo& info, TagReading reading, int* error,
                      GiveUp abandon) {
  FileByteSource source(path, abandon);
  const TagRead read =
      source.IsOpen() ? ReadTagFrames(source, info, reading) : TagRead::kUnreadable;
  if (error != nullptr) *error = source.Error();
  return read;
}

}  // namespace quavora
