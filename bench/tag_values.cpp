// Prints the standard reading's artist, album, title and track text of each file named on
// standard input (one path a line), as "path<TAB>artist<TAB>album<TAB>title<TAB>track", for the
// differential check of bench/standard_diff.sh.

#include <iostream>
#include <string>

#include "bench/tsvfield.h"
#include "platform/filebytesource.h"
#include "tags/id3v2.h"

int main() {
  using quavora::bench::TsvField;
  std::string path;
  quavora::TID3v2 tag;
  while (std::getline(std::cin, path)) {
    quavora::FileByteSource file(path);
    tag.ReadTag(file, quavora::TagReading::kStandard);
    std::cout << TsvField(path) << '\t' << TsvField(tag.Artist) << '\t' << TsvField(tag.Album)
              << '\t' << TsvField(tag.Title) << '\t' << TsvField(tag.TrackText) << '\n';
  }
  return 0;
}
