#pragma once

// Byte builders of FLAC, Ogg and MP4 files for the tests of their readers: each part is laid
// out as the format writes it, so that a test can break exactly one thing.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytesource.h"

namespace quavora::testing {

// A large file in memory without its bulk: pieces of bytes at their offsets, zeros elsewhere up
// to `length`. It counts the reads and the bytes they ask for, so that a test can show that a
// reader reads a few windows of a large file, not the file.
class SparseSource final : public ByteSource {
 public:
  explicit SparseSource(std::int64_t length) : length_(length) {}
  void Put(std::int64_t offset, std::string bytes) {
    pieces_.push_back({offset, std::move(bytes)});
  }
  std::int64_t Length() override { return length_; }
  std::int64_t ReadAt(std::int64_t offset, char* buffer, std::int64_t count) override;
  int reads() const { return reads_; }
  std::int64_t bytesAsked() const { return bytesAsked_; }

 private:
  struct Piece {
    std::int64_t offset;
    std::string bytes;
  };
  std::int64_t length_;
  std::vector<Piece> pieces_;
  int reads_ = 0;
  std::int64_t bytesAsked_ = 0;
};

std::string Le16(std::uint16_t value);
std::string Le32(std::uint32_t value);
std::string Le64(std::uint64_t value);
std::string Be16(std::uint16_t value);
std::string Be24(std::uint32_t value);
std::string Be32(std::uint32_t value);
std::string Be64(std::uint64_t value);

// A Vorbis comment: the vendor text, the count (the number of fields unless given) and the
// fields "NAME=value".
std::string VorbisComment(const std::vector<std::string>& fields, std::string_view vendor = "test",
                          std::int64_t count = -1);

// FLAC: a STREAMINFO block's 34 bytes, a metadata block and a file of blocks and audio bytes.
std::string StreamInfo(std::uint32_t sampleRate, std::uint64_t totalSamples, int channels = 2,
                       int bitsPerSample = 16);
std::string FlacBlock(std::uint8_t type, std::string_view data, bool last = false);
std::string FlacFile(const std::vector<std::string>& blocks, std::string_view audio = {});
// An ID3v2.4 tag of `padding` zero bytes, as taggers put in front of a FLAC file.
std::string Id3v2Padding(std::uint32_t padding);

// Ogg: the pages of one logical stream. Packets are laid on pages of at most
// `segmentsPerPage` lacing values; a page ends after a flushed packet, and takes the granule
// position of the last packet that ends on it (-1 when none does).
class OggWriter {
 public:
  explicit OggWriter(std::uint32_t serial, int segmentsPerPage = 255)
      : serial_(serial), segmentsPerPage_(segmentsPerPage) {}
  void Packet(std::string_view packet, std::int64_t granule, bool flush = false);
  // Flushes the last page and marks it as the stream's end.
  std::string Finish();

 private:
  void EmitPage(bool last);

  std::uint32_t serial_;
  int segmentsPerPage_;
  std::uint32_t sequence_ = 0;
  std::vector<std::uint8_t> lacing_;
  std::string body_;
  bool continued_ = false;     // the pending page begins inside a packet
  bool packetOpen_ = false;    // the last lacing value continues a packet
  std::int64_t granule_ = -1;  // of the pending page
  std::string out_;
};

// The first packets of each codec.
std::string VorbisIdentification(std::uint32_t sampleRate, std::int32_t nominalBitrate = 128000);
std::string VorbisCommentPacket(const std::vector<std::string>& fields);
std::string OpusHead(std::uint16_t preSkip, std::uint32_t inputRate = 44100);
std::string OpusTags(const std::vector<std::string>& fields);
std::string OggFlacHead(std::uint32_t sampleRate, std::uint64_t totalSamples);
std::string SpeexHeader(std::uint32_t sampleRate);

// MP4 atoms: a plain one, one with version and flags, one with a 64-bit size.
std::string Atom(std::string_view type, std::string_view body);
std::string FullAtom(std::string_view type, std::uint8_t version, std::string_view body);
std::string LargeAtom(std::string_view type, std::string_view body);
// An ilst item of one or more data atoms of `dataType` (1: UTF-8, 0: numbers).
std::string IlstItem(std::string_view type, const std::vector<std::string>& values,
                     std::uint32_t dataType = 1);
std::string TrackItem(std::uint16_t number, std::uint16_t total);
std::string GenreItem(std::uint16_t number);
// moov/udta/meta/ilst, meta with its version and flags or without them.
std::string UdtaWithItems(std::string_view items, bool metaVersion = true);
// mvhd or mdhd bodies of version 0 or 1.
std::string Mvhd(std::uint32_t timescale, std::uint64_t duration, int version = 0);
std::string Mdhd(std::uint32_t timescale, std::uint64_t duration, int version = 0);
// An audio track: mdhd, hdlr "soun" and a sample entry ("mp4a" with esds, or "alac").
std::string AudioTrak(std::uint32_t timescale, std::uint64_t duration, std::uint32_t sampleRate,
                      std::uint32_t averageBitrate, bool alac = false, int mdhdVersion = 0);
std::string Ftyp();

}  // namespace quavora::testing
