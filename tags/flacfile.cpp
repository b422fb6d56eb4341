#include "tags/flacfile.h"

#include <algorithm>
#include <cmath>

#include "tags/vorbiscomment.h"

namespace quavora {

namespace {

constexpr std::string_view kFlacMarker = "fLaC";
constexpr std::int64_t kBlockHeaderBytes = 4;
constexpr unsigned char kLastBlockFlag = 0x80;
constexpr unsigned char kBlockTypeMask = 0x7F;
constexpr unsigned char kStreamInfoType = 0;
constexpr unsigned char kVorbisCommentType = 4;
constexpr unsigned char kInvalidBlockType = 127;
constexpr std::int64_t kId3HeaderBytes = 10;
constexpr std::int64_t kId3FooterBytes = 10;
constexpr unsigned char kId3FooterFlag = 0x10;

// Where an ID3v2 tag that begins at `start` ends; `start` itself when none begins there.
std::int64_t PastId3Tag(SourceWindow& window, std::int64_t start) {
  char header[kId3HeaderBytes];
  if (!window.ReadAll(start, header, kId3HeaderBytes)) return start;
  if (std::string_view(header, 3) != "ID3") return start;
  std::int64_t size = 0;
  for (int k = 6; k < 10; ++k) size = (size << 7) | (static_cast<unsigned char>(header[k]) & 0x7F);
  const bool footer = header[3] == 4 && (static_cast<unsigned char>(header[5]) & kId3FooterFlag);
  return start + kId3HeaderBytes + size + (footer ? kId3FooterBytes : 0);
}

}  // namespace

FlacStreamInfo ParseStreamInfo(std::string_view bytes) {
  FlacStreamInfo info;
  if (bytes.size() < static_cast<std::size_t>(kStreamInfoBytes)) return info;
  // Bytes 10 to 17: 20 bits of sample rate, 3 of channels, 5 of sample size, 36 of samples.
  const std::uint64_t packed = BigEndian(bytes.data() + 10, 8);
  info.sampleRate = static_cast<std::int32_t>(packed >> 44);
  info.totalSamples = packed & ((std::uint64_t{1} << 36) - 1);
  return info;
}

AudioProperties FlacProperties(const FlacStreamInfo& info, std::int64_t audioBytes) {
  AudioProperties audio;
  audio.sampleRate = info.sampleRate;
  if (info.sampleRate <= 0 || info.totalSamples == 0) return audio;
  audio.known = true;
  audio.seconds = static_cast<double>(info.totalSamples) / info.sampleRate;
  audio.bitrate = AverageKbps(static_cast<double>(audioBytes), audio.seconds);
  return audio;
}

FormatValues ReadFlacFile(ByteSource& file) {
  FormatValues result;
  SourceWindow window(file);
  const std::int64_t length = window.Length();
  if (length < 0) return result;
  std::int64_t position = 0;
  for (int k = 0; k < kMostLeadingId3Tags; ++k) {
    const std::int64_t next = PastId3Tag(window, position);
    if (next == position) break;
    position = next;
  }
  char marker[4];
  if (!window.ReadAll(position, marker, 4) || std::string_view(marker, 4) != kFlacMarker) {
    return result;
  }
  position += 4;
  FieldCollector fields;
  FlacStreamInfo info;
  bool streamInfoRead = false, commentRead = false, lastRead = false;
  for (int k = 0; k < kMostFlacBlocks && !lastRead; ++k) {
    char header[kBlockHeaderBytes];
    if (!window.ReadAll(position, header, kBlockHeaderBytes)) break;
    const auto flags = static_cast<unsigned char>(header[0]);
    const unsigned char type = flags & kBlockTypeMask;
    if (type == kInvalidBlockType) break;
    std::int64_t size = static_cast<std::int64_t>(BigEndian(header + 1, 3));
    const std::int64_t data = position + kBlockHeaderBytes;
    // A truncated file: its last block is read as far as the file goes, and is the last.
    const bool cut = data + size > length;
    if (cut) size = length - data;
    if (type == kStreamInfoType && !streamInfoRead && size >= kStreamInfoBytes) {
      char bytes[kStreamInfoBytes];
      if (!window.ReadAll(data, bytes, kStreamInfoBytes)) break;
      info = ParseStreamInfo(std::string_view(bytes, kStreamInfoBytes));
      streamInfoRead = true;
    } else if (type == kVorbisCommentType && !commentRead) {
      WindowCommentBytes comment(window, data, size);
      ReadVorbisComment(comment, fields);
      commentRead = true;
    }
    if (cut) break;
    position = data + size;
    lastRead = (flags & kLastBlockFlag) != 0;
  }
  result.tags = fields.Shown();
  if (streamInfoRead) result.audio = FlacProperties(info, lastRead ? length - position : 0);
  return result;
}

std::int64_t WindowCommentBytes::Read(char* out, std::int64_t count) {
  const std::int64_t n = std::min(count, end_ - position_);
  if (n <= 0) return 0;
  const std::int64_t got = window_.Read(position_, out, n);
  position_ += got;
  return got;
}

bool WindowCommentBytes::Skip(std::int64_t count) {
  if (count < 0 || count > end_ - position_) return false;
  position_ += count;
  return true;
}

}  // namespace quavora
