#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quavora::testing {

// The bytes of MPEG audio frames, written out field by field as the standard gives them, so
// that a test shows what lies in its file; any field value can be given, reserved ones too.

// The four header bytes: sync, version bits (3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5, 1 reserved), layer
// (1 to 3; 0 writes the reserved layer bits), no CRC, the bitrate index, the sample-rate index,
// padding, and the channel mode (3 mono).
struct FrameFields {
  int versionBits = 3;
  int layer = 3;
  int bitrateIndex = 9;  // 128 kbit/s in MPEG-1 layer III
  int rateIndex = 0;     // 44.1 kHz in MPEG 1
  bool padding = false;
  int channelMode = 1;  // joint stereo
};

std::string FrameHeader(const FrameFields& fields);

// The frame's length as the standard counts it, from its own tables.
std::int64_t FrameLength(const FrameFields& fields);
int SamplesOf(const FrameFields& fields);
int SampleRateOf(const FrameFields& fields);
int BitrateOf(const FrameFields& fields);  // kbit/s

// A whole frame: its header, then `body` at the start of its data, the rest `fill` bytes.
std::string Frame(const FrameFields& fields, std::string_view body = {}, char fill = '\0');
// `count` frames one after the other.
std::string Frames(const FrameFields& fields, int count, char fill = '\0');

// The offset of a layer III frame's Xing header: 36, 21 (MPEG 1 mono), 21, 13 (MPEG 2 mono).
std::int64_t XingAt(const FrameFields& fields);

// A frame holding a Xing or Info header ("Xing" or "Info") with the fields given, and a LAME
// tag with the delay and padding when `gap` is given.
struct XingFields {
  std::string marker = "Xing";
  std::optional<std::uint32_t> frames;
  std::optional<std::uint32_t> bytes;
  bool toc = false;
  std::optional<std::uint32_t> scale;
  std::optional<std::pair<int, int>> gap;  // LAME delay, padding
  std::string lameVersion = "LAME3.100";
};
std::string XingFrame(const FrameFields& fields, const XingFields& xing);
// The fields of a Xing or Info header in the order above.
XingFields Xing(std::string marker, std::optional<std::uint32_t> frames,
                std::optional<std::uint32_t> bytes = std::nullopt, bool toc = false,
                std::optional<std::uint32_t> scale = std::nullopt,
                std::optional<std::pair<int, int>> gap = std::nullopt,
                std::string lameVersion = "LAME3.100");

// A frame holding a VBRI header (version 1) with the byte and frame counts given.
std::string VbriFrame(const FrameFields& fields, std::uint32_t bytes, std::uint32_t frames);

// A stream of exactly `milliseconds` (a multiple of 1/48 ms) as the standard readers measure
// it: MPEG-1 layer III at 48 kHz, an Xing frame with the frame count and a LAME gap that
// together give that many samples, and two frames behind it. Its bitrate is 128 kbit/s.
std::string TimedStream(std::int64_t milliseconds);

// An APEv2 tag of `items` bytes of items, with its header when `header` is set, and its footer.
std::string ApeTag(std::size_t items, bool header);

}  // namespace quavora::testing
