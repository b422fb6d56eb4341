#pragma once

#include <string>

#include "platform/filebytesource.h"
#include "tags/id3v2.h"
#include "tags/searchtags.h"

namespace quavora::testing {

// The tag reader on the file at `path`, opened as a search opens it.
inline bool ReadFileTag(TID3v2& tag, const std::string& path,
                        TagReading reading = TagReading::kClassic) {
  FileByteSource file(path);
  return tag.ReadTag(file, reading);
}

inline TagValues SearchFileTags(const std::string& path, TagReading reading = TagReading::kClassic,
                                TagFields fields = TagFields::kLines) {
  FileByteSource file(path);
  return SearchTags(file, reading, AudioStream::kSkipped, fields);
}

inline LazyTagValues LazyFileTags(const std::string& path,
                                  TagReading reading = TagReading::kClassic) {
  FileByteSource file(path);
  return LazyTagValues(file, reading);
}

}  // namespace quavora::testing
