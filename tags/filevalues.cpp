#include "tags/filevalues.h"

#include <utility>

#include "tags/fieldvalues.h"
#include "tags/flacfile.h"
#include "tags/mp4file.h"
#include "tags/mpegaudio.h"
#include "tags/oggfile.h"

namespace quavora {

namespace {

FormatValues ReadFormat(ByteSource& file, FileFormat format) {
  switch (format) {
    case FileFormat::kFlac:
      return ReadFlacFile(file);
    case FileFormat::kOgg:
      return ReadOggFile(file);
    case FileFormat::kMp4:
      return ReadMp4File(file);
    case FileFormat::kMp3:
    case FileFormat::kNone:
      break;
  }
  return {};
}

}  // namespace

TagValues ReadOtherFormatValues(ByteSource& file, FileFormat format, AudioStream stream) {
  FormatValues read = ReadFormat(file, format);
  TagValues values = std::move(read.tags);
  if (stream == AudioStream::kRead) {
    values.audio = read.audio;
  } else {
    values.audio.reset();
  }
  return values;
}

TagValues ReadFileValues(ByteSource& file, FileFormat format, TagReading reading,
                         AudioStream stream, TagFields fields) {
  if (format == FileFormat::kMp3 || format == FileFormat::kNone)
    return SearchTags(file, reading, stream, fields);
  return ReadOtherFormatValues(file, format, stream);
}

AudioProperties ReadFileAudio(ByteSource& file, FileFormat format) {
  if (format == FileFormat::kMp3 || format == FileFormat::kNone) return ReadMpegAudio(file);
  return ReadFormat(file, format).audio;
}

}  // namespace quavora
