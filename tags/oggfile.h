#pragma once

// The reader of Ogg files (.ogg, .oga, .opus): the identification and comment headers of the
// file's first logical stream, whose codec its first packet tells (Vorbis, Opus, FLAC or
// Speex), and the play time from the granule position of that stream's last page.

#include <array>
#include <cstdint>

#include "base/bytesource.h"
#include "tags/fieldvalues.h"
#include "tags/sourcewindow.h"
#include "tags/vorbiscomment.h"

namespace quavora {

// A page is at most its 27-byte header, 255 lacing values and 255 segments of 255 bytes.
inline constexpr std::int64_t kOggPageHeaderBytes = 27;
inline constexpr std::int64_t kMostOggPageBytes = kOggPageHeaderBytes + 255 + 255 * 255;
// The header packets are read from at most this many pages (a comment with a large picture
// spans many); an Ogg FLAC stream's comment is looked for in at most this many packets.
inline constexpr int kMostHeaderPages = 16384;
inline constexpr int kMostFlacHeaderPackets = 64;
// The last page is looked for in the file's last kFirstTailBytes, then in the last
// kMostOggPageBytes; a chained file's first stream ends where at most kMostBisections probes
// and a walk of kMostEndPages pages find it.
inline constexpr std::int64_t kFirstTailBytes = 8192;
inline constexpr int kMostBisections = 64;
inline constexpr int kMostEndPages = 1024;

// The codec of an Ogg stream, as its first packet tells it.
enum class OggCodec { kUnknown, kVorbis, kOpus, kFlac, kSpeex };

// What a stream's identification header tells.
struct OggStreamInfo {
  OggCodec codec = OggCodec::kUnknown;
  std::int32_t sampleRate = 0;  // Hz; Opus is always decoded at 48000
  std::int32_t bitrate = 0;     // the nominal bitrate in bit/s, 0 when none is given
  std::uint32_t preSkip = 0;    // Opus: samples at 48 kHz dropped at the start
  int flacHeaderPackets = 0;    // Ogg FLAC: the header packets after the first, 0: unknown
};

// The identification header of a stream: its first packet's first bytes.
OggStreamInfo ParseOggIdentification(std::string_view packet);

// The play time of a stream whose last page has granule position `granule`.
double OggSeconds(const OggStreamInfo& info, std::int64_t granule);

// One page header.
struct OggPage {
  std::int64_t offset = 0;
  unsigned char flags = 0;
  std::int64_t granule = 0;
  std::uint32_t serial = 0;
  int segments = 0;
  std::array<unsigned char, 255> lacing{};
  std::int64_t headerBytes = 0;
  std::int64_t bodyBytes = 0;
  std::int64_t End() const { return offset + headerBytes + bodyBytes; }
};

// The page header at `offset`; false when none begins there.
bool ReadOggPage(SourceWindow& window, std::int64_t offset, OggPage& page);

// The packets of one logical stream, from its first page on: the bytes of the current packet
// are read and passed over across pages; pages of other streams are passed over.
class OggPackets final : public CommentBytes {
 public:
  OggPackets(SourceWindow& window, const OggPage& first) : window_(window), page_(first) {}
  // Passes over what is left of the current packet and begins the next; false when there is
  // no next one.
  bool Next();
  std::int64_t Read(char* out, std::int64_t count) override;
  bool Skip(std::int64_t count) override;
  // The page that holds the current segment.
  const OggPage& Page() const { return page_; }

 private:
  bool NextSegment(bool continuing);

  SourceWindow& window_;
  OggPage page_;
  int segment_ = 0;                 // the next segment of the page
  std::int64_t dataPosition_ = -1;  // where the next segment's bytes begin; -1: not yet known
  std::int64_t position_ = 0;       // in the current segment
  std::int64_t left_ = 0;           // of the current segment
  bool lastSegment_ = true;         // the current segment ends its packet
  bool open_ = false;               // a packet is begun and not ended
  bool failed_ = false;             // the stream broke off: no packet follows
  int pages_ = 1;
};

// Reads an Ogg file; a file that is none, or cannot be read, gives no values and unknown
// properties.
FormatValues ReadOggFile(ByteSource& file);

}  // namespace quavora
