#include "tags/mpegframe.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quavora {

namespace {

constexpr int kBitrateIndexes = 16;
using BitrateRow = std::array<int, kBitrateIndexes>;

// kbit/s by bitrate index; index 0 is the free format and 15 is reserved, both refused.
constexpr BitrateRow kMpeg1Layer1{0,   32,  64,  96,  128, 160, 192, 224,
                                  256, 288, 320, 352, 384, 416, 448, 0};
constexpr BitrateRow kMpeg1Layer2{0,   32,  48,  56,  64,  80,  96,  112,
                                  128, 160, 192, 224, 256, 320, 384, 0};
constexpr BitrateRow kMpeg1Layer3{0,   32,  40,  48,  56,  64,  80,  96,
                                  112, 128, 160, 192, 224, 256, 320, 0};
constexpr BitrateRow kMpeg2Layer1{0,   32,  48,  56,  64,  80,  96,  112,
                                  128, 144, 160, 176, 192, 224, 256, 0};
constexpr BitrateRow kMpeg2Layer23{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

constexpr std::array<std::array<int, 3>, 3> kSampleRates{{
    {44100, 48000, 32000},  // MPEG 1
    {22050, 24000, 16000},  // MPEG 2
    {11025, 12000, 8000},   // MPEG 2.5
}};

constexpr unsigned char kSyncByte = 0xFF;
constexpr unsigned char kSyncBitsOfSecondByte = 0xE0;
constexpr int kVersionReserved = 1;  // the two version bits 01
constexpr int kLayerReserved = 0;
constexpr int kSampleRateReserved = 3;
constexpr int kLayerISlotBytes = 4;
constexpr int kLayerISamples = 384;
constexpr int kLongFrameSamples = 1152;
constexpr int kShortFrameSamples = 576;

constexpr std::uint32_t kXingHasFrames = 0x1;
constexpr std::uint32_t kXingHasBytes = 0x2;
constexpr std::uint32_t kXingHasToc = 0x4;
constexpr std::uint32_t kXingHasScale = 0x8;
constexpr std::int64_t kXingTocBytes = 100;
constexpr std::int64_t kVbriHeaderBytes = 26;
constexpr int kVbriVersion = 1;

// The LAME tag: a nine-byte version text, then 27 bytes of which the delay and padding are
// two 12-bit numbers 12 bytes in.
constexpr std::size_t kLameVersionBytes = 9;
constexpr std::size_t kLameVersionReadBytes = 20;
constexpr std::size_t kLameExtensionBytes = 27;
constexpr std::size_t kLameGapAt = kLameVersionBytes + 12;
constexpr int kGapMajor = 3;  // the LAME tag carries the gap from version 3.90 on
constexpr int kGapMinor = 90;
constexpr int kMostMinorDigits = 4;

constexpr double kBitsPerByte = 8;
constexpr double kBitsPerKilobit = 1000;

unsigned Byte(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

std::optional<std::uint32_t> BigEndian(std::string_view bytes, std::int64_t at, int count) {
  if (at < 0 || at + count > static_cast<std::int64_t>(bytes.size())) return std::nullopt;
  std::uint32_t value = 0;
  for (int k = 0; k < count; ++k)
    value = (value << 8) | Byte(bytes, static_cast<std::size_t>(at + k));
  return value;
}

const BitrateRow& Bitrates(MpegVersion version, int layer) {
  if (version == MpegVersion::k1) {
    return layer == 1 ? kMpeg1Layer1 : layer == 2 ? kMpeg1Layer2 : kMpeg1Layer3;
  }
  return layer == 1 ? kMpeg2Layer1 : kMpeg2Layer23;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The version of a LAME version text and where the text behind its digits begins, read as
// mutagen reads it: the letters of "LAME" at its start are passed over, then one digit, dots,
// digits ("LAME3.100" is version 3.100, which comes after 3.90).
struct LameVersion {
  int major = 0;
  int minor = 0;
  std::size_t end = 0;

  bool Before(int otherMajor, int otherMinor) const {
    return major != otherMajor ? major < otherMajor : minor < otherMinor;
  }
};

std::optional<LameVersion> ReadLameVersion(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && std::string_view("EMAL").find(text[at]) != std::string_view::npos)
    ++at;
  if (at >= text.size() || !IsDigit(text[at])) return std::nullopt;
  const int major = text[at++] - '0';
  while (at < text.size() && text[at] == '.') ++at;
  int minor = 0;
  const std::size_t minorStart = at;
  while (at < text.size() && IsDigit(text[at]) && at - minorStart < kMostMinorDigits)
    minor = minor * 10 + (text[at++] - '0');
  if (at == minorStart) return std::nullopt;
  return LameVersion{major, minor, at};
}

}  // namespace

std::optional<MpegFrameHeader> DecodeFrameHeader(std::string_view bytes) {
  if (bytes.size() < static_cast<std::size_t>(kMpegHeaderBytes)) return std::nullopt;
  if (Byte(bytes, 0) != kSyncByte ||
      (Byte(bytes, 1) & kSyncBitsOfSecondByte) != kSyncBitsOfSecondByte) {
    return std::nullopt;
  }
  const int versionBits = static_cast<int>((Byte(bytes, 1) >> 3) & 0x3);
  const int layerBits = static_cast<int>((Byte(bytes, 1) >> 1) & 0x3);
  const int bitrateIndex = static_cast<int>(Byte(bytes, 2) >> 4);
  const int rateIndex = static_cast<int>((Byte(bytes, 2) >> 2) & 0x3);
  if (versionBits == kVersionReserved || layerBits == kLayerReserved ||
      rateIndex == kSampleRateReserved) {
    return std::nullopt;
  }
  MpegFrameHeader header;
  header.version = versionBits == 3   ? MpegVersion::k1
                   : versionBits == 2 ? MpegVersion::k2
                                      : MpegVersion::k25;
  header.layer = 4 - layerBits;
  header.bitrate = Bitrates(header.version, header.layer)[static_cast<std::size_t>(bitrateIndex)];
  if (header.bitrate == 0) return std::nullopt;  // the free format, or the reserved index 15
  header.sampleRate =
      kSampleRates[static_cast<std::size_t>(header.version)][static_cast<std::size_t>(rateIndex)];
  header.padding = ((Byte(bytes, 2) >> 1) & 0x1) != 0;
  header.channelMode = static_cast<int>(Byte(bytes, 3) >> 6);
  return header;
}

int SamplesPerFrame(const MpegFrameHeader& header) {
  if (header.layer == 1) return kLayerISamples;
  if (header.layer == 3 && header.version != MpegVersion::k1) return kShortFrameSamples;
  return kLongFrameSamples;
}

std::int64_t FrameBytes(const MpegFrameHeader& header) {
  const std::int64_t bitsPerSecond = std::int64_t{header.bitrate} * 1000;
  const int padding = header.padding ? 1 : 0;
  if (header.layer == 1) {
    const std::int64_t slots =
        kLayerISamples / 8 / kLayerISlotBytes * bitsPerSecond / header.sampleRate;
    return (slots + padding) * kLayerISlotBytes;
  }
  return SamplesPerFrame(header) / 8 * bitsPerSecond / header.sampleRate + padding;
}

bool ContinuesStream(const MpegFrameHeader& first, const MpegFrameHeader& next) {
  return first.version == next.version && first.layer == next.layer &&
         first.sampleRate == next.sampleRate;
}

std::int64_t XingOffset(const MpegFrameHeader& header) {
  const bool mono = header.channelMode == kMonoChannelMode;
  if (header.version == MpegVersion::k1) return mono ? 21 : 36;
  return mono ? 13 : 21;
}

std::optional<LameGap> DecodeLameTag(std::string_view tag) {
  if (tag.size() < kLameVersionBytes + kLameExtensionBytes) return std::nullopt;
  const std::string_view version = tag.substr(0, kLameVersionReadBytes);
  if (!version.starts_with("LAME") && !version.starts_with("L3.99")) return std::nullopt;
  const std::optional<LameVersion> read = ReadLameVersion(version);
  if (!read || read->Before(kGapMajor, kGapMinor)) return std::nullopt;
  // "LAME3.90 (alpha)" and the like carry no extension: their text goes on where it would be.
  if (read->Before(kGapMajor, kGapMinor + 1) && tag[kLameVersionBytes] == '(') return std::nullopt;
  // The extension follows the nine bytes of the version, which the digits must not overrun.
  if (read->end > kLameVersionBytes) return std::nullopt;
  const unsigned revision = Byte(tag, kLameVersionBytes) >> 4;
  if (revision != 0) return std::nullopt;
  const unsigned a = Byte(tag, kLameGapAt), b = Byte(tag, kLameGapAt + 1),
                 c = Byte(tag, kLameGapAt + 2);
  return LameGap{static_cast<int>((a << 4) | (b >> 4)), static_cast<int>(((b & 0xF) << 8) | c)};
}

std::optional<VbrHeader> DecodeVbrHeader(std::string_view frame, const MpegFrameHeader& header) {
  if (header.layer != 3) return std::nullopt;
  const std::int64_t at = XingOffset(header);
  const std::string_view marker = frame.size() >= static_cast<std::size_t>(at + 4)
                                      ? frame.substr(static_cast<std::size_t>(at), 4)
                                      : std::string_view();
  if (marker == "Xing" || marker == "Info") {
    const std::optional<std::uint32_t> flags = BigEndian(frame, at + 4, 4);
    if (!flags) return std::nullopt;
    VbrHeader vbr;
    vbr.kind = marker == "Info" ? VbrHeader::Kind::kInfo : VbrHeader::Kind::kXing;
    std::int64_t next = at + 8;
    // A field that its flag announces but the frame does not hold makes no header.
    const auto field = [&](std::uint32_t flag, std::int64_t bytes,
                           std::optional<std::uint32_t>* value) {
      if ((*flags & flag) == 0) return true;
      if (next + bytes > static_cast<std::int64_t>(frame.size())) return false;
      if (value != nullptr) *value = BigEndian(frame, next, 4);
      next += bytes;
      return true;
    };
    if (!field(kXingHasFrames, 4, &vbr.frames) || !field(kXingHasBytes, 4, &vbr.bytes) ||
        !field(kXingHasToc, kXingTocBytes, nullptr) || !field(kXingHasScale, 4, nullptr)) {
      return std::nullopt;
    }
    vbr.lame = DecodeLameTag(frame.substr(static_cast<std::size_t>(next)));
    return vbr;
  }
  if (frame.size() < static_cast<std::size_t>(kVbriOffset + kVbriHeaderBytes) ||
      frame.substr(static_cast<std::size_t>(kVbriOffset), 4) != "VBRI" ||
      BigEndian(frame, kVbriOffset + 4, 2) != static_cast<std::uint32_t>(kVbriVersion)) {
    return std::nullopt;
  }
  VbrHeader vbr;
  vbr.kind = VbrHeader::Kind::kVbri;
  vbr.bytes = BigEndian(frame, kVbriOffset + 10, 4);
  vbr.frames = BigEndian(frame, kVbriOffset + 14, 4);
  return vbr;
}

bool NeedsStreamBytes(const MpegFrameHeader&, const std::optional<VbrHeader>& vbr) {
  if (!vbr || !vbr->frames) return true;
  return vbr->kind == VbrHeader::Kind::kXing && !vbr->bytes;
}

AudioProperties StreamProperties(const MpegFrameHeader& first, const std::optional<VbrHeader>& vbr,
                                 std::int64_t streamBytes) {
  AudioProperties audio;
  audio.sampleRate = first.sampleRate;
  const double rate = first.sampleRate;
  double bitsPerSecond = first.bitrate * kBitsPerKilobit;
  if (vbr && vbr->frames && vbr->kind == VbrHeader::Kind::kVbri) {
    audio.seconds = static_cast<double>(*vbr->frames) * SamplesPerFrame(first) / rate;
    if (audio.seconds > 0 && vbr->bytes)
      bitsPerSecond = static_cast<double>(*vbr->bytes) * kBitsPerByte / audio.seconds;
  } else if (vbr && vbr->frames) {
    std::int64_t samples = std::int64_t{*vbr->frames} * SamplesPerFrame(first);
    // The byte count holds this frame, the frame count only those behind it.
    const std::int64_t counted = vbr->bytes ? std::int64_t{*vbr->bytes} : streamBytes;
    if (samples > 0 && counted >= 0 && (vbr->bytes || vbr->kind == VbrHeader::Kind::kXing)) {
      const std::int64_t audioBytes = std::max<std::int64_t>(0, counted - FrameBytes(first));
      bitsPerSecond =
          static_cast<double>(audioBytes) * kBitsPerByte * rate / static_cast<double>(samples);
    }
    if (vbr->lame) samples -= vbr->lame->delay + vbr->lame->padding;
    // Old encoders wrote a delay and padding longer than a very short stream.
    audio.seconds = static_cast<double>(std::max<std::int64_t>(samples, 0)) / rate;
  } else {
    if (streamBytes < 0) return AudioProperties{};
    audio.seconds = static_cast<double>(streamBytes) * kBitsPerByte / bitsPerSecond;
  }
  audio.bitrate = static_cast<std::int32_t>(std::lround(bitsPerSecond / kBitsPerKilobit));
  audio.known = true;
  return audio;
}

}  // namespace quavora
