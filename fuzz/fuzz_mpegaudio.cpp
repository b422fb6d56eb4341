// The MPEG audio stream's reader on an arbitrary file: no crash, no read out of bounds, reads
// bounded in number and size, properties that a valid stream can have, the same result from
// memory, from a file, with the tag reader's first read handed over and through the search
// values; and the frame decoders on the input's first bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztempdir.h"
#include "platform/filebytesource.h"
#include "tags/keptheadsource.h"
#include "tags/memorybytesource.h"
#include "tags/mpegaudio.h"
#include "tags/mpegframe.h"
#include "tags/searchtags.h"

namespace {

// Bytes in memory that check every read made of them.
class CheckedSource final : public quavora::ByteSource {
 public:
  explicit CheckedSource(std::string_view bytes) : memory_(bytes), size_(bytes.size()) {}
  std::int64_t Length() override { return memory_.Length(); }
  std::int64_t ReadAt(std::int64_t offset, char* buffer, std::int64_t count) override {
    QUAVORA_FUZZ_CHECK(offset >= 0 && count > 0);
    QUAVORA_FUZZ_CHECK(offset + count <= static_cast<std::int64_t>(size_));
    QUAVORA_FUZZ_CHECK(count <= quavora::kStreamReadBytes);
    ++reads;
    return memory_.ReadAt(offset, buffer, count);
  }
  int reads = 0;

 private:
  quavora::MemoryByteSource memory_;
  std::size_t size_;
};

// The header, the tags repeated behind it, the search's windows (one for each stretch of a
// window less the longest frame, at worst) and the end.
constexpr int kMostReads =
    1 + quavora::kMostRepeatedTags +
    static_cast<int>((quavora::kFrameSearchBytes + quavora::kFrameSearchBefore) /
                         (quavora::kStreamReadBytes - quavora::kLongestMpegFrame - 8) +
                     2) +
    1;

bool ValidRate(std::int32_t rate) {
  for (const int r : {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000})
    if (rate == r) return true;
  return false;
}

void CheckProperties(const quavora::AudioProperties& audio) {
  if (!audio.known) {
    QUAVORA_FUZZ_CHECK(audio == quavora::AudioProperties{});
    return;
  }
  QUAVORA_FUZZ_CHECK(std::isfinite(audio.seconds) && audio.seconds >= 0);
  QUAVORA_FUZZ_CHECK(audio.bitrate >= 0);
  QUAVORA_FUZZ_CHECK(ValidRate(audio.sampleRate));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);

  if (const auto header = quavora::DecodeFrameHeader(body)) {
    QUAVORA_FUZZ_CHECK(quavora::FrameBytes(*header) > 0);
    QUAVORA_FUZZ_CHECK(quavora::FrameBytes(*header) <= quavora::kLongestMpegFrame);
    if (const auto vbr = quavora::DecodeVbrHeader(body, *header)) {
      const quavora::AudioProperties audio = quavora::StreamProperties(*header, vbr, -1);
      // Without the stream's bytes a frame count still gives the time.
      QUAVORA_FUZZ_CHECK(audio.known == (vbr->frames.has_value()));
      if (!quavora::NeedsStreamBytes(*header, vbr)) QUAVORA_FUZZ_CHECK(audio.known);
      CheckProperties(audio);
    }
  }
  quavora::DecodeLameTag(body);

  CheckedSource checked(body);
  const quavora::AudioProperties audio = quavora::ReadMpegAudio(checked);
  QUAVORA_FUZZ_CHECK(checked.reads <= kMostReads);
  CheckProperties(audio);

  // The first bytes handed over as the tag reader would have read them.
  const std::string_view head = body.substr(0, std::min<std::size_t>(size, 4096));
  CheckedSource again(body);
  QUAVORA_FUZZ_CHECK(quavora::ReadMpegAudio(again, head) == audio);
  QUAVORA_FUZZ_CHECK(again.reads <= checked.reads);

  const std::string path = quavora::fuzzing::WriteFuzzFile("fuzz.mp3", body);
  quavora::FileByteSource file(path);
  QUAVORA_FUZZ_CHECK(quavora::ReadMpegAudio(file) == audio);
  for (const quavora::TagReading reading :
       {quavora::TagReading::kClassic, quavora::TagReading::kStandard}) {
    quavora::FileByteSource tagged(path);
    const quavora::TagValues values =
        quavora::SearchTags(tagged, reading, quavora::AudioStream::kRead);
    QUAVORA_FUZZ_CHECK(values.audio.has_value() && *values.audio == audio);
  }
  return 0;
}
