#include "tags/mpegaudio.h"

#include <algorithm>
#include <array>
#include <optional>

#include "tags/mpegframe.h"

namespace quavora {

namespace {

constexpr std::int64_t kId3v2HeaderBytes = 10;
constexpr std::int64_t kId3v2FooterBytes = 10;
constexpr unsigned char kId3v2FooterFlag = 0x10;
constexpr unsigned kSynchsafeMask = 0x7F;
constexpr std::int64_t kId3v1Bytes = 128;
constexpr std::int64_t kApeFooterBytes = 32;
constexpr std::uint32_t kApeHasHeader = 0x80000000u;

unsigned Byte(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 4; k > 0; --k) value = (value << 8) | Byte(bytes, at + k - 1);
  return value;
}

// The file's bytes through one window of a stream read, beside the bytes the caller gave.
class StreamBytes {
 public:
  StreamBytes(ByteSource& source, std::string_view head, std::int64_t length)
      : source_(source), head_(head), length_(length) {}
  StreamBytes(const StreamBytes&) = delete;
  StreamBytes& operator=(const StreamBytes&) = delete;

  std::int64_t Length() const { return length_; }

  // The bytes from `offset`: at least `least` of them (fewer only at the end of the file),
  // and more, up to `most`, where they are held already. A read, when one is needed, takes
  // kStreamReadBytes. The view lasts until the next call.
  std::string_view At(std::int64_t offset, std::int64_t least, std::int64_t most) {
    if (offset < 0 || offset >= length_) return {};
    least = std::min(least, length_ - offset);
    most = std::max(least, std::min(most, length_ - offset));
    const auto headBytes = static_cast<std::int64_t>(head_.size());
    if (offset + least <= headBytes) return Cut(head_, offset, std::min(most, headBytes - offset));
    if (offset >= windowStart_ && offset + least <= windowStart_ + windowLength_) {
      const std::int64_t held = windowStart_ + windowLength_ - offset;
      return Cut(Window(), offset - windowStart_, std::min(most, held));
    }
    // Never asked past the end, which would cost one more call to tell it.
    const std::int64_t got =
        source_.ReadAt(offset, window_.data(), std::min(kStreamReadBytes, length_ - offset));
    windowStart_ = offset;
    windowLength_ = std::max<std::int64_t>(got, 0);
    return Cut(Window(), 0, std::min(most, windowLength_));
  }

 private:
  std::string_view Window() const {
    return std::string_view(window_.data(), static_cast<std::size_t>(windowLength_));
  }
  static std::string_view Cut(std::string_view bytes, std::int64_t from, std::int64_t count) {
    return bytes.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
  }

  ByteSource& source_;
  std::string_view head_;
  std::int64_t length_;
  std::array<char, kStreamReadBytes> window_;
  std::int64_t windowStart_ = 0;
  std::int64_t windowLength_ = 0;
};

struct FirstFrame {
  std::int64_t offset = 0;
  MpegFrameHeader header;
};

// A frame at `offset` counts only when the header of the frame it announces follows it and
// continues its stream, as the standard readers ask: a stray sync in padding or junk does not.
std::optional<FirstFrame> ConfirmedFrame(StreamBytes& bytes, std::int64_t offset) {
  const std::optional<MpegFrameHeader> header =
      DecodeFrameHeader(bytes.At(offset, kMpegHeaderBytes, kMpegHeaderBytes));
  if (!header) return std::nullopt;
  const std::int64_t length = FrameBytes(*header);
  const std::string_view both =
      bytes.At(offset, length + kMpegHeaderBytes, length + kMpegHeaderBytes);
  if (static_cast<std::int64_t>(both.size()) < length + kMpegHeaderBytes) return std::nullopt;
  const std::optional<MpegFrameHeader> next =
      DecodeFrameHeader(both.substr(static_cast<std::size_t>(length)));
  if (!next || !ContinuesStream(*header, *next)) return std::nullopt;
  return FirstFrame{offset, *header};
}

// The bytes at `offset`, read together with the few before it that the frame search looks
// at first, so that the search's start costs one read.
std::string_view Around(StreamBytes& bytes, std::int64_t offset, std::int64_t count) {
  const std::int64_t from = std::max<std::int64_t>(0, offset - kFrameSearchBefore);
  const std::string_view held = bytes.At(from, offset - from + count, offset - from + count);
  return held.substr(std::min(held.size(), static_cast<std::size_t>(offset - from)));
}

// Where the audio is looked for: behind the ID3v2 tag at the file's start, and behind the
// tags that repeat it.
std::int64_t StreamStart(StreamBytes& bytes) {
  std::int64_t start = 0;
  for (int tags = 0; tags <= kMostRepeatedTags; ++tags) {
    const std::int64_t end = Id3v2TagEnd(Around(bytes, start, kId3v2HeaderBytes));
    if (end == 0) break;
    start += end;
  }
  return start;
}

std::optional<FirstFrame> FindFirstFrame(StreamBytes& bytes) {
  const std::int64_t start = StreamStart(bytes);
  const std::int64_t from = std::max<std::int64_t>(0, start - kFrameSearchBefore);
  // The tag's end as its header gives it comes first.
  if (std::optional<FirstFrame> frame = ConfirmedFrame(bytes, start)) return frame;
  const std::int64_t end = start + kFrameSearchBytes;
  int candidates = 0;
  for (std::int64_t at = from; at < end;) {
    const std::string_view held = bytes.At(at, 2, std::min(kStreamReadBytes, end - at + 1));
    if (held.size() < 2) return std::nullopt;
    std::size_t k = 0;
    while (k + 1 < held.size() && !(Byte(held, k) == 0xFF && (Byte(held, k + 1) & 0xE0) == 0xE0))
      ++k;
    if (k + 1 >= held.size()) {
      at += static_cast<std::int64_t>(k);  // the last byte may begin a sync
      continue;
    }
    const std::int64_t candidate = at + static_cast<std::int64_t>(k);
    if (candidate >= end || ++candidates > kMostFrameCandidates) return std::nullopt;
    if (candidate != start) {
      if (std::optional<FirstFrame> frame = ConfirmedFrame(bytes, candidate)) return frame;
    }
    at = candidate + 1;
  }
  return std::nullopt;
}

}  // namespace

std::int64_t Id3v2TagEnd(std::string_view header) {
  if (header.size() < static_cast<std::size_t>(kId3v2HeaderBytes) || header.substr(0, 3) != "ID3")
    return 0;
  // Seven bits of each size byte count, as the standard readers take them; a tag written with
  // a plain size loses the top bits of its bytes.
  std::int64_t size = 0;
  for (std::size_t k = 6; k < 10; ++k) size = (size << 7) | (Byte(header, k) & kSynchsafeMask);
  size += kId3v2HeaderBytes;
  if (Byte(header, 3) == 4 && (Byte(header, 5) & kId3v2FooterFlag) != 0) size += kId3v2FooterBytes;
  return size;
}

std::int64_t TrailingTagBytes(std::string_view tail) {
  auto end = static_cast<std::int64_t>(tail.size());
  std::int64_t bytes = 0;
  if (end >= kId3v1Bytes && tail.substr(static_cast<std::size_t>(end - kId3v1Bytes), 3) == "TAG") {
    bytes += kId3v1Bytes;
    end -= kId3v1Bytes;
  }
  if (end >= kApeFooterBytes) {
    const auto footer = static_cast<std::size_t>(end - kApeFooterBytes);
    if (tail.substr(footer, 8) == "APETAGEX") {
      // The size counts the items and the footer; a header of the footer's size may precede.
      bytes += LittleEndian32(tail, footer + 12);
      if ((LittleEndian32(tail, footer + 20) & kApeHasHeader) != 0) bytes += kApeFooterBytes;
    }
  }
  return bytes;
}

AudioProperties ReadMpegAudio(ByteSource& file, std::string_view head) {
  const std::int64_t length = file.Length();
  if (length <= 0) return {};
  if (static_cast<std::int64_t>(head.size()) > length)
    head = head.substr(0, static_cast<std::size_t>(length));
  StreamBytes bytes(file, head, length);
  const std::optional<FirstFrame> first = FindFirstFrame(bytes);
  if (!first) return {};
  const std::int64_t frameLength = FrameBytes(first->header);
  const std::optional<VbrHeader> vbr =
      DecodeVbrHeader(bytes.At(first->offset, frameLength, frameLength), first->header);
  std::int64_t streamBytes = -1;
  if (NeedsStreamBytes(first->header, vbr)) {
    const std::int64_t tailStart = std::max<std::int64_t>(0, length - kTrailingTagReadBytes);
    const std::int64_t tailBytes = length - tailStart;
    const std::int64_t trailing = TrailingTagBytes(bytes.At(tailStart, tailBytes, tailBytes));
    streamBytes = std::max<std::int64_t>(0, length - trailing - first->offset);
  }
  return StreamProperties(first->header, vbr, streamBytes);
}

}  // namespace quavora
