// TagLib's values of each file named on standard input, in the columns of
// quavora-format-values: each field's values from TagLib's property map joined by " / ", the
// year and track as TagLib's tag gives them, the play time from its audio properties.

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "bench/tsvfield.h"

namespace {

std::string Joined(const TagLib::PropertyMap& map, const char* key) {
  const auto found = map.find(key);
  if (found == map.end()) return {};
  std::string text;
  for (const TagLib::String& value : found->second) {
    if (!text.empty()) text += " / ";
    text += value.to8Bit(true);
  }
  return text;
}

}  // namespace

int main() {
  using quavora::bench::TsvField;
  std::string path;
  while (std::getline(std::cin, path)) {
    TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Accurate);
    std::cout << TsvField(path);
    if (file.isNull() || file.tag() == nullptr) {
      std::cout << "\t\t\t\t\t\t0\t\t\t\t-\t0\t0\n";
      continue;
    }
    const TagLib::PropertyMap map = file.file()->properties();
    const TagLib::Tag* tag = file.tag();
    char seconds[32] = "-";
    int bitrate = 0, rate = 0;
    if (const TagLib::AudioProperties* audio = file.audioProperties()) {
      std::snprintf(seconds, sizeof seconds, "%.3f", audio->lengthInMilliseconds() / 1000.0);
      bitrate = audio->bitrate();
      rate = audio->sampleRate();
    }
    std::cout << '\t' << TsvField(Joined(map, "ARTIST")) << '\t' << TsvField(Joined(map, "ALBUM"))
              << '\t' << TsvField(Joined(map, "TITLE")) << '\t' << TsvField(Joined(map, "GENRE"))
              << '\t' << (tag->year() ? std::to_string(tag->year()) : std::string()) << '\t'
              << tag->track() << '\t' << TsvField(Joined(map, "ALBUMARTIST")) << '\t'
              << TsvField(Joined(map, "COMPOSER")) << '\t' << TsvField(Joined(map, "COMMENT"))
              << '\t' << seconds << '\t' << bitrate << '\t' << rate << '\n';
  }
  return 0;
}
