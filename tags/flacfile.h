#pragma once

// The reader of FLAC files: the metadata blocks behind the "fLaC" marker up to the last one,
// STREAMINFO for the play time and the sample rate, VORBIS_COMMENT for the tag's values. An
// ID3v2 tag that some taggers put in front of the marker is passed over.

#include <cstdint>
#include <string_view>

#include "base/bytesource.h"
#include "tags/fieldvalues.h"
#include "tags/sourcewindow.h"
#include "tags/vorbiscomment.h"

namespace quavora {

// At most this many metadata blocks are walked, and this many ID3v2 tags in front passed over.
inline constexpr int kMostFlacBlocks = 1024;
inline constexpr int kMostLeadingId3Tags = 4;
inline constexpr std::int64_t kStreamInfoBytes = 34;

// What STREAMINFO tells: the sample rate and the count of samples per channel (0: unknown).
struct FlacStreamInfo {
  std::int32_t sampleRate = 0;
  std::uint64_t totalSamples = 0;
};

// The 34 bytes of a STREAMINFO block.
FlacStreamInfo ParseStreamInfo(std::string_view bytes);

// The play time, sample rate and average bitrate of `audioBytes` of FLAC frames; unknown when
// the sample rate or the count of samples is 0.
AudioProperties FlacProperties(const FlacStreamInfo& info, std::int64_t audioBytes);

// Reads a FLAC file; a file that is none, or cannot be read, gives no values and unknown
// properties.
FormatValues ReadFlacFile(ByteSource& file);

// The comment in one FLAC metadata block of the window, from `start` for `length` bytes.
class WindowCommentBytes final : public CommentBytes {
 public:
  WindowCommentBytes(SourceWindow& window, std::int64_t start, std::int64_t length)
      : window_(window), position_(start), end_(start + length) {}
  std::int64_t Read(char* out, std::int64_t count) override;
  bool Skip(std::int64_t count) override;

 private:
  SourceWindow& window_;
  std::int64_t position_;
  std::int64_t end_;
};

}  // namespace quavora
