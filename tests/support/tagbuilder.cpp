/*
 * Builds the bytes of ID3 tags and of the frame data inside them. The free functions encode
 * numbers and texts, and TagBuilder appends frames, raw bytes and padding to one body string
 * through chained calls until Bytes puts the header in front. The version and the syncsafe choice
 * act at the moment a frame is added, so SyncsafeFrameSizes must come before the frames it is
 * meant for. Revision, flags, size bytes and unsynchronisation are read only in Bytes, so their
 * place in the chain does not matter.
 */
#include "support/tagbuilder.h"

namespace quavora::testing {

// Bits above the lowest `count` bytes are dropped: 0x010203 gives 01 02 03 for a count of 3 and 02
// 03 for 2. A count above 8 would shift by more than the value's width.
std::string BigEndianBytes(std::uint64_t value, int count) {
  std::string out;
  for (int k = count - 1; k >= 0; --k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
  return out;
}

// Each byte's top bit stays clear, so 28 bits fit and higher ones are lost. 257 is 2 * 128 + 1 and
// gives 00 00 02 01.
std::string SyncsafeBytes(std::uint32_t value) {
  std::string out;
  for (int k = 3; k >= 0; --k) out.push_back(static_cast<char>((value >> (7 * k)) & 0x7F));
  return out;
}

std::string Utf16Units(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (const char16_t unit : text) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
  return out;
}

std::string Utf16BigEndianUnits(std::u16string_view text) {
  std::string out = "\xFE\xFF";
  for (const char16_t unit : text) {
    out.push_back(static_cast<char>(unit >> 8));
    out.push_back(static_cast<char>(unit & 0xFF));
  }
  return out;
}

std::string EncodedData(std::uint8_t encoding, std::string_view bytes) {
  std::string out(1, static_cast<char>(encoding));
  out += bytes;
  return out;
}

std::string Latin1Data(std::string_view bytes) { return EncodedData(0, bytes); }

std::string Utf16Data(std::u16string_view text) { return EncodedData(1, Utf16Units(text)); }

std::string DescribedData(std::uint8_t encoding, std::string_view language,
                          std::string_view description, std::string_view text) {
  std::string out(1, static_cast<char>(encoding));
  out += language;
  out += description;
  // Only encoding 1 gets the two-byte terminator; a 16-bit text under another encoding number
  // would get a single zero.
  out.append(encoding == 1 ? 2 : 1, '\0');
  out += text;
  return out;
}

std::string Unsynchronised(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (static_cast<unsigned char>(bytes[i]) != 0xFF) continue;
    // The end test comes first, so the next byte is read only when there is one. FF E0 becomes FF
    // 00 E0, FF 00 becomes FF 00 00, FF FF becomes FF 00 FF 00, and FF 41 stays as it is.
    if (i + 1 == bytes.size() || bytes[i + 1] == '\0' ||
        static_cast<unsigned char>(bytes[i + 1]) >= 0xE0) {
      out.push_back('\0');
    }
  }
  return out;
}

std::string Id3v1Tag(const Id3v1Fields& fields) {
  std::string out = "TAG";
  // Cuts a long text and zero-fills a short one, so that each later field keeps its fixed offset.
  auto field = [&out](std::string_view text, std::size_t length) {
    std::string value(text.substr(0, length));
    value.resize(length, '\0');
    out += value;
  };
  field(fields.title, 30);
  field(fields.artist, 30);
  field(fields.album, 30);
  field(fields.year, 4);
  // 28 + 1 + 1 bytes equal the 30 of a plain comment, so the genre is the tag's last byte either
  // way.
  if (fields.track > 0) {
    field(fields.comment, 28);
    out.push_back('\0');
    out.push_back(static_cast<char>(fields.track));
  } else {
    field(fields.comment, 30);
  }
  out.push_back(static_cast<char>(fields.genre));
  return out;
}

TagBuilder::TagBuilder(std::uint8_t version) : version_(version) {}

TagBuilder& TagBuilder::Revision(std::uint8_t revision) {
  revision_ = revision;
  return *this;
}

TagBuilder& TagBuilder::Flags(std::uint8_t flags) {
  flags_ = flags;
  return *this;
}

TagBuilder& TagBuilder::SizeBytes(std::string_view sizeBytes) {
  sizeBytes_ = sizeBytes;
  return *this;
}

TagBuilder& TagBuilder::SyncsafeFrameSizes() {
  syncsafeFrameSizes_ = true;
  return *this;
}

TagBuilder& TagBuilder::UnsynchronisedBody() {
  unsynchronisedBody_ = true;
  return *this;
}

TagBuilder& TagBuilder::Frame(std::string_view id, std::string_view data, std::uint8_t flags1,
                              std::uint8_t flags2) {
  const auto size = static_cast<std::uint32_t>(data.size());
  std::string sizeBytes;
  // A size of 200 is written 00 00 C8 for version 2, 00 00 01 48 for version 4 with syncsafe
  // sizes, and 00 00 00 C8 otherwise.
  if (version_ == 2) {
    sizeBytes = BigEndianBytes(size, 3);
  } else if (version_ == 4 && syncsafeFrameSizes_) {
    sizeBytes = SyncsafeBytes(size);
  } else {
    sizeBytes = BigEndianBytes(size, 4);
  }
  return FrameWithSize(id, sizeBytes, data, flags1, flags2);
}

TagBuilder& TagBuilder::FrameWithSize(std::string_view id, std::string_view sizeBytes,
                                      std::string_view data, std::uint8_t flags1,
                                      std::uint8_t flags2) {
  body_ += id;
  body_ += sizeBytes;
  // Version 2 frame headers have no flag bytes, so both flag arguments are ignored there.
  if (version_ != 2) {
    body_.push_back(static_cast<char>(flags1));
    body_.push_back(static_cast<char>(flags2));
  }
  body_ += data;
  return *this;
}

TagBuilder& TagBuilder::Raw(std::string_view bytes) {
  body_ += bytes;
  return *this;
}

TagBuilder& TagBuilder::Padding(std::size_t count) {
  body_.append(count, '\0');
  return *this;
}

std::string TagBuilder::Bytes() const {
  std::string out = "ID3";
  out.push_back(static_cast<char>(version_));
  out.push_back(static_cast<char>(revision_));
  out.push_back(static_cast<char>(flags_));
  // Unsynchronising comes before the size is taken, so the computed size counts the inserted zero
  // bytes.
  const std::string body = unsynchronisedBody_ ? Unsynchronised(body_) : body_;
  out += sizeBytes_.empty() ? SyncsafeBytes(static_cast<std::uint32_t>(body.size())) : sizeBytes_;
  out += body;
  return out;
}

std::string Id3v23(const std::vector<std::pair<std::string, std::string>>& frames) {
  TagBuilder tag(3);
  for (const auto& [id, text] : frames) tag.Frame(id, Latin1Data(text));
  // The explicit length 4 keeps the final zero byte, at which a plain literal would end.
  return tag.Bytes() + std::string("\xFF\xFB\x90\x00", 4) + std::string(64, '\0');
}

}  // namespace quavora::testing
