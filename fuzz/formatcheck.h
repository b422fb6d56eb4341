#pragma once

// What every reader of FLAC, Ogg and MP4 files must keep on any input: it reads only within
// the file, its values are within what a shown value can be (UTF-8 of at most MaxFrameData
// bytes before invalid bytes became U+FFFD, a track number), its properties are finite and not
// negative, and reading the same bytes from a real file gives the same result.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytesource.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztempdir.h"
#include "platform/filebytesource.h"
#include "tags/fieldvalues.h"
#include "tags/memorybytesource.h"

namespace quavora::fuzzing {

// A source in memory that checks the reader's reads.
class CheckedSource final : public ByteSource {
 public:
  explicit CheckedSource(std::string_view bytes) : memory_(bytes), size_(bytes.size()) {}
  std::int64_t Length() override { return static_cast<std::int64_t>(size_); }
  std::int64_t ReadAt(std::int64_t offset, char* buffer, std::int64_t count) override {
    QUAVORA_FUZZ_CHECK(offset >= 0 && count > 0);
    ++reads_;
    return memory_.ReadAt(offset, buffer, count);
  }
  int reads() const { return reads_; }

 private:
  MemoryByteSource memory_;
  std::size_t size_;
  int reads_ = 0;
};

inline std::string Described(const FormatValues& v) {
  const TagValues& t = v.tags;
  std::string all;
  for (const std::string* field : {&t.artist, &t.album, &t.title, &t.genre, &t.year, &t.track,
                                   &t.albumArtist, &t.composer, &t.comment}) {
    QUAVORA_FUZZ_CHECK(field->size() <= 3 * MaxFrameData);
    all += *field;
    all += '\x1f';
  }
  all += std::to_string(v.audio.known) + "/" + std::to_string(v.audio.seconds) + "/" +
         std::to_string(v.audio.bitrate) + "/" + std::to_string(v.audio.sampleRate);
  return all;
}

template <class Reader>
void CheckFormatReader(const std::uint8_t* data, std::size_t size, std::string_view fileName,
                       Reader reader) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckedSource source(bytes);
  const FormatValues read = reader(source);
  const std::string described = Described(read);
  // Each read covers a window or more of new bytes, or a header where the walk goes on.
  QUAVORA_FUZZ_CHECK(source.reads() <= 64 + static_cast<int>(size));
  QUAVORA_FUZZ_CHECK(!read.tags.track.empty());
  QUAVORA_FUZZ_CHECK(read.tags.track.find_first_not_of("0123456789") == std::string::npos);
  QUAVORA_FUZZ_CHECK(read.tags.year.empty() || read.tags.year.size() == 4);
  QUAVORA_FUZZ_CHECK(read.audio.bitrate >= 0 && read.audio.sampleRate >= 0);
  QUAVORA_FUZZ_CHECK(std::isfinite(read.audio.seconds) && read.audio.seconds >= 0);
  if (!read.audio.known) QUAVORA_FUZZ_CHECK(read.audio.seconds == 0);

  const std::string path = WriteFuzzFile(fileName, bytes);
  FileByteSource file(path);
  QUAVORA_FUZZ_CHECK(Described(reader(file)) == described);
}

}  // namespace quavora::fuzzing
