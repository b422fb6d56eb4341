#include "support/formatbuilder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quavora::testing {

namespace {

std::string Bytes(std::uint64_t value, int count, bool big) {
  std::string out(static_cast<std::size_t>(count), '\0');
  for (int k = 0; k < count; ++k) {
    const int shift = 8 * (big ? count - 1 - k : k);
    out[static_cast<std::size_t>(k)] = static_cast<char>((value >> shift) & 0xFF);
  }
  return out;
}

std::uint32_t OggCrc(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (const char c : bytes) {
    crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<unsigned char>(c)) & 0xFF];
  }
  return crc;
}

}  // namespace

std::int64_t SparseSource::ReadAt(std::int64_t offset, char* buffer, std::int64_t count) {
  ++reads_;
  bytesAsked_ += count;
  if (offset < 0 || count <= 0 || offset >= length_) return 0;
  const std::int64_t n = std::min(count, length_ - offset);
  std::memset(buffer, 0, static_cast<std::size_t>(n));
  for (const Piece& piece : pieces_) {
    const std::int64_t from = std::max(offset, piece.offset);
    const std::int64_t to =
        std::min(offset + n, piece.offset + static_cast<std::int64_t>(piece.bytes.size()));
    if (from < to) {
      std::memcpy(buffer + (from - offset), piece.bytes.data() + (from - piece.offset),
                  static_cast<std::size_t>(to - from));
    }
  }
  return n;
}

std::string Le16(std::uint16_t v) { return Bytes(v, 2, false); }
std::string Le32(std::uint32_t v) { return Bytes(v, 4, false); }
std::string Le64(std::uint64_t v) { return Bytes(v, 8, false); }
std::string Be16(std::uint16_t v) { return Bytes(v, 2, true); }
std::string Be24(std::uint32_t v) { return Bytes(v, 3, true); }
std::string Be32(std::uint32_t v) { return Bytes(v, 4, true); }
std::string Be64(std::uint64_t v) { return Bytes(v, 8, true); }

std::string VorbisComment(const std::vector<std::string>& fields, std::string_view vendor,
                          std::int64_t count) {
  std::string out = Le32(static_cast<std::uint32_t>(vendor.size()));
  out += vendor;
  out += Le32(
      static_cast<std::uint32_t>(count < 0 ? static_cast<std::int64_t>(fields.size()) : count));
  for (const std::string& field : fields) {
    out += Le32(static_cast<std::uint32_t>(field.size()));
    out += field;
  }
  return out;
}

std::string StreamInfo(std::uint32_t sampleRate, std::uint64_t totalSamples, int channels,
                       int bitsPerSample) {
  std::string out = Be16(4096) + Be16(4096) + Be24(0) + Be24(0);
  const std::uint64_t packed =
      (std::uint64_t{sampleRate} << 44) | (std::uint64_t(channels - 1) << 41) |
      (std::uint64_t(bitsPerSample - 1) << 36) | (totalSamples & 0xFFFFFFFFFULL);
  out += Be64(packed);
  out += std::string(16, '\x5A');  // the MD5 signature
  return out;
}

std::string FlacBlock(std::uint8_t type, std::string_view data, bool last) {
  std::string out(1, static_cast<char>(type | (last ? 0x80 : 0)));
  out += Be24(static_cast<std::uint32_t>(data.size()));
  out += data;
  return out;
}

std::string FlacFile(const std::vector<std::string>& blocks, std::string_view audio) {
  std::string out = "fLaC";
  for (const std::string& block : blocks) out += block;
  out += audio;
  return out;
}

std::string Id3v2Padding(std::uint32_t padding) {
  std::string out = "ID3";
  out += '\x04';
  out += '\0';
  out += '\0';
  for (int shift : {21, 14, 7, 0}) out += static_cast<char>((padding >> shift) & 0x7F);
  out += std::string(padding, '\0');
  return out;
}

void OggWriter::Packet(std::string_view packet, std::int64_t granule, bool flush) {
  std::size_t at = 0;
  for (;;) {
    if (static_cast<int>(lacing_.size()) == segmentsPerPage_) EmitPage(false);
    const std::size_t n = std::min<std::size_t>(255, packet.size() - at);
    lacing_.push_back(static_cast<std::uint8_t>(n));
    body_ += packet.substr(at, n);
    at += n;
    packetOpen_ = n == 255;
    if (n < 255) break;
  }
  granule_ = granule;
  if (flush) EmitPage(false);
}

void OggWriter::EmitPage(bool last) {
  std::string page = "OggS";
  page += '\0';
  page +=
      static_cast<char>((continued_ ? 0x01 : 0) | (sequence_ == 0 ? 0x02 : 0) | (last ? 0x04 : 0));
  page += Le64(static_cast<std::uint64_t>(granule_));
  page += Le32(serial_);
  page += Le32(sequence_++);
  page += Le32(0);
  page += static_cast<char>(lacing_.size());
  for (const std::uint8_t value : lacing_) page += static_cast<char>(value);
  page += body_;
  const std::string crc = Le32(OggCrc(page));
  page.replace(22, 4, crc);
  out_ += page;
  continued_ = packetOpen_;
  lacing_.clear();
  body_.clear();
  granule_ = -1;
}

std::string OggWriter::Finish() {
  EmitPage(true);
  return out_;
}

std::string VorbisIdentification(std::uint32_t sampleRate, std::int32_t nominalBitrate) {
  std::string out = "\x01vorbis";
  out += Le32(0) + std::string(1, '\x02') + Le32(sampleRate) + Le32(0) +
         Le32(static_cast<std::uint32_t>(nominalBitrate)) + Le32(0);
  out += '\xB8';  // block sizes
  out += '\x01';  // framing
  return out;
}

std::string VorbisCommentPacket(const std::vector<std::string>& fields) {
  return "\x03vorbis" + VorbisComment(fields) + "\x01";
}

std::string OpusHead(std::uint16_t preSkip, std::uint32_t inputRate) {
  std::string out = "OpusHead";
  out += '\x01';
  out += '\x02';
  out += Le16(preSkip) + Le32(inputRate) + Le16(0);
  out += '\0';
  return out;
}

std::string OpusTags(const std::vector<std::string>& fields) {
  return "OpusTags" + VorbisComment(fields);
}

std::string OggFlacHead(std::uint32_t sampleRate, std::uint64_t totalSamples) {
  std::string out =
      "\x7F"
      "FLAC";
  out += '\x01';
  out += '\0';
  out += Be16(1) + "fLaC" + FlacBlock(0, StreamInfo(sampleRate, totalSamples));
  return out;
}

std::string SpeexHeader(std::uint32_t sampleRate) {
  std::string out = "Speex   ";
  out += std::string(20, '\0');  // version text
  out += Le32(1) + Le32(80) + Le32(sampleRate) + Le32(0) + Le32(4) + Le32(1) +
         Le32(static_cast<std::uint32_t>(-1)) + Le32(160) + Le32(0) + Le32(1) + Le32(0) + Le32(0) +
         Le32(0);
  return out;
}

std::string Atom(std::string_view type, std::string_view body) {
  return Be32(static_cast<std::uint32_t>(8 + body.size())) + std::string(type) + std::string(body);
}

std::string FullAtom(std::string_view type, std::uint8_t version, std::string_view body) {
  std::string head(1, static_cast<char>(version));
  head += std::string(3, '\0');
  return Atom(type, head + std::string(body));
}

std::string LargeAtom(std::string_view type, std::string_view body) {
  return Be32(1) + std::string(type) + Be64(16 + body.size()) + std::string(body);
}

std::string IlstItem(std::string_view type, const std::vector<std::string>& values,
                     std::uint32_t dataType) {
  std::string data;
  for (const std::string& value : values) data += Atom("data", Be32(dataType) + Be32(0) + value);
  return Atom(type, data);
}

std::string TrackItem(std::uint16_t number, std::uint16_t total) {
  return IlstItem("trkn", {Be16(0) + Be16(number) + Be16(total) + Be16(0)}, 0);
}

std::string GenreItem(std::uint16_t number) { return IlstItem("gnre", {Be16(number)}, 0); }

std::string UdtaWithItems(std::string_view items, bool metaVersion) {
  const std::string hdlr = FullAtom("hdlr", 0, Be32(0) + "mdir" + "appl" + std::string(9, '\0'));
  const std::string body = hdlr + Atom("ilst", items);
  return Atom("udta", metaVersion ? FullAtom("meta", 0, body) : Atom("meta", body));
}

std::string Mvhd(std::uint32_t timescale, std::uint64_t duration, int version) {
  const std::string times = version == 1 ? Be64(0) + Be64(0) + Be32(timescale) + Be64(duration)
                                         : Be32(0) + Be32(0) + Be32(timescale) +
                                               Be32(static_cast<std::uint32_t>(duration));
  return FullAtom("mvhd", static_cast<std::uint8_t>(version), times + std::string(80, '\0'));
}

std::string Mdhd(std::uint32_t timescale, std::uint64_t duration, int version) {
  const std::string times = version == 1 ? Be64(0) + Be64(0) + Be32(timescale) + Be64(duration)
                                         : Be32(0) + Be32(0) + Be32(timescale) +
                                               Be32(static_cast<std::uint32_t>(duration));
  return FullAtom("mdhd", static_cast<std::uint8_t>(version), times + Be16(0x55C4) + Be16(0));
}

std::string AudioTrak(std::uint32_t timescale, std::uint64_t duration, std::uint32_t sampleRate,
                      std::uint32_t averageBitrate, bool alac, int mdhdVersion) {
  const std::string hdlr = FullAtom("hdlr", 0, Be32(0) + "soun" + std::string(12, '\0') + "\0");
  std::string entry = std::string(6, '\0') + Be16(1) + Be16(0) + Be16(0) + Be32(0) + Be16(2) +
                      Be16(16) + Be16(0) + Be16(0) + Be32(sampleRate << 16);
  if (alac) {
    const std::string config = Be32(4096) + '\0' + '\x10' + '\x28' + '\x0A' + '\x0E' + '\x02' +
                               Be16(255) + Be32(0) + Be32(averageBitrate) + Be32(sampleRate);
    entry += FullAtom("alac", 0, config);
  } else {
    std::string decoder = "\x40\x15" + Be24(0) + Be32(averageBitrate) + Be32(averageBitrate);
    decoder += "\x05\x02\x12\x10";
    std::string es = Be16(1) + '\0' + "\x04" + static_cast<char>(decoder.size()) + decoder;
    es += "\x06\x01\x02";
    entry += FullAtom("esds", 0, "\x03" + std::string(1, static_cast<char>(es.size())) + es);
  }
  const std::string stsd = FullAtom("stsd", 0, Be32(1) + Atom(alac ? "alac" : "mp4a", entry));
  const std::string stbl = Atom("stbl", stsd + FullAtom("stts", 0, Be32(0)));
  const std::string minf = Atom("minf", FullAtom("smhd", 0, Be32(0)) + stbl);
  const std::string mdia = Atom("mdia", Mdhd(timescale, duration, mdhdVersion) + hdlr + minf);
  return Atom("trak", FullAtom("tkhd", 0, std::string(80, '\0')) + mdia);
}

std::string Ftyp() { return Atom("ftyp", std::string("M4A ") + Be32(0) + "M4A mp42isom"); }

}  // namespace quavora::testing
