#pragma once

// The standard reading of a tag, for the reader itself and its tests; callers choose it with
// TagReading::kStandard through tags/id3v2.h.

#include <cstdint>

#include "tags/id3v2.h"
#include "tags/id3v2walk.h"

namespace quavora {

inline constexpr std::int64_t kId3v1Bytes = 128;

// The tag's size as the standards give it: the header's size bytes synchsafe (bit 7 of each
// ignored), plus 10 for the header and, in version 4, 10 for the footer that flag 0x10
// announces; cut to the file's length, so that a tag larger than the file is read as far as
// the file goes.
std::int32_t StandardTagSize(const TagInfo& info);

// After LoadHeader: walks an ID3v2 tag of version 2, 3 or 4 as the standards write it, or
// reads the ID3v1 tag at the end of a file that has no ID3v2 tag. A kept frame's data is taken
// resynchronised and without the bytes its flags add. The values of a text frame, of every
// version, and of its repeats are stored joined, as UTF-8 text; other frames' data is stored
// as it came; both behind the marker of the standard reading (tags/frametext.h).
//
// It also reads what common taggers write against the standards: version-4 frame sizes as
// plain numbers (decided once for the tag), an extended-header flag without the header, and
// version-2 frame IDs in 10-byte frame headers.
TagRead ReadStandardFrames(TagBytes& bytes, TagInfo& info);

}  // namespace quavora
