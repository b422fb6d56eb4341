#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quavora::testing {

// The bytes of ID3v2 tags, written out field by field so that every test shows what lies in
// its file. Any byte can be given, so malformed tags are built the same way as sound ones.

// `value` in `count` bytes, most significant first.
std::string BigEndianBytes(std::uint64_t value, int count);
// `value` in 4 bytes of 7 significant bits each, most significant first.
std::string SyncsafeBytes(std::uint32_t value);

// 16-bit text: the byte order mark FF FE and the units low byte first.
std::string Utf16Units(std::u16string_view text);
// The byte order mark FE FF and the units high byte first.
std::string Utf16BigEndianUnits(std::u16string_view text);

// Frame data of a text frame: the encoding byte, then the text bytes as given.
std::string EncodedData(std::uint8_t encoding, std::string_view bytes);
std::string Latin1Data(std::string_view bytes);   // encoding 0
std::string Utf16Data(std::u16string_view text);  // encoding 1, low byte first
// Frame data laid out as encoding, language (when not empty), description, its terminator
// (two zero bytes for encoding 1, else one), text; description and text given as encoded bytes.
std::string DescribedData(std::uint8_t encoding, std::string_view language,
                          std::string_view description, std::string_view text);

// `bytes` unsynchronised: a zero byte after every FF that is followed by a zero byte or a byte
// of E0 or above, or that ends the bytes.
std::string Unsynchronised(std::string_view bytes);

// The 128 bytes of an ID3v1 tag, each text zero-filled to its field's length; a track above 0
// gives an ID3v1.1 tag (a 28-byte comment, a zero byte and the track byte).
struct Id3v1Fields {
  std::string_view title{}, artist{}, album{}, year{}, comment{};
  std::uint8_t track = 0;
  std::uint8_t genre = 255;
};
std::string Id3v1Tag(const Id3v1Fields& fields);

// One tag: header, frames and whatever else is added, in the order added.
class TagBuilder {
 public:
  // `version` is the header's major version byte: 2 gives 6-byte frame headers, any other
  // value 10-byte ones.
  explicit TagBuilder(std::uint8_t version);

  TagBuilder& Revision(std::uint8_t revision);
  TagBuilder& Flags(std::uint8_t flags);
  // The header's four size bytes as given, instead of the syncsafe size of what was added.
  TagBuilder& SizeBytes(std::string_view sizeBytes);
  // Version-4 frame sizes syncsafe, as the 2.4 standard writes them, instead of 8 bits a byte.
  TagBuilder& SyncsafeFrameSizes();
  // The body written unsynchronised (the header's flag is set apart, with Flags).
  TagBuilder& UnsynchronisedBody();

  // A frame whose header gives the data's length.
  TagBuilder& Frame(std::string_view id, std::string_view data, std::uint8_t flags1 = 0,
                    std::uint8_t flags2 = 0);
  // A frame whose header gives `sizeBytes` (3 or 4 bytes) whatever the data's length.
  TagBuilder& FrameWithSize(std::string_view id, std::string_view sizeBytes, std::string_view data,
                            std::uint8_t flags1 = 0, std::uint8_t flags2 = 0);
  TagBuilder& Raw(std::string_view bytes);
  TagBuilder& Padding(std::size_t count);

  // The header followed by everything added.
  std::string Bytes() const;
  // The size of everything after the header.
  std::size_t BodySize() const { return body_.size(); }

 private:
  std::uint8_t version_;
  std::uint8_t revision_ = 0;
  std::uint8_t flags_ = 0;
  std::string sizeBytes_;  // empty: the syncsafe size of body_
  bool syncsafeFrameSizes_ = false;
  bool unsynchronisedBody_ = false;
  std::string body_;
};

// A whole file: an ID3v2.3 tag of Latin-1 text frames (frame ID, text), in the order given,
// followed by a little audio-like data.
std::string Id3v23(const std::vector<std::pair<std::string, std::string>>& frames);

}  // namespace quavora::testing
