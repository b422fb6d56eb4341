#include "tags/mp4file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "tags/genretable.h"

namespace quavora {

namespace {

constexpr std::int64_t kAtomHeaderBytes = 8;
constexpr std::int64_t kLargeAtomHeaderBytes = 16;
constexpr std::int64_t kFullAtomBytes = 4;  // version and flags
constexpr std::int64_t kDurationReadBytes = 32;
constexpr std::uint64_t kUnknownDuration32 = 0xFFFFFFFF;
constexpr std::uint64_t kUnknownDuration64 = ~std::uint64_t{0};
constexpr std::int64_t kHandlerTypeAt = kFullAtomBytes + 4;  // behind pre_defined
// An audio sample entry: reserved and data reference (8), version (2), then fields up to the
// sample rate (16.16) at 24; its child atoms follow at 28, 44 or 64 for versions 0, 1 and 2.
constexpr std::int64_t kSampleEntryBytes = 28;
constexpr std::int64_t kSampleRateAt = 24;
constexpr std::int64_t kSampleEntryV1Extra = 16;
constexpr std::int64_t kSampleEntryV2Extra = 36;
// The ALAC configuration (24 bytes) behind its version and flags: the average bitrate at 16,
// the sample rate at 20.
constexpr std::int64_t kAlacConfigBytes = kFullAtomBytes + 24;
constexpr std::int64_t kAlacBitrateAt = kFullAtomBytes + 16;
constexpr std::int64_t kAlacRateAt = kFullAtomBytes + 20;
// A data atom's body: its type indicator and locale, then the value.
constexpr std::int64_t kDataHeadBytes = 8;
constexpr std::int64_t kTrackPairBytes = 6;  // reserved, number, total (then reserved)
constexpr std::int64_t kGenreNumberBytes = 2;
constexpr std::uint8_t kEsDescriptorTag = 3;
constexpr std::uint8_t kDecoderConfigTag = 4;
constexpr int kMostDescriptorLengthBytes = 4;

struct ItemField {
  std::string_view type;
  TagField field;
};
constexpr std::array<ItemField, 8> kTextItems{{
    {"\xA9"
     "ART",
     TagField::kArtist},
    {"\xA9"
     "alb",
     TagField::kAlbum},
    {"\xA9"
     "nam",
     TagField::kTitle},
    {"\xA9"
     "gen",
     TagField::kGenre},
    {"\xA9"
     "day",
     TagField::kDate},
    {"aART", TagField::kAlbumArtist},
    {"\xA9"
     "wrt",
     TagField::kComposer},
    {"\xA9"
     "cmt",
     TagField::kComment},
}};

// The child atoms of a container from `start` to `end`, each given to `visit` until it returns
// false.
template <class Visit>
void ForEachChild(SourceWindow& window, std::int64_t start, std::int64_t end, Visit visit) {
  Mp4Atom atom;
  std::int64_t position = start;
  for (int k = 0; k < kMostAtomsPerLevel && position < end; ++k) {
    if (!ReadMp4Atom(window, position, end, atom)) return;
    if (!visit(atom)) return;
    position = atom.end;
  }
}

// Up to `count` bytes of an atom's body from `at`.
std::string BodyBytes(SourceWindow& window, const Mp4Atom& atom, std::int64_t at,
                      std::int64_t count) {
  const std::int64_t from = atom.Body() + at;
  const std::int64_t n = std::clamp<std::int64_t>(atom.end - from, 0, count);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  bytes.resize(static_cast<std::size_t>(window.Read(from, bytes.data(), n)));
  return bytes;
}

struct Track {
  bool audio = false;
  Mp4Duration duration;
  std::int32_t sampleRate = 0;
  std::uint32_t bitrate = 0;
};

void ReadSampleEntry(SourceWindow& window, const Mp4Atom& entry, Track& track) {
  const std::string head = BodyBytes(window, entry, 0, kSampleEntryBytes);
  if (head.size() < static_cast<std::size_t>(kSampleEntryBytes)) return;
  track.sampleRate = static_cast<std::int32_t>(BigEndian(head.data() + kSampleRateAt, 4) >> 16);
  const auto version = BigEndian(head.data() + 8, 2);
  const std::int64_t children = entry.Body() + kSampleEntryBytes +
                                (version == 1   ? kSampleEntryV1Extra
                                 : version == 2 ? kSampleEntryV2Extra
                                                : 0);
  ForEachChild(window, children, entry.end, [&](const Mp4Atom& child) {
    if (child.Is("esds")) {
      track.bitrate = EsdsAverageBitrate(BodyBytes(window, child, 0, kEsdsReadBytes));
    } else if (child.Is("alac")) {
      const std::string config = BodyBytes(window, child, 0, kAlacConfigBytes);
      if (config.size() == static_cast<std::size_t>(kAlacConfigBytes)) {
        track.bitrate = static_cast<std::uint32_t>(BigEndian(config.data() + kAlacBitrateAt, 4));
        const auto rate = static_cast<std::int32_t>(BigEndian(config.data() + kAlacRateAt, 4));
        if (rate > 0) track.sampleRate = rate;
      }
    }
    return true;
  });
}

Track ReadTrack(SourceWindow& window, const Mp4Atom& trak) {
  Track track;
  ForEachChild(window, trak.Body(), trak.end, [&](const Mp4Atom& mdia) {
    if (!mdia.Is("mdia")) return true;
    ForEachChild(window, mdia.Body(), mdia.end, [&](const Mp4Atom& child) {
      if (child.Is("mdhd")) {
        track.duration = ParseMp4Duration(BodyBytes(window, child, 0, kDurationReadBytes));
      } else if (child.Is("hdlr")) {
        track.audio = BodyBytes(window, child, kHandlerTypeAt, 4) == "soun";
      } else if (child.Is("minf")) {
        ForEachChild(window, child.Body(), child.end, [&](const Mp4Atom& stbl) {
          if (!stbl.Is("stbl")) return true;
          ForEachChild(window, stbl.Body(), stbl.end, [&](const Mp4Atom& stsd) {
            if (!stsd.Is("stsd")) return true;
            Mp4Atom entry;
            const std::int64_t first = stsd.Body() + kFullAtomBytes + 4;  // behind the count
            if (ReadMp4Atom(window, first, stsd.end, entry)) ReadSampleEntry(window, entry, track);
            return false;
          });
          return false;
        });
      }
      return true;
    });
    return false;
  });
  return track;
}

// The values of one ilst item's data atoms.
void ReadItem(SourceWindow& window, const Mp4Atom& item, FieldCollector& fields,
              std::optional<std::uint16_t>& genreNumber) {
  const auto text = std::find_if(kTextItems.begin(), kTextItems.end(),
                                 [&](const ItemField& row) { return item.Is(row.type); });
  const bool track = item.Is("trkn"), genre = item.Is("gnre");
  if (text == kTextItems.end() && !track && !genre) return;
  int data = 0;
  ForEachChild(window, item.Body(), item.end, [&](const Mp4Atom& atom) {
    if (!atom.Is("data")) return true;
    const std::string value = BodyBytes(window, atom, kDataHeadBytes, kKeptValueBytes);
    if (text != kTextItems.end()) {
      fields.Add(text->field, value);
    } else if (track && value.size() >= static_cast<std::size_t>(kTrackPairBytes)) {
      if (!fields.Has(TagField::kTrack)) {
        fields.Add(TagField::kTrack, std::to_string(BigEndian(value.data() + 2, 2)));
      }
    } else if (genre && value.size() >= static_cast<std::size_t>(kGenreNumberBytes)) {
      if (!genreNumber) genreNumber = static_cast<std::uint16_t>(BigEndian(value.data(), 2));
    }
    return ++data < kMostDataAtoms;
  });
}

// The items of moov/udta/meta/ilst; meta is read with and without the version and flags that
// the MP4 form of the atom has and the QuickTime form has not.
void ReadMeta(SourceWindow& window, const Mp4Atom& meta, FieldCollector& fields,
              std::optional<std::uint16_t>& genreNumber) {
  Mp4Atom child;
  std::int64_t start = meta.Body() + kFullAtomBytes;
  if (ReadMp4Atom(window, meta.Body(), meta.end, child) &&
      (child.Is("hdlr") || child.Is("ilst") || child.Is("keys") || child.Is("free"))) {
    start = meta.Body();
  }
  ForEachChild(window, start, meta.end, [&](const Mp4Atom& ilst) {
    if (!ilst.Is("ilst")) return true;
    ForEachChild(window, ilst.Body(), ilst.end, [&](const Mp4Atom& item) {
      ReadItem(window, item, fields, genreNumber);
      return true;
    });
    return false;
  });
}

}  // namespace

bool ReadMp4Atom(SourceWindow& window, std::int64_t offset, std::int64_t parentEnd, Mp4Atom& atom) {
  char header[kLargeAtomHeaderBytes];
  if (offset + kAtomHeaderBytes > parentEnd || !window.ReadAll(offset, header, kAtomHeaderBytes)) {
    return false;
  }
  std::uint64_t size = BigEndian(header, 4);
  atom.offset = offset;
  atom.headerBytes = kAtomHeaderBytes;
  std::copy(header + 4, header + 8, atom.type);
  if (size == 1) {
    if (offset + kLargeAtomHeaderBytes > parentEnd ||
        !window.ReadAll(offset + kAtomHeaderBytes, header + kAtomHeaderBytes, 8)) {
      return false;
    }
    size = BigEndian(header + kAtomHeaderBytes, 8);
    atom.headerBytes = kLargeAtomHeaderBytes;
  } else if (size == 0) {
    size = static_cast<std::uint64_t>(parentEnd - offset);
  }
  if (size < static_cast<std::uint64_t>(atom.headerBytes)) return false;
  const auto room = static_cast<std::uint64_t>(parentEnd - offset);
  atom.end = offset + static_cast<std::int64_t>(std::min(size, room));
  return true;
}

bool Mp4Duration::Known() const {
  return timescale > 0 && duration != kUnknownDuration64 && duration != 0;
}

Mp4Duration ParseMp4Duration(std::string_view body) {
  Mp4Duration result;
  if (body.empty()) return result;
  if (body[0] == 1) {
    if (body.size() < 32) return result;
    result.timescale = static_cast<std::uint32_t>(BigEndian(body.data() + 20, 4));
    result.duration = BigEndian(body.data() + 24, 8);
  } else {
    if (body.size() < 20) return result;
    result.timescale = static_cast<std::uint32_t>(BigEndian(body.data() + 12, 4));
    result.duration = BigEndian(body.data() + 16, 4);
    if (result.duration == kUnknownDuration32) result.duration = kUnknownDuration64;
  }
  return result;
}

std::uint32_t EsdsAverageBitrate(std::string_view body) {
  std::size_t i = kFullAtomBytes;
  // A descriptor's tag, then its length in 7-bit groups.
  auto descriptor = [&](std::uint8_t tag) {
    if (i >= body.size() || static_cast<std::uint8_t>(body[i]) != tag) return false;
    ++i;
    for (int k = 0; k < kMostDescriptorLengthBytes && i < body.size(); ++k) {
      if ((static_cast<unsigned char>(body[i++]) & 0x80) == 0) return true;
    }
    return false;
  };
  if (!descriptor(kEsDescriptorTag) || i + 3 > body.size()) return 0;
  const auto flags = static_cast<unsigned char>(body[i + 2]);
  i += 3;                    // ES_ID and flags
  if (flags & 0x80) i += 2;  // the stream it depends on
  if ((flags & 0x40) && i < body.size()) i += 1 + static_cast<unsigned char>(body[i]);  // URL
  if (flags & 0x20) i += 2;  // OCR stream
  if (!descriptor(kDecoderConfigTag) || i + 13 > body.size()) return 0;
  // Object type, stream type, buffer size (3), maximum bitrate, then the average.
  return static_cast<std::uint32_t>(BigEndian(body.data() + i + 9, 4));
}

FormatValues ReadMp4File(ByteSource& file) {
  FormatValues result;
  SourceWindow window(file);
  const std::int64_t length = window.Length();
  if (length < 0) return result;
  std::optional<Mp4Atom> moov;
  std::int64_t mediaBytes = 0;
  bool first = true, mp4 = false;
  ForEachChild(window, 0, length, [&](const Mp4Atom& atom) {
    // A file whose first atom is no ftyp (or an old QuickTime moov, mdat, free or wide) is
    // not an MP4 file.
    if (first) {
      mp4 = atom.Is("ftyp") || atom.Is("moov") || atom.Is("mdat") || atom.Is("free") ||
            atom.Is("wide");
      first = false;
      if (!mp4) return false;
    }
    if (atom.Is("mdat")) mediaBytes += atom.end - atom.Body();
    // The walk stops at moov, whose reading begins where the walk's window is.
    if (atom.Is("moov")) moov = atom;
    return !moov;
  });
  if (!moov) return result;

  FieldCollector fields;
  std::optional<std::uint16_t> genreNumber;
  Mp4Duration movie;
  std::optional<Track> audioTrack;
  int tracks = 0;
  ForEachChild(window, moov->Body(), moov->end, [&](const Mp4Atom& atom) {
    if (atom.Is("mvhd")) {
      movie = ParseMp4Duration(BodyBytes(window, atom, 0, kDurationReadBytes));
    } else if (atom.Is("trak") && !audioTrack && tracks++ < kMostTracks) {
      const Track track = ReadTrack(window, atom);
      if (track.audio) audioTrack = track;
    } else if (atom.Is("udta")) {
      ForEachChild(window, atom.Body(), atom.end, [&](const Mp4Atom& meta) {
        if (meta.Is("meta")) ReadMeta(window, meta, fields, genreNumber);
        return !meta.Is("meta");
      });
    }
    return true;
  });
  // gnre holds the ID3v1 genre number plus 1; a text genre goes before it.
  if (!fields.Has(TagField::kGenre) && genreNumber && *genreNumber >= 1 &&
      *genreNumber <= kGenreCount) {
    fields.Add(TagField::kGenre, GenreTable[*genreNumber - 1u]);
  }
  result.tags = fields.Shown();

  AudioProperties& audio = result.audio;
  const Mp4Duration duration =
      audioTrack && audioTrack->duration.Known() ? audioTrack->duration : movie;
  if (audioTrack) {
    const std::uint32_t timescale = audioTrack->duration.timescale;
    audio.sampleRate = audioTrack->sampleRate > 0 ? audioTrack->sampleRate
                       : timescale <= static_cast<std::uint32_t>(INT32_MAX)
                           ? static_cast<std::int32_t>(timescale)
                           : 0;
  }
  if (!duration.Known()) return result;
  audio.known = true;
  audio.seconds = duration.Seconds();
  if (audioTrack && audioTrack->bitrate > 0) {
    audio.bitrate = Kbps(audioTrack->bitrate);
    return result;
  }
  // Without a bitrate of the decoder's, the average over the media data, behind moov too.
  ForEachChild(window, moov->end, length, [&](const Mp4Atom& atom) {
    if (atom.Is("mdat")) mediaBytes += atom.end - atom.Body();
    return true;
  });
  audio.bitrate = AverageKbps(static_cast<double>(mediaBytes), audio.seconds);
  return result;
}

}  // namespace quavora
