#pragma once

// The facts of MPEG audio frames (MPEG 1, 2 and 2.5, layers I to III), decoded from bytes in
// memory: a frame header, the VBR header that an encoder puts in a stream's first frame
// (Xing, Info or VBRI) with the LAME tag behind it, and the stream's properties that follow.
// Pure: values in, values out; bytes that do not hold what is asked give none.

#include <cstdint>
#include <optional>
#include <string_view>

#include "tags/audioproperties.h"

namespace quavora {

inline constexpr std::int64_t kMpegHeaderBytes = 4;
// The longest frame a valid header announces: layer II at 160 kbit/s and 8 kHz (MPEG 2.5).
inline constexpr std::int64_t kLongestMpegFrame = 2881;

enum class MpegVersion : std::uint8_t { k1, k2, k25 };
inline constexpr int kMonoChannelMode = 3;

struct MpegFrameHeader {
  MpegVersion version = MpegVersion::k1;
  int layer = 3;       // 1 to 3
  int bitrate = 0;     // kbit/s
  int sampleRate = 0;  // Hz
  bool padding = false;
  int channelMode = 0;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono

  friend bool operator==(const MpegFrameHeader&, const MpegFrameHeader&) = default;
};

// The header in the first four bytes of `bytes`; none when they hold no frame sync, or a
// reserved version, layer, bitrate or sample rate, or the free-format bitrate (index 0), whose
// frames cannot be measured from their header.
std::optional<MpegFrameHeader> DecodeFrameHeader(std::string_view bytes);

// 384 in layer I, 1152 in layer II and in MPEG-1 layer III, 576 in MPEG-2 and 2.5 layer III.
int SamplesPerFrame(const MpegFrameHeader& header);
// The frame's length in bytes, header included; layer I counts in slots of 4 bytes.
std::int64_t FrameBytes(const MpegFrameHeader& header);
// Whether a header that follows `first` continues its stream: the same version, layer and
// sample rate, as the standard readers ask of the next frame.
bool ContinuesStream(const MpegFrameHeader& first, const MpegFrameHeader& next);

// Where a layer III frame's Xing or Info header stands, from the frame's first byte: behind
// the side information, 36 bytes into an MPEG-1 frame (21 in mono), 21 into an MPEG-2 or 2.5
// frame (13 in mono). A VBRI header always stands at 36.
std::int64_t XingOffset(const MpegFrameHeader& header);
inline constexpr std::int64_t kVbriOffset = 36;
// The most bytes of a frame that its VBR header and the LAME tag behind it can take.
inline constexpr std::int64_t kVbrHeaderReach = 36 + 120 + 36;

// The encoder delay and padding in samples that a LAME tag gives.
struct LameGap {
  int delay = 0;
  int padding = 0;

  friend bool operator==(const LameGap&, const LameGap&) = default;
};

// What a stream's first frame says of the whole stream.
struct VbrHeader {
  enum class Kind { kXing, kInfo, kVbri };
  Kind kind = Kind::kXing;
  std::optional<std::uint32_t> frames;  // the frames behind this one
  std::optional<std::uint32_t> bytes;   // the stream's bytes, this frame included
  std::optional<LameGap> lame;

  friend bool operator==(const VbrHeader&, const VbrHeader&) = default;
};

// The Xing, Info or VBRI header of a layer III frame; `frame` holds the frame's bytes from its
// header on (as many as there are). None for the other layers, as the standard readers have it.
std::optional<VbrHeader> DecodeVbrHeader(std::string_view frame, const MpegFrameHeader& header);
// The LAME tag's delay and padding; `tag` begins with its nine-byte version text. Only
// "LAME" and "L3.99" tags of version 3.90 and later carry them, in revision 0.
std::optional<LameGap> DecodeLameTag(std::string_view tag);

// Whether the stream's properties need the count of its bytes: a stream without a VBR header
// with a frame count is measured by its bytes over its bitrate, and a Xing header without a
// byte count gives its average bitrate so.
bool NeedsStreamBytes(const MpegFrameHeader& first, const std::optional<VbrHeader>& vbr);

// The stream's properties from its first frame, its VBR header and the count of its bytes
// (from the first frame to the end, less the tags behind the audio; -1 when not counted). The
// play time is (frames x samples per frame - the LAME tag's delay and padding) / sample rate
// with a frame count, otherwise the stream's bytes over the first frame's bitrate.
AudioProperties StreamProperties(const MpegFrameHeader& first, const std::optional<VbrHeader>& vbr,
                                 std::int64_t streamBytes);

}  // namespace quavora
