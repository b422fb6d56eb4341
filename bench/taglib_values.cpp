// Prints TagLib's artist, album, title and track of each file named on standard input (one
// path a line), as its users see them: the file's tag, whose empty fields TagLib fills from
// ID3v1; the track as the ID3v2 TRCK text, or else the number. The same line as
// quavora-tag-values, for the differential check of bench/standard_diff.sh.

#include <id3v2tag.h>
#include <mpegfile.h>
#include <tag.h>

#include <iostream>
#include <string>

#include "bench/tsvfield.h"

int main() {
  using quavora::bench::TsvField;
  std::string path;
  while (std::getline(std::cin, path)) {
    TagLib::MPEG::File file(path.c_str(), /*readProperties=*/false);
    std::string artist, album, title, track;
    if (const TagLib::Tag* tag = file.tag(); tag != nullptr) {
      artist = tag->artist().to8Bit(true);
      album = tag->album().to8Bit(true);
      title = tag->title().to8Bit(true);
      if (tag->track() > 0) track = std::to_string(tag->track());
    }
    if (TagLib::ID3v2::Tag* v2 = file.ID3v2Tag(); v2 != nullptr) {
      const TagLib::ID3v2::FrameList& frames = v2->frameListMap()["TRCK"];
      if (!frames.isEmpty()) track = frames.front()->toString().to8Bit(true);
    }
    std::cout << TsvField(path) << '\t' << TsvField(artist) << '\t' << TsvField(album) << '\t'
              << TsvField(title) << '\t' << TsvField(track) << '\n';
  }
  return 0;
}
