#include "tags/id3v2standard.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tags/frametext.h"
#include "tags/genretable.h"
#include "tags/memorybytesource.h"
#include "tags/standardtext.h"

namespace quavora {

namespace {

constexpr std::uint8_t kUnsynchronisationFlag = 0x80;
constexpr std::uint8_t kExtendedHeaderFlag = 0x40;  // versions 3 and 4
constexpr std::uint8_t kTagCompressionFlag = 0x40;  // version 2: no known way to read it
constexpr std::uint8_t kFooterFlag = 0x10;          // version 4
constexpr std::int64_t kFooterBytes = 10;
constexpr std::int64_t kExtendedSizeBytes = 4;
constexpr std::int64_t kMinExtendedHeaderV4 = 6;  // its size, flag count and one flag byte

// The second flag byte of a version-3 frame.
constexpr unsigned char kV3Compressed = 0x80;
constexpr unsigned char kV3Encrypted = 0x40;
constexpr unsigned char kV3Grouped = 0x20;
// The second flag byte of a version-4 frame.
constexpr unsigned char kV4Grouped = 0x40;
constexpr unsigned char kV4Compressed = 0x08;
constexpr unsigned char kV4Encrypted = 0x04;
constexpr unsigned char kV4Unsynchronised = 0x02;
constexpr unsigned char kV4DataLength = 0x01;
constexpr std::int64_t kGroupBytes = 1;
constexpr std::int64_t kDataLengthBytes = 4;

// The bytes of a text frame read for MaxFrameData bytes of its text in any encoding: UTF-16
// gives at least one byte of UTF-8 for two, after the encoding byte and a byte order mark; a
// frame cut there gives as much text as the whole frame within the cut of the joined text.
constexpr std::int64_t kMaxTextData = 4 * static_cast<std::int64_t>(MaxFrameData);
// Unsynchronised data may hold up to twice its bytes.
constexpr std::int64_t kUnsynchronisedFactor = 2;

// The frame IDs of the ID3v2.3 and ID3v2.4 standards, of the chapter frames and of those that
// iTunes writes, sorted: a 10-byte header whose ID is one of them is taken for a frame's.
// Version-4 tags carry version-3 frames too (TYER), so one list serves both.
constexpr std::array<std::string_view, 106> kKnownFrameIds{
    "AENC", "APIC", "ASPI", "CHAP", "COMM", "COMR", "CTOC", "ENCR", "EQU2", "EQUA", "ETCO", "GEOB",
    "GRID", "GRP1", "IPLS", "LINK", "MCDI", "MLLT", "MVIN", "MVNM", "OWNE", "PCNT", "PCST", "POPM",
    "POSS", "PRIV", "RBUF", "RVA2", "RVAD", "RVRB", "SEEK", "SIGN", "SYLT", "SYTC", "TALB", "TBPM",
    "TCAT", "TCMP", "TCOM", "TCON", "TCOP", "TDAT", "TDEN", "TDES", "TDLY", "TDOR", "TDRC", "TDRL",
    "TDTG", "TENC", "TEXT", "TFLT", "TGID", "TIME", "TIPL", "TIT1", "TIT2", "TIT3", "TKEY", "TKWD",
    "TLAN", "TLEN", "TMCL", "TMED", "TMOO", "TOAL", "TOFN", "TOLY", "TOPE", "TORY", "TOWN", "TPE1",
    "TPE2", "TPE3", "TPE4", "TPOS", "TPRO", "TPUB", "TRCK", "TRDA", "TRSN", "TRSO", "TSIZ", "TSO2",
    "TSOA", "TSOC", "TSOP", "TSOT", "TSRC", "TSSE", "TSST", "TXXX", "TYER", "UFID", "USER", "USLT",
    "WCOM", "WCOP", "WFED", "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB", "WXXX",
};
static_assert(std::is_sorted(kKnownFrameIds.begin(), kKnownFrameIds.end()));

// The version-3 frame of each version-2 frame that the reading keeps, for tags whose 10-byte
// headers carry a version-2 ID.
struct Counterpart {
  std::string_view v2;
  std::string_view v3;
};
constexpr std::array<Counterpart, kFrameSlotCount> kVersion3Counterparts{{
    {"TT2", "TIT2"},
    {"TP1", "TPE1"},
    {"TAL", "TALB"},
    {"TRK", "TRCK"},
    {"TYE", "TYER"},
    {"TCO", "TCON"},
    {"COM", "COMM"},
    {"TCM", "TCOM"},
    {"TEN", "TENC"},
    {"TCR", "TCOP"},
    {"TLA", "TLAN"},
    {"WXX", "WXXX"},
    {"TOR", "TORY"},
    {"TOA", "TOPE"},
    {"TT1", "TIT1"},
    {"TOT", "TOAL"},
    {"TP2", "TPE2"},
}};

// The fields of an ID3v1 tag: offset and length in its 128 bytes.
struct Id3v1Field {
  FrameSlot slot;
  std::size_t offset;
  std::size_t length;
};
constexpr std::array<Id3v1Field, 4> kId3v1Texts{{
    {kSlotTitle, 3, 30},
    {kSlotArtist, 33, 30},
    {kSlotAlbum, 63, 30},
    {kSlotYear, 93, 4},
}};
constexpr std::size_t kId3v1TrackMarker = 125;  // zero in ID3v1.1, with the track behind it
constexpr std::size_t kId3v1Track = 126;
constexpr std::size_t kId3v1Genre = 127;

std::int64_t Synchsafe(const unsigned char* b) {
  return (std::int64_t{b[0] & 0x7F} << 21) | (std::int64_t{b[1] & 0x7F} << 14) |
         (std::int64_t{b[2] & 0x7F} << 7) | (b[3] & 0x7F);
}

std::int64_t Plain(const unsigned char* b, std::size_t count) {
  std::int64_t value = 0;
  for (std::size_t k = 0; k < count; ++k) value = (value << 8) | b[k];
  return value;
}

std::string_view IdOf(const unsigned char* header, std::size_t idBytes) {
  return std::string_view(reinterpret_cast<const char*>(header), idBytes);
}

bool IsKnownFrameId(const unsigned char* id) {
  return std::binary_search(kKnownFrameIds.begin(), kKnownFrameIds.end(), IdOf(id, 4));
}

bool IsUpperOrDigit(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The slot of a frame header. Some taggers wrote version-2 IDs into the headers of later
// versions, three letters or digits and a zero byte ("TP1\0"): such a frame is the version-3
// frame of that version-2 frame.
int SlotOfHeader(const unsigned char* header, std::uint8_t version) {
  if (version == 2) return FrameSlotOf(IdOf(header, 3), version);
  if (header[3] == '\0' && IsUpperOrDigit(header[0]) && IsUpperOrDigit(header[1]) &&
      IsUpperOrDigit(header[2])) {
    const std::string_view v2 = IdOf(header, 3);
    for (const Counterpart& row : kVersion3Counterparts) {
      if (row.v2 == v2) return FrameSlotOf(row.v3, version);
    }
    return 0;
  }
  return FrameSlotOf(IdOf(header, 4), version);
}

// The values of the text frames of one tag, by slot: a frame that comes again adds its values
// to those of the first, each value once, in tag order.
class TextSlots {
 public:
  void Add(FrameSlot slot, std::vector<std::string> values) {
    const auto k = static_cast<std::size_t>(slot - 1);
    met_[k] = true;
    MergeValues(values_[k], std::move(values));
  }

  // Each slot that a frame came for gets its values joined, cut to MaxFrameData bytes.
  void StoreInto(StoredFrames& frames) const {
    std::string text;
    for (std::size_t k = 0; k < values_.size(); ++k) {
      if (!met_[k]) continue;
      text.assign(1, static_cast<char>(kStandardText | kUtf8Encoding));
      text += JoinValues(values_[k], MaxFrameData);
      frames.StoreText(static_cast<FrameSlot>(k + 1), text);
    }
  }

 private:
  std::array<std::vector<std::string>, kFrameSlotCount> values_;
  std::array<bool, kFrameSlotCount> met_{};
};

// The comment of a tag is its first COMM frame with an empty description, else its first COMM
// frame: taggers (iTunes' iTunNORM, for one) keep numbers in COMM frames of their own
// descriptions, which come before the comment as often as after it.
class CommentChoice {
 public:
  // Whether a COMM frame with or without a description takes the place of the one kept.
  bool Takes(bool emptyDescription) {
    if (kept_ && (keptEmptyDescription_ || !emptyDescription)) return false;
    kept_ = true;
    keptEmptyDescription_ = emptyDescription;
    return true;
  }

 private:
  bool kept_ = false;
  bool keptEmptyDescription_ = false;
};

constexpr std::size_t kCommentLanguageEnd = 4;  // the encoding byte and the language

// The data of one frame as its flags lay it out, read and kept: a text frame's values go to
// `texts`, other frames' data, cut to MaxFrameData, to the stored frames, a COMM frame only
// when `comment` takes it.
void KeepStandardFrame(TagBytes& bytes, TagInfo& info, TextSlots& texts, CommentChoice& comment,
                       const unsigned char* header, std::int64_t dataStart, std::int64_t size) {
  const int slot = SlotOfHeader(header, info.Version);
  if (slot == 0) return;
  bool unsynchronised = false;
  if (info.Version == 3) {
    const unsigned char flags = header[9];
    if ((flags & (kV3Compressed | kV3Encrypted)) != 0) return;
    if ((flags & kV3Grouped) != 0) dataStart += kGroupBytes, size -= kGroupBytes;
  } else if (info.Version == 4) {
    const unsigned char flags = header[9];
    if ((flags & (kV4Compressed | kV4Encrypted)) != 0) return;
    if ((flags & kV4Grouped) != 0) dataStart += kGroupBytes, size -= kGroupBytes;
    if ((flags & kV4DataLength) != 0) dataStart += kDataLengthBytes, size -= kDataLengthBytes;
    unsynchronised = (flags & kV4Unsynchronised) != 0 || (info.Flags & kUnsynchronisationFlag) != 0;
  }
  if (size < 0) return;
  const bool text = slot != kSlotComment && slot != kSlotUserUrl;
  const std::int64_t most = text ? kMaxTextData : static_cast<std::int64_t>(MaxFrameData);
  const std::int64_t wanted =
      std::min<std::int64_t>(size, unsynchronised ? kUnsynchronisedFactor * most : most);
  std::array<char, kUnsynchronisedFactor * kMaxTextData> data;
  if (bytes.Read(dataStart, data.data(), wanted) < wanted) return;
  std::size_t length = static_cast<std::size_t>(wanted);
  if (unsynchronised) length = UndoUnsynchronisation(data.data(), length);
  length = std::min(length, static_cast<std::size_t>(most));
  // A frame without data is an empty text, as in the program's own reading.
  const auto encoding = length == 0 ? kLatin1Encoding : static_cast<std::uint8_t>(data[0]);
  if (encoding > kUtf8Encoding) return;
  if (text) {
    const std::string_view textBytes =
        length == 0 ? std::string_view() : std::string_view(data.data() + 1, length - 1);
    const TextEnd end = info.Version == 4 ? TextEnd::kTerminated : TextEnd::kPadded;
    texts.Add(static_cast<FrameSlot>(slot), StandardTextValues(encoding, textBytes, end));
    return;
  }
  if (slot == kSlotComment) {
    const std::string_view described =
        length > kCommentLanguageEnd
            ? std::string_view(data.data() + kCommentLanguageEnd, length - kCommentLanguageEnd)
            : std::string_view();
    if (!comment.Takes(DecodeStandardText(encoding, described).empty())) return;
  }
  data[0] = static_cast<char>(kStandardText | encoding);
  info.FrameTexts.StoreText(static_cast<FrameSlot>(slot),
                            std::string_view(data.data(), std::max<std::size_t>(length, 1)));
}

std::int64_t FrameSize(const unsigned char* header, std::uint8_t version, bool plainSizes) {
  if (version == 2) return Plain(header + 3, 3);
  if (version == 3 || plainSizes) return Plain(header + 4, 4);
  return Synchsafe(header + 4);
}

// How far a walk of version-4 frames gets with one way of reading their sizes.
struct FrameCount {
  int known = 0;         // frames with a known ID
  bool pastEnd = false;  // the last frame's size reaches beyond the tag
};

// Walks as the reading does, from `position` to the padding, the tag's end or the first frame
// that reaches beyond it, and counts the frames with a known ID.
FrameCount CountKnownFrames(TagBytes& bytes, std::int64_t position, std::int64_t tagEnd,
                            bool plainSizes) {
  FrameCount count;
  unsigned char header[10];
  while (position + 10 <= tagEnd) {
    if (bytes.Read(position, reinterpret_cast<char*>(header), 10) < 10) break;
    if (header[0] == '\0') break;  // the padding
    if (IsKnownFrameId(header)) ++count.known;
    position += 10 + FrameSize(header, 4, plainSizes);
    if (position > tagEnd) {
      count.pastEnd = true;
      break;
    }
  }
  return count;
}

// Version-4 frame sizes are synchsafe, but a widely used tagger wrote them as plain numbers
// for years, and a synchsafe walk of such a tag lands inside a frame and stops. So the sizes
// are read one way for the whole tag: plainly when that walk finds more frames of known ID,
// or as many while only the synchsafe walk reaches beyond the tag. Never frame by frame:
// text inside a frame ("ABBA") can look like a frame ID.
bool PlainFrameSizes(TagBytes& bytes, std::int64_t position, std::int64_t tagEnd) {
  const FrameCount synchsafe = CountKnownFrames(bytes, position, tagEnd, false);
  const FrameCount plain = CountKnownFrames(bytes, position, tagEnd, true);
  return plain.known > synchsafe.known ||
         (plain.known == synchsafe.known && synchsafe.pastEnd && !plain.pastEnd);
}

// The frames from offset 10 to `tagEnd`; a size that reaches beyond the tag ends the walk.
void WalkStandardFrames(TagBytes& bytes, TagInfo& info, TextSlots& texts, std::int64_t tagEnd) {
  CommentChoice comment;
  const bool v2 = info.Version == 2;
  const std::int64_t headerBytes = v2 ? 6 : 10;
  std::int64_t position = kTagHeaderBytes;
  unsigned char sizeBytes[kExtendedSizeBytes];
  if (!v2 && (info.Flags & kExtendedHeaderFlag) != 0) {
    if (bytes.Read(position, reinterpret_cast<char*>(sizeBytes), kExtendedSizeBytes) <
        kExtendedSizeBytes) {
      return;
    }
    // Some taggers set the flag and write no extended header: the frames begin at once.
    if (!IsKnownFrameId(sizeBytes)) {
      // Version 4 counts the size bytes in the extended header's size; version 3 does not.
      const std::int64_t extended = info.Version == 4
                                        ? Synchsafe(sizeBytes)
                                        : kExtendedSizeBytes + Plain(sizeBytes, kExtendedSizeBytes);
      if (info.Version == 4 && extended < kMinExtendedHeaderV4) return;
      if (extended > tagEnd - position) return;
      position += extended;
    }
  }
  const bool plainSizes = info.Version == 4 && PlainFrameSizes(bytes, position, tagEnd);
  unsigned char header[10];
  while (position + headerBytes <= tagEnd) {
    if (bytes.Read(position, reinterpret_cast<char*>(header), headerBytes) < headerBytes) return;
    // The padding ends the frames; a frame of another odd ID is passed over like any other.
    if (header[0] == '\0') return;
    const std::int64_t size = FrameSize(header, info.Version, plainSizes);
    const std::int64_t dataStart = position + headerBytes;
    if (size > tagEnd - dataStart) return;
    KeepStandardFrame(bytes, info, texts, comment, header, dataStart, size);
    position = dataStart + size;
  }
}

bool ReadId3v1(TagBytes& bytes, TagInfo& info) {
  if (info.FileLength < kId3v1Bytes) return false;
  std::array<char, kId3v1Bytes> tag;
  if (bytes.Read(info.FileLength - kId3v1Bytes, tag.data(), kId3v1Bytes) < kId3v1Bytes) {
    return false;
  }
  const std::string_view all(tag.data(), tag.size());
  if (all.substr(0, 3) != "TAG") return false;
  // Each field goes into the slot with the marker of Latin-1 text in front of it.
  std::array<char, 1 + 30> text;
  auto store = [&](FrameSlot slot, std::uint8_t encoding, std::string_view value) {
    text[0] = static_cast<char>(kStandardText | encoding);
    std::memcpy(text.data() + 1, value.data(), value.size());
    info.FrameTexts.StoreText(slot, std::string_view(text.data(), 1 + value.size()));
  };
  for (const Id3v1Field& field : kId3v1Texts) {
    std::string_view value = all.substr(field.offset, field.length);
    while (!value.empty() && (value.back() == '\0' || value.back() == ' ')) value.remove_suffix(1);
    if (!value.empty()) store(field.slot, kLatin1Encoding, value);
  }
  if (all[kId3v1TrackMarker] == '\0' && all[kId3v1Track] != '\0') {
    store(kSlotTrack, kLatin1Encoding,
          std::to_string(static_cast<unsigned char>(all[kId3v1Track])));
  }
  if (const auto genre = static_cast<unsigned char>(all[kId3v1Genre]); genre < kGenreCount) {
    store(kSlotGenre, kUtf8Encoding, GenreTable[genre]);
  }
  return true;
}

}  // namespace

std::int32_t StandardTagSize(const TagInfo& info) {
  std::int64_t size = Synchsafe(info.SizeBytes.data()) + kTagHeaderBytes;
  if (info.Version == 4 && (info.Flags & kFooterFlag) != 0) size += kFooterBytes;
  return static_cast<std::int32_t>(std::min(size, info.FileLength));
}

TagRead ReadStandardFrames(TagBytes& bytes, TagInfo& info) {
  if (!HasTagMarker(info)) return ReadId3v1(bytes, info) ? TagRead::kId3v1 : TagRead::kNotWalked;
  const std::int64_t tagEnd = StandardTagSize(info);
  if (info.Version < 2 || info.Version > 4) return TagRead::kNotWalked;
  bytes.LimitTo(tagEnd);
  if (info.Version == 2 && (info.Flags & kTagCompressionFlag) != 0) return TagRead::kWalked;
  TextSlots texts;
  if (info.Version == 4 || (info.Flags & kUnsynchronisationFlag) == 0) {
    WalkStandardFrames(bytes, info, texts, tagEnd);
    texts.StoreInto(info.FrameTexts);
    return TagRead::kWalked;
  }
  // Versions 2 and 3 unsynchronise the whole tag behind its header, so the whole tag is read
  // and walked in its resynchronised form.
  std::string tag(static_cast<std::size_t>(tagEnd), '\0');
  const std::int64_t got = bytes.Read(0, tag.data(), tagEnd);
  if (got < kTagHeaderBytes) return TagRead::kWalked;
  const std::size_t body = UndoUnsynchronisation(tag.data() + kTagHeaderBytes,
                                                 static_cast<std::size_t>(got - kTagHeaderBytes));
  tag.resize(static_cast<std::size_t>(kTagHeaderBytes) + body);
  MemoryByteSource resynchronised(tag);
  TagBytes resynchronisedBytes(resynchronised);
  resynchronisedBytes.LimitTo(static_cast<std::int64_t>(tag.size()));
  WalkStandardFrames(resynchronisedBytes, info, texts, static_cast<std::int64_t>(tag.size()));
  texts.StoreInto(info.FrameTexts);
  return TagRead::kWalked;
}

}  // namespace quavora
