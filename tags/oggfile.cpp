#include "tags/oggfile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "tags/flacfile.h"

namespace quavora {

namespace {

constexpr std::string_view kCapture = "OggS";
constexpr unsigned char kContinuedFlag = 0x01;
constexpr unsigned char kFirstPageFlag = 0x02;
constexpr std::int64_t kNoGranule = -1;
constexpr std::int64_t kFullSegment = 255;
constexpr std::int64_t kIdentificationReadBytes = 128;
constexpr std::int32_t kOpusRate = 48000;

// The identification headers: their markers and the bytes up to the last field read.
constexpr std::string_view kVorbisId = "\x01vorbis";
constexpr std::string_view kVorbisComment = "\x03vorbis";
constexpr std::size_t kVorbisIdBytes = 30;
constexpr std::string_view kOpusId = "OpusHead";
constexpr std::string_view kOpusComment = "OpusTags";
constexpr std::size_t kOpusIdBytes = 19;
constexpr std::string_view kFlacId =
    "\x7F"
    "FLAC";
constexpr std::size_t kFlacStreamInfoAt =
    17;  // behind the marker, version, count, "fLaC", block header
constexpr std::size_t kFlacIdBytes = kFlacStreamInfoAt + kStreamInfoBytes;
constexpr std::string_view kSpeexId = "Speex   ";
constexpr std::size_t kSpeexIdBytes = 56;
constexpr unsigned char kFlacVorbisCommentType = 4;
constexpr unsigned char kFlacLastBlockFlag = 0x80;

std::int32_t Int32Le(std::string_view bytes, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(bytes.data() + at, 4)));
}

// The page header in `bytes`, which begin at file offset `offset`; false when none begins
// there or its lacing values are not all in `bytes`.
bool ParsePage(std::string_view bytes, std::int64_t offset, OggPage& page) {
  if (bytes.size() < static_cast<std::size_t>(kOggPageHeaderBytes)) return false;
  if (bytes.substr(0, 4) != kCapture || bytes[4] != 0) return false;
  page.offset = offset;
  page.flags = static_cast<unsigned char>(bytes[5]);
  page.granule = static_cast<std::int64_t>(LittleEndian(bytes.data() + 6, 8));
  page.serial = static_cast<std::uint32_t>(LittleEndian(bytes.data() + 14, 4));
  page.segments = static_cast<unsigned char>(bytes[26]);
  page.headerBytes = kOggPageHeaderBytes + page.segments;
  if (bytes.size() < static_cast<std::size_t>(page.headerBytes)) return false;
  page.bodyBytes = 0;
  for (int k = 0; k < page.segments; ++k) {
    page.lacing[static_cast<std::size_t>(k)] =
        static_cast<unsigned char>(bytes[static_cast<std::size_t>(kOggPageHeaderBytes + k)]);
    page.bodyBytes += page.lacing[static_cast<std::size_t>(k)];
  }
  return true;
}

// The first page that begins in [from, to).
bool FindPage(SourceWindow& window, std::int64_t from, std::int64_t to, OggPage& page) {
  // Filled by each read before it is looked at, so never cleared.
  const auto chunk = std::make_unique_for_overwrite<char[]>(SourceWindow::kWindowBytes);
  for (std::int64_t at = from; at < to;) {
    const std::int64_t got = window.Read(at, chunk.get(), SourceWindow::kWindowBytes);
    if (got < static_cast<std::int64_t>(kCapture.size())) return false;
    const std::string_view bytes(chunk.get(), static_cast<std::size_t>(got));
    for (std::size_t i = bytes.find(kCapture); i != std::string_view::npos;
         i = bytes.find(kCapture, i + 1)) {
      const std::int64_t offset = at + static_cast<std::int64_t>(i);
      if (offset >= to) return false;
      if (ReadOggPage(window, offset, page)) return true;
    }
    at += got - static_cast<std::int64_t>(kCapture.size()) + 1;
  }
  return false;
}

// The granule position of the stream's last page among those from `lo` (a page of the stream)
// to `hi` (a page of a later stream of a chained file), found by halving the span while the
// stream's pages come first, then by walking its last pages.
std::int64_t ChainedLastGranule(SourceWindow& window, std::uint32_t serial, std::int64_t lo,
                                std::int64_t hi) {
  OggPage page;
  for (int k = 0; k < kMostBisections && hi - lo > 2 * kMostOggPageBytes; ++k) {
    const std::int64_t middle = lo + (hi - lo) / 2;
    if (!FindPage(window, middle, std::min(hi, middle + kMostOggPageBytes), page)) {
      hi = middle;
    } else if (page.serial == serial) {
      lo = page.offset;
    } else {
      hi = page.offset;
    }
  }
  std::int64_t granule = kNoGranule;
  std::int64_t position = lo;
  for (int k = 0; k < kMostEndPages && ReadOggPage(window, position, page); ++k) {
    if (page.serial != serial) break;
    if (page.granule >= 0) granule = page.granule;
    position = page.End();
  }
  return granule;
}

// The granule position of the stream's last page that has one (a negative one is none: -1
// says that no packet ends on the page), searched back from the file's end; kNoGranule when
// there is none. `lastHeader` is the page the headers ended on.
std::int64_t LastGranule(SourceWindow& window, std::int64_t length, std::uint32_t serial,
                         const OggPage& lastHeader) {
  // Filled by the read before it is looked at, so never cleared.
  const auto tail = std::make_unique_for_overwrite<char[]>(kMostOggPageBytes);
  std::int64_t earliestOther = -1;
  for (const std::int64_t span : {kFirstTailBytes, kMostOggPageBytes}) {
    const std::int64_t start = std::max<std::int64_t>(0, length - span);
    const std::int64_t got = window.Read(start, tail.get(), length - start);
    const std::string_view bytes(tail.get(),
                                 static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
    OggPage page;
    for (std::size_t i = bytes.rfind(kCapture); i != std::string_view::npos;
         i = i == 0 ? std::string_view::npos : bytes.rfind(kCapture, i - 1)) {
      if (!ParsePage(bytes.substr(i), start + static_cast<std::int64_t>(i), page)) continue;
      if (page.serial != serial) {
        earliestOther = page.offset;
        continue;
      }
      if (page.granule >= 0) return page.granule;
    }
    if (start == 0) break;
  }
  if (earliestOther < 0 || earliestOther <= lastHeader.offset) return kNoGranule;
  return ChainedLastGranule(window, serial, lastHeader.offset, earliestOther);
}

bool ReadMarker(OggPackets& packets, std::string_view marker) {
  char bytes[8];
  const auto n = static_cast<std::int64_t>(marker.size());
  return packets.Read(bytes, n) == n && std::string_view(bytes, marker.size()) == marker;
}

// The comment header packets of the stream, into `fields`.
void ReadComment(OggPackets& packets, const OggStreamInfo& info, FieldCollector& fields) {
  switch (info.codec) {
    case OggCodec::kVorbis:
      if (packets.Next() && ReadMarker(packets, kVorbisComment)) ReadVorbisComment(packets, fields);
      return;
    case OggCodec::kOpus:
      if (packets.Next() && ReadMarker(packets, kOpusComment)) ReadVorbisComment(packets, fields);
      return;
    case OggCodec::kSpeex:
      if (packets.Next()) ReadVorbisComment(packets, fields);
      return;
    case OggCodec::kFlac: {
      // Each header packet is one metadata block; the comment is usually the first.
      const int most = info.flacHeaderPackets > 0
                           ? std::min(info.flacHeaderPackets, kMostFlacHeaderPackets)
                           : kMostFlacHeaderPackets;
      for (int k = 0; k < most && packets.Next(); ++k) {
        char header[4];
        if (packets.Read(header, 4) != 4) return;
        const auto flags = static_cast<unsigned char>(header[0]);
        if ((flags & ~kFlacLastBlockFlag) == kFlacVorbisCommentType) {
          ReadVorbisComment(packets, fields);
          return;
        }
        if ((flags & kFlacLastBlockFlag) != 0) return;
      }
      return;
    }
    case OggCodec::kUnknown:
      return;
  }
}

}  // namespace

OggStreamInfo ParseOggIdentification(std::string_view packet) {
  OggStreamInfo info;
  if (packet.size() >= kVorbisIdBytes && packet.substr(0, kVorbisId.size()) == kVorbisId) {
    if (Int32Le(packet, 7) != 0) return info;  // a Vorbis version this reader does not know
    info.codec = OggCodec::kVorbis;
    info.sampleRate = Int32Le(packet, 12);
    info.bitrate = std::max(0, Int32Le(packet, 20));
  } else if (packet.size() >= kOpusIdBytes && packet.substr(0, kOpusId.size()) == kOpusId) {
    info.codec = OggCodec::kOpus;
    info.sampleRate = kOpusRate;
    info.preSkip = static_cast<std::uint32_t>(LittleEndian(packet.data() + 10, 2));
  } else if (packet.size() >= kFlacIdBytes && packet.substr(0, kFlacId.size()) == kFlacId &&
             packet.substr(9, 4) == "fLaC") {
    info.codec = OggCodec::kFlac;
    info.flacHeaderPackets = static_cast<int>(BigEndian(packet.data() + 7, 2));
    info.sampleRate = ParseStreamInfo(packet.substr(kFlacStreamInfoAt)).sampleRate;
  } else if (packet.size() >= kSpeexIdBytes && packet.substr(0, kSpeexId.size()) == kSpeexId) {
    info.codec = OggCodec::kSpeex;
    info.sampleRate = Int32Le(packet, 36);
    info.bitrate = std::max(0, Int32Le(packet, 52));
  }
  if (info.sampleRate < 0) info.sampleRate = 0;
  return info;
}

double OggSeconds(const OggStreamInfo& info, std::int64_t granule) {
  if (info.codec == OggCodec::kOpus) {
    return static_cast<double>(std::max<std::int64_t>(0, granule - info.preSkip)) / kOpusRate;
  }
  return info.sampleRate > 0 ? static_cast<double>(granule) / info.sampleRate : 0;
}

bool ReadOggPage(SourceWindow& window, std::int64_t offset, OggPage& page) {
  char header[kOggPageHeaderBytes + 255];
  const std::int64_t got = window.Read(offset, header, kOggPageHeaderBytes);
  if (got < kOggPageHeaderBytes) return false;
  const auto segments = static_cast<unsigned char>(header[26]);
  if (!window.ReadAll(offset + kOggPageHeaderBytes, header + kOggPageHeaderBytes, segments)) {
    return false;
  }
  return ParsePage(
      std::string_view(header, static_cast<std::size_t>(kOggPageHeaderBytes) + segments), offset,
      page);
}

bool OggPackets::NextSegment(bool continuing) {
  if (dataPosition_ < 0) dataPosition_ = page_.offset + page_.headerBytes;
  while (segment_ >= page_.segments) {
    OggPage next;
    std::int64_t at = page_.End();
    bool found = false;
    while (pages_ < kMostHeaderPages && ReadOggPage(window_, at, next)) {
      ++pages_;
      if (next.serial == page_.serial) {
        found = true;
        break;
      }
      at = next.End();
    }
    // A packet goes on only on a page that says it continues one, and a new one begins only
    // on a page that does not.
    if (!found || continuing != ((next.flags & kContinuedFlag) != 0)) return false;
    page_ = next;
    segment_ = 0;
    dataPosition_ = page_.offset + page_.headerBytes;
  }
  const std::int64_t length = page_.lacing[static_cast<std::size_t>(segment_++)];
  position_ = dataPosition_;
  left_ = length;
  dataPosition_ += length;
  lastSegment_ = length < kFullSegment;
  return true;
}

bool OggPackets::Next() {
  if (failed_) return false;
  if (open_) Skip(INT64_MAX);
  if (failed_) return false;
  open_ = NextSegment(false);
  if (!open_) failed_ = true;
  return open_;
}

std::int64_t OggPackets::Read(char* out, std::int64_t count) {
  std::int64_t done = 0;
  while (open_ && done < count) {
    if (left_ == 0) {
      if (lastSegment_) break;
      if (!NextSegment(true)) {
        open_ = false;
        failed_ = true;
        break;
      }
      continue;
    }
    const std::int64_t n = std::min(left_, count - done);
    const std::int64_t got = out == nullptr ? n : window_.Read(position_, out + done, n);
    position_ += got;
    left_ -= got;
    done += got;
    if (got < n) {
      open_ = false;
      failed_ = true;
      break;
    }
  }
  return done;
}

bool OggPackets::Skip(std::int64_t count) {
  if (count < 0) return false;
  const std::int64_t done = Read(nullptr, count);
  if (done == count) return true;
  open_ = false;  // the packet ended before
  return false;
}

FormatValues ReadOggFile(ByteSource& file) {
  FormatValues result;
  SourceWindow window(file);
  const std::int64_t length = window.Length();
  OggPage first;
  if (length < 0 || !ReadOggPage(window, 0, first) || (first.flags & kFirstPageFlag) == 0) {
    return result;
  }
  OggPackets packets(window, first);
  if (!packets.Next()) return result;
  char id[kIdentificationReadBytes];
  const std::int64_t got = packets.Read(id, kIdentificationReadBytes);
  const OggStreamInfo info =
      ParseOggIdentification(std::string_view(id, static_cast<std::size_t>(got)));
  if (info.codec == OggCodec::kUnknown) return result;
  FieldCollector fields;
  ReadComment(packets, info, fields);
  result.tags = fields.Shown();

  AudioProperties& audio = result.audio;
  audio.sampleRate = info.sampleRate;
  const std::int64_t granule = LastGranule(window, length, first.serial, packets.Page());
  if (granule == kNoGranule || info.sampleRate <= 0) return result;
  audio.known = true;
  audio.seconds = OggSeconds(info, granule);
  audio.bitrate = info.bitrate > 0 ? Kbps(info.bitrate)
                                   : AverageKbps(static_cast<double>(length), audio.seconds);
  return result;
}

}  // namespace quavora
