#pragma once

// The reader of MP4 audio files (.m4a, .m4b; AAC and ALAC): the atom tree down to
// moov/udta/meta/ilst for the tag's values, wherever moov stands in the file, and the audio
// track's mdhd (or else the movie's mvhd) for the play time, its sample description for the
// sample rate and bitrate.

#include <cstdint>
#include <string_view>

#include "base/bytesource.h"
#include "tags/fieldvalues.h"
#include "tags/sourcewindow.h"

namespace quavora {

// At most this many atoms are walked in one container (the file's top level among them), and
// this many data atoms of one tag item, and tracks.
inline constexpr int kMostAtomsPerLevel = 4096;
inline constexpr int kMostDataAtoms = 64;
inline constexpr int kMostTracks = 64;
// The bytes of an esds atom that hold its decoder configuration.
inline constexpr std::int64_t kEsdsReadBytes = 64;

// One atom: where it begins, how long its header is, and where it ends (cut to its parent's
// end, so that a truncated file is read as far as it goes).
struct Mp4Atom {
  std::int64_t offset = 0;
  std::int64_t headerBytes = 0;
  std::int64_t end = 0;
  char type[4] = {};
  std::int64_t Body() const { return offset + headerBytes; }
  bool Is(std::string_view name) const { return name == std::string_view(type, 4); }
};

// The atom at `offset` in a container that ends at `parentEnd`: a 32-bit size, 1 for a 64-bit
// size behind the type, 0 for one that reaches to the container's end. False when no atom
// header fits there or its size is smaller than its header.
bool ReadMp4Atom(SourceWindow& window, std::int64_t offset, std::int64_t parentEnd, Mp4Atom& atom);

// The time scale and duration of an mvhd or mdhd atom's body, versions 0 and 1.
struct Mp4Duration {
  std::uint32_t timescale = 0;
  std::uint64_t duration = 0;
  bool Known() const;
  double Seconds() const { return static_cast<double>(duration) / timescale; }
};
Mp4Duration ParseMp4Duration(std::string_view body);

// The average bitrate (bit/s) of an esds atom's body; 0 when it gives none.
std::uint32_t EsdsAverageBitrate(std::string_view body);

// Reads an MP4 file; a file that is none, or cannot be read, gives no values and unknown
// properties.
FormatValues ReadMp4File(ByteSource& file);

}  // namespace quavora
