#include "support/mpegbuilder.h"

#include "support/tagbuilder.h"

namespace quavora::testing {

namespace {

// kbit/s by bitrate index, as the standard lists them; 0 for the free format and index 15.
constexpr int kBitrates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};

bool IsMpeg1(const FrameFields& f) { return f.versionBits == 3; }

std::string LittleEndian(std::uint32_t value) {
  std::string out;
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
  return out;
}

}  // namespace

std::string FrameHeader(const FrameFields& f) {
  const int layerBits = f.layer == 0 ? 0 : 4 - f.layer;
  std::string header(4, '\0');
  header[0] = '\xFF';
  header[1] = static_cast<char>(0xE0 | (f.versionBits << 3) | (layerBits << 1) | 1);
  header[2] = static_cast<char>((f.bitrateIndex << 4) | (f.rateIndex << 2) | (f.padding ? 2 : 0));
  header[3] = static_cast<char>(f.channelMode << 6);
  return header;
}

int BitrateOf(const FrameFields& f) {
  return kBitrates[IsMpeg1(f) ? 0 : 1][f.layer - 1][f.bitrateIndex];
}

int SampleRateOf(const FrameFields& f) {
  constexpr int kMpeg1Rates[] = {44100, 48000, 32000};
  const int rate = kMpeg1Rates[f.rateIndex];
  return f.versionBits == 3 ? rate : f.versionBits == 2 ? rate / 2 : rate / 4;
}

int SamplesOf(const FrameFields& f) {
  if (f.layer == 1) return 384;
  return f.layer == 3 && !IsMpeg1(f) ? 576 : 1152;
}

std::int64_t FrameLength(const FrameFields& f) {
  const std::int64_t bits = std::int64_t{BitrateOf(f)} * 1000;
  if (f.layer == 1) return (12 * bits / SampleRateOf(f) + (f.padding ? 1 : 0)) * 4;
  return SamplesOf(f) / 8 * bits / SampleRateOf(f) + (f.padding ? 1 : 0);
}

std::string Frame(const FrameFields& fields, std::string_view body, char fill) {
  std::string frame = FrameHeader(fields);
  frame += body;
  frame.resize(static_cast<std::size_t>(FrameLength(fields)), fill);
  return frame;
}

std::string Frames(const FrameFields& fields, int count, char fill) {
  std::string out;
  for (int k = 0; k < count; ++k) out += Frame(fields, {}, fill);
  return out;
}

std::int64_t XingAt(const FrameFields& f) {
  const bool mono = f.channelMode == 3;
  if (IsMpeg1(f)) return mono ? 21 : 36;
  return mono ? 13 : 21;
}

std::string XingFrame(const FrameFields& fields, const XingFields& xing) {
  std::string body(static_cast<std::size_t>(XingAt(fields) - 4), '\0');
  body += xing.marker;
  std::uint32_t flags = 0;
  if (xing.frames) flags |= 1;
  if (xing.bytes) flags |= 2;
  if (xing.toc) flags |= 4;
  if (xing.scale) flags |= 8;
  body += BigEndianBytes(flags, 4);
  if (xing.frames) body += BigEndianBytes(*xing.frames, 4);
  if (xing.bytes) body += BigEndianBytes(*xing.bytes, 4);
  if (xing.toc) {
    for (int k = 0; k < 100; ++k) body.push_back(static_cast<char>(k * 255 / 100));
  }
  if (xing.scale) body += BigEndianBytes(*xing.scale, 4);
  if (xing.gap) {
    std::string tag = xing.lameVersion;
    tag.resize(9, '\0');
    tag.push_back('\x01');  // revision 0, CBR
    tag += std::string(11, '\0');
    const auto [delay, padding] = *xing.gap;
    tag.push_back(static_cast<char>(delay >> 4));
    tag.push_back(static_cast<char>(((delay & 0xF) << 4) | (padding >> 8)));
    tag.push_back(static_cast<char>(padding & 0xFF));
    tag += std::string(12, '\0');
    body += tag;
  }
  return Frame(fields, body);
}

XingFields Xing(std::string marker, std::optional<std::uint32_t> frames,
                std::optional<std::uint32_t> bytes, bool toc, std::optional<std::uint32_t> scale,
                std::optional<std::pair<int, int>> gap, std::string lameVersion) {
  XingFields xing;
  xing.marker = std::move(marker);
  xing.frames = frames;
  xing.bytes = bytes;
  xing.toc = toc;
  xing.scale = scale;
  xing.gap = gap;
  xing.lameVersion = std::move(lameVersion);
  return xing;
}

std::string VbriFrame(const FrameFields& fields, std::uint32_t bytes, std::uint32_t frames) {
  std::string body(32, '\0');
  body += "VBRI";
  body += BigEndianBytes(1, 2);   // version
  body += BigEndianBytes(0, 2);   // delay
  body += BigEndianBytes(75, 2);  // quality
  body += BigEndianBytes(bytes, 4);
  body += BigEndianBytes(frames, 4);
  body += BigEndianBytes(0, 2);  // no table of contents
  body += BigEndianBytes(1, 2);
  body += BigEndianBytes(2, 2);
  body += BigEndianBytes(1, 2);
  return Frame(fields, body);
}

std::string TimedStream(std::int64_t milliseconds) {
  const FrameFields fields{3, 3, 9, 1, false, 1};  // 48 kHz: 384 bytes a frame
  constexpr std::int64_t kDelay = 576;
  const std::int64_t samples = milliseconds * 48;
  const std::int64_t frames = (samples + kDelay + 1151) / 1152;
  const auto padding = static_cast<int>(frames * 1152 - kDelay - samples);
  const std::string xing =
      XingFrame(fields, Xing("Xing", static_cast<std::uint32_t>(frames),
                             static_cast<std::uint32_t>((frames + 1) * 384), false, std::nullopt,
                             std::pair{static_cast<int>(kDelay), padding}));
  return xing + Frames(fields, 2);
}

std::string ApeTag(std::size_t items, bool header) {
  // The size counts the items and the footer; the flags say whether a header is there (bit
  // 31) and, in the header itself, that it is the header (bit 29).
  const auto size = static_cast<std::uint32_t>(items + 32);
  const auto block = [&](std::uint32_t blockFlags) {
    return std::string("APETAGEX") + LittleEndian(2000) + LittleEndian(size) + LittleEndian(1) +
           LittleEndian(blockFlags) + std::string(8, '\0');
  };
  std::string tag;
  if (header) tag += block(0xA0000000u);
  tag += std::string(items, 'i');
  tag += block(header ? 0x80000000u : 0);
  return tag;
}

}  // namespace quavora::testing
