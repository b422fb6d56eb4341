#pragma once

// The reader of a file's MPEG audio stream: it finds the stream's first frame behind the ID3v2
// tag and gives the stream's play time, bitrate and sample rate (tags/mpegframe.h decodes
// what it finds). It reads what it needs and no more: in the usual case one read of a few KiB
// at the stream's start, and the last bytes of the file only when the play time must be
// estimated from the stream's size; never the audio past the first frames. It checks
// everything it reads, and a file in which it finds no valid frame gives unknown properties.

#include <cstdint>
#include <string_view>

#include "base/bytesource.h"
#include "tags/audioproperties.h"

namespace quavora {

// The first frame is looked for from this many bytes before the end of the ID3v2 tag (a tag
// whose size is a few bytes too large), past up to kMostRepeatedTags more tags behind it, and
// up to kFrameSearchBytes behind the last; at most kMostFrameCandidates frame syncs are tried.
inline constexpr std::int64_t kFrameSearchBefore = 16;
inline constexpr int kMostRepeatedTags = 8;
inline constexpr std::int64_t kFrameSearchBytes = 64 * 1024;
inline constexpr int kMostFrameCandidates = 4096;
// Each read of the stream takes this much: the first frame and the next frame's header of
// every valid stream fit in it.
inline constexpr std::int64_t kStreamReadBytes = 4096;
// The last bytes of a file that can hold its trailing tags' sizes: an APEv2 footer before an
// ID3v1 tag.
inline constexpr std::int64_t kTrailingTagReadBytes = 32 + 128;

// The properties of the file's MPEG audio stream. `head` holds bytes from the file's start
// that the caller has read already (the tag reader's first read), which are not read again.
// Unknown when the file holds no frame that another valid frame of the same stream follows.
AudioProperties ReadMpegAudio(ByteSource& file, std::string_view head = {});

// Where the ID3v2 tag whose 10-byte header begins `header` ends, as the header gives it: its
// synchsafe size, the header and, in a version-4 tag with one, the footer; 0 when `header`
// begins no tag.
std::int64_t Id3v2TagEnd(std::string_view header);

// The bytes of the ID3v1 tag and of the APEv2 tag that end a file, from its last bytes (at
// most kTrailingTagReadBytes of them).
std::int64_t TrailingTagBytes(std::string_view tail);

}  // namespace quavora
