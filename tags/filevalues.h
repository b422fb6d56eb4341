#pragma once

// A file's values by its format: the ID3v2 tag (and MPEG audio stream) of an MP3 file, the
// tag and stream headers of a FLAC, Ogg or MP4 file, given in the same struct, so that the
// criteria, the lines and the outputs never ask which format a hit is.

#include "base/bytesource.h"
#include "base/fileformat.h"
#include "tags/audioproperties.h"
#include "tags/id3v2.h"
#include "tags/searchtags.h"

namespace quavora {

// The values of a FLAC, Ogg or MP4 file as its reader gives them, every field; the audio
// stream's properties are kept in them only when `stream` asks, as an MP3 file's are. A file
// of kMp3 or kNone gives the values of a file without a tag.
TagValues ReadOtherFormatValues(ByteSource& file, FileFormat format, AudioStream stream);

// The values of a file of any format: an MP3 file's as SearchTags reads them in `reading`,
// another's by its reader (which has one reading).
TagValues ReadFileValues(ByteSource& file, FileFormat format, TagReading reading,
                         AudioStream stream, TagFields fields);

// The audio stream's properties alone.
AudioProperties ReadFileAudio(ByteSource& file, FileFormat format);

}  // namespace quavora
